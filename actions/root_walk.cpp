// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/root_walk.h"

#include <string_view>

namespace qs {

namespace {

// Opens `rest` ("a/b/", each component followed by "/") below `root`.
ErrorCode OpenBelow(FileSystem& fs, const std::string& root, std::string_view rest,
                    std::unique_ptr<FolderHandle>& handle) {
    // Cleared first and set only after the last component has opened, so a failure leaves the
    // caller with a null handle.
    handle.reset();
    std::unique_ptr<FolderHandle> folder;
    if (const ErrorCode code = fs.OpenFolder(root, folder); code != ERROR_SUCCESS) {
        return code;
    }
    // Each pass opens one component inside the folder before it: "a/b/" opens a in the root, then
    // b in a. An empty `rest` skips the loop and yields the root itself. `rest` must be empty or
    // end in "/": without a slash to find, slash + 1 wraps to 0, nothing is removed and the loop
    // never ends.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string component(rest.substr(0, slash));
        if (component.empty() || component == "." || component == "..") {
            return ERROR_ACCESS_DENIED;
        }
        std::unique_ptr<FolderHandle> next;
        if (const ErrorCode code = folder->OpenFolder(component, next); code != ERROR_SUCCESS) {
            return code;
        }
        // Replaces the parent's handle only now, as `next` had to be opened through it.
        folder = std::move(next);
        rest.remove_prefix(slash + 1);
    }
    handle = std::move(folder);
    return ERROR_SUCCESS;
}

}  // namespace

ErrorCode OpenInsideRoots(FileSystem& fs, const ActionRoots& roots, const std::string& folder,
                          std::unique_ptr<FolderHandle>& handle) {
    handle.reset();
    // The closing slash lets "/r" match the root "/r/", while "/rx" does not.
    const std::string withSlash = folder.ends_with('/') ? folder : folder + "/";
    // The longer root first: with one root inside the other, a path below the inner root is
    // reached from it, which is how the run reached it.
    const bool targetFirst = roots.target.size() > roots.source.size();
    const std::string* order[2] = {targetFirst ? &roots.target : &roots.source,
                                   targetFirst ? &roots.source : &roots.target};
    // Stays the answer when neither root is a prefix of the folder.
    ErrorCode first = ERROR_ACCESS_DENIED;
    bool tried = false;
    for (const std::string* root : order) {
        if (root->empty() || root->back() != '/' || !withSlash.starts_with(*root)) {
            continue;
        }
        const ErrorCode code =
            OpenBelow(fs, *root, std::string_view(withSlash).substr(root->size()), handle);
        if (code == ERROR_SUCCESS) {
            return code;
        }
        // When both roots match and both fail, the error from the longer one is reported.
        if (!tried) {
            first = code;
            tried = true;
        }
    }
    return first;
}

ErrorCode OpenParentInsideRoots(FileSystem& fs, const ActionRoots& roots, const std::string& path,
                                std::unique_ptr<FolderHandle>& parent, std::string& name) {
    parent.reset();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ERROR_ACCESS_DENIED;
    }
    // "/r/a/b" gives the name "b" and the parent "/r/a/"; a path ending in "/" has an empty name
    // and is refused.
    name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return ERROR_ACCESS_DENIED;
    }
    return OpenInsideRoots(fs, roots, path.substr(0, slash + 1), parent);
}

}  // namespace qs
