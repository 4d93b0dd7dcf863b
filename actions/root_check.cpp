// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/root_check.h"

#include <string_view>

namespace qs {

RootCheck CheckInsideRoot(FileSystem& fs, const std::string& root, const std::string& path) {
    // The root must end in "/", so that "/a/bc" does not pass as lying below "/a/b". The path must
    // be longer than the root: the root itself is not below it.
    if (root.empty() || root.back() != '/' || path.size() <= root.size() ||
        !path.starts_with(root)) {
        return RootCheck::NotBelowRoot;
    }
    const std::string_view rest = std::string_view(path).substr(root.size());
    // Goes through the names one by one. For root "/t/" and path "/t/a/b/c" it looks at "/t/a" and
    // "/t/a/b", but not at "c".
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = rest.find('/', start);
        const std::string_view component = rest.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A trailing "/" leaves an empty last name, so "/t/a/" is turned down here; callers must
        // drop a folder's "/" first.
        if (component.empty() || component == "." || component == "..") {
            return RootCheck::OddComponent;
        }
        // The last name is checked as text only, before any status is asked: the entry itself may
        // be a link or may not exist yet.
        if (slash == std::string_view::npos) {
            return RootCheck::Inside;
        }
        EntryStatus status;
        const ErrorCode code = fs.StatusOf(root + std::string(rest.substr(0, slash)), status);
        if (IsNotFound(code)) {
            // Nothing below a missing folder exists either; the names are checked on.
        } else if (code != ERROR_SUCCESS) {
            return RootCheck::UnreadableOnTheWay;
        } else if (status.kind == EntryKind::Link) {
            // Relies on StatusOf reporting a link as a link, not as the folder it leads to.
            return RootCheck::LinkOnTheWay;
        } else if (status.kind != EntryKind::Folder) {
            return RootCheck::NoFolderOnTheWay;
        }
        start = slash + 1;
    }
}

bool StaysInsideRoot(FileSystem& fs, const std::string& root, const std::string& path) {
    return CheckInsideRoot(fs, root, path) == RootCheck::Inside;
}

// One root that holds the path is enough. Otherwise the more telling of the two answers is
// returned, since the caller may show it as the reason.
RootCheck CheckInsideRoots(FileSystem& fs, const ActionRoots& roots, const std::string& path) {
    const RootCheck source = CheckInsideRoot(fs, roots.source, path);
    const RootCheck target = CheckInsideRoot(fs, roots.target, path);
    if (source == RootCheck::Inside || target == RootCheck::Inside) {
        return RootCheck::Inside;
    }
    // If the path is below neither root, this returns NotBelowRoot from the target as well.
    if (source == RootCheck::NotBelowRoot) {
        return target;
    }
    if (target == RootCheck::NotBelowRoot) {
        return source;
    }
    // Both roots hold the path as text, so one lies inside the other or they are equal. The longer
    // root is nearer to the path, and its answer counts: with "/a/" and "/a/b/", that of "/a/b/".
    return roots.source.size() >= roots.target.size() ? source : target;
}

bool StaysInsideRoots(FileSystem& fs, const ActionRoots& roots, const std::string& path) {
    return CheckInsideRoots(fs, roots, path) == RootCheck::Inside;
}

// Inside gives an empty text, not a null pointer, so the result can go straight into a string.
const char* RootCheckReason(RootCheck check) {
    switch (check) {
        case RootCheck::Inside:
            break;
        case RootCheck::NotBelowRoot:
            return "The path lies outside the compared folders.";
        case RootCheck::OddComponent:
            return "The path holds an empty, \".\" or \"..\" name.";
        case RootCheck::LinkOnTheWay:
            return "A folder on the way is a link.";
        case RootCheck::NoFolderOnTheWay:
            return "Something on the way is not a folder.";
        case RootCheck::UnreadableOnTheWay:
            return "A folder on the way cannot be looked at.";
    }
    return "";
}

}  // namespace qs
