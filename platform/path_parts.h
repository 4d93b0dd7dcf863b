// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The parts of a path by its last "/", and a path made of a folder and a name; lexical
// only, the file system is not asked. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qs {

// `name` in `folder` with one "/" between them; a bare `name` for an empty folder.
[[nodiscard]] std::string JoinPath(std::string_view folder, std::string_view name);

// The folder part with its "/" ("/a/b/" of "/a/b/c"), or nothing for a bare name.
[[nodiscard]] std::string FolderPart(std::string_view path);

// What follows the last "/" (the whole of a bare name; nothing after a trailing "/").
[[nodiscard]] std::string NamePart(std::string_view path);

// The folder that holds `path`, without its "/" ("/a/b" of "/a/b/c"); nothing for a bare
// name and for an entry of the root, which have no folder the actions could act on.
[[nodiscard]] std::string ParentFolder(std::string_view path);

// The folder to open for the entry `path`: "." for a bare name, "/" for an entry of the
// root, otherwise everything before the last "/".
[[nodiscard]] std::string FolderOf(std::string_view path);

// The part of the last component after its last dot; empty when it has none, or when the
// dot only begins the name (".profile").
[[nodiscard]] std::string_view SuffixOf(std::string_view path);

}  // namespace qs
