// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Whether a path that copy, move or delete is to act on stays inside one of the two roots
// a comparison run compared: the path must begin with the root, name something below it
// by plain components (no "", "." or ".."), and every folder on the way from the root to
// its last component must be a real folder on the file system now (lstat, component by
// component: a symbolic link there could lead anywhere). A folder on the way that does not
// exist yet is allowed (it is to be created; creating it is checked again). The last
// component itself may be a link: it is acted on as a link, never followed. Paths are bytes.
// Any thread; reads the file system only.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace qs {

// The two compared roots of the run the paths come from, each a folder ending in "/" (for
// a file-against-file run, the folders of the two files).
struct ActionRoots {
    std::string source;
    std::string target;
};

// Whether a path stays inside its root, and if not, why.
enum class RootCheck {
    Inside,
    NotBelowRoot,       // it does not begin with the root, or names the root itself
    OddComponent,       // an empty, "." or ".." component
    LinkOnTheWay,       // a folder on the way is a symbolic link
    NoFolderOnTheWay,   // something on the way is not a folder
    UnreadableOnTheWay  // a folder on the way cannot be looked at
};

// `root` ends in "/".
[[nodiscard]] RootCheck CheckInsideRoot(FileSystem& fs, const std::string& root,
                                        const std::string& path);
[[nodiscard]] bool StaysInsideRoot(FileSystem& fs, const std::string& root,
                                   const std::string& path);

// Inside the source root or the target root; when neither, why not under the root the path
// begins with (the longer one where both do).
[[nodiscard]] RootCheck CheckInsideRoots(FileSystem& fs, const ActionRoots& roots,
                                         const std::string& path);
[[nodiscard]] bool StaysInsideRoots(FileSystem& fs, const ActionRoots& roots,
                                    const std::string& path);

// The reason a refusal gives for a check other than Inside, as a sentence
// ("A folder on the way is a link.").
[[nodiscard]] const char* RootCheckReason(RootCheck check);

}  // namespace qs
