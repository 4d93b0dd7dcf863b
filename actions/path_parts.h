// The parts of a path the actions build others from, by its last "/"; lexical only, the
// file system is not asked. Pure; any thread.
#pragma once

#include <string>

namespace qs {

// The folder part with its "/" ("/a/b/" of "/a/b/c"), or nothing for a bare name.
[[nodiscard]] inline std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What follows the last "/" (the whole of a bare name; nothing after a trailing "/").
[[nodiscard]] inline std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder that holds `path`, without its "/" ("/a/b" of "/a/b/c"); nothing for a bare
// name and for an entry of the root, which have no folder the actions could act on.
[[nodiscard]] inline std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace qs
