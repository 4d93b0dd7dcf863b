// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reaches a folder below one of a run's two roots the way copy, move and delete must: the
// root opened as the run compared it, then every folder on the way opened inside the one
// before it, none through a symbolic link. What is reached this way lies inside the root
// even when a folder on the way is swapped for a link a moment later, and every step below
// it is taken inside the handle. Paths are bytes. Any thread.
#pragma once

#include <memory>
#include <string>

#include "actions/root_check.h"
#include "platform/file_system.h"

namespace qs {

// Opens `folder` (a root itself, with or without its "/", or a folder below it named by
// plain components). ERROR_ACCESS_DENIED when it lies in neither root or a component on
// the way is a link or no folder; the file system's code when a folder cannot be opened
// (ERROR_FILE_NOT_FOUND for one that is not there).
[[nodiscard]] ErrorCode OpenInsideRoots(FileSystem& fs, const ActionRoots& roots,
                                        const std::string& folder,
                                        std::unique_ptr<FolderHandle>& handle);

// Opens the folder that holds `path` (an entry below a root) and gives the entry's name.
[[nodiscard]] ErrorCode OpenParentInsideRoots(FileSystem& fs, const ActionRoots& roots,
                                              const std::string& path,
                                              std::unique_ptr<FolderHandle>& parent,
                                              std::string& name);

}  // namespace qs
