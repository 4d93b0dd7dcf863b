// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/root_check.h"

#include <string_view>

namespace qs {

bool StaysInsideRoot(FileSystem& fs, const std::string& root, const std::string& path) {
    if (root.empty() || root.back() != '/' || path.size() <= root.size() ||
        !path.starts_with(root)) {
        return false;
    }
    const std::string_view rest = std::string_view(path).substr(root.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = rest.find('/', start);
        const std::string_view component = rest.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (component.empty() || component == "." || component == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        EntryStatus status;
        const ErrorCode code = fs.StatusOf(root + std::string(rest.substr(0, slash)), status);
        if (IsNotFound(code)) {
            // Nothing below a missing folder exists either; the names are checked on.
        } else if (code != ERROR_SUCCESS || status.kind != EntryKind::Folder) {
            return false;
        }
        start = slash + 1;
    }
}

bool StaysInsideRoots(FileSystem& fs, const ActionRoots& roots, const std::string& path) {
    return StaysInsideRoot(fs, roots.source, path) || StaysInsideRoot(fs, roots.target, path);
}

}  // namespace qs
