// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/path_parts.h"

namespace qs {

// Only the end of `folder` is looked at, and `name` is appended as it is: "/" and "etc" give
// "/etc", "/a" and "b" give "/a/b".
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string FolderPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // The slash stays with the folder, so this result followed by NamePart's is the whole path
    // again.
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string NamePart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ParentFolder(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // After a trailing slash the last component is empty, so "/a/b/" gives "/a/b".
    return slash == std::string_view::npos || slash == 0 ? std::string()
                                                         : std::string(path.substr(0, slash));
}

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

// The result is a view into `path` and must not outlive its characters. The folders are cut off
// first, so the dot in "/a.d/file" gives no suffix; "x.tar.gz" gives "gz".
std::string_view SuffixOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    return name.substr(dot + 1);
}

}  // namespace qs
