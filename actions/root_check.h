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

// `root` ends in "/".
[[nodiscard]] bool StaysInsideRoot(FileSystem& fs, const std::string& root,
                                   const std::string& path);

// Inside the source root or the target root.
[[nodiscard]] bool StaysInsideRoots(FileSystem& fs, const ActionRoots& roots,
                                    const std::string& path);

}  // namespace qs
