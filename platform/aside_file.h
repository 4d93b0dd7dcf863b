// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Files written aside: a new file beside the one it will replace, under a temporary name
// (the file's name, ".", six letters or digits), renamed or linked into place when it is
// complete. A writer killed before that leaves its temporary file behind; each new file
// written aside first removes those that earlier writers of the same name left: regular
// files of this user whose names follow the pattern exactly, untouched for a minute and
// not held by a writer (each writer holds a lock on its temporary file while it writes).
// A file by a path and a copy inside an open folder follow the same rule, so that either
// removes what the other left; inside a folder everything is relative to its descriptor
// and no link is followed.
//
// Errors: the clean-up reports nothing (what it cannot remove stays); creating the file
// gives the system's code. Threads: any; the file system itself keeps writers apart.
#pragma once

#include <string>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/unique_fd.h"

namespace qs {

// Creates a new, empty file beside `path` (mode 0600, close-on-exec, locked for this
// writer) after removing the left-over temporary files of `path`; `tempPath` receives its
// name. On a failure `fd` is left invalid and errno holds the system's reason.
[[nodiscard]] ErrorCode CreateAsideFile(const std::string& path, UniqueFd& fd,
                                        std::string& tempPath);

// CreateAsideFile for the file `name` of the open folder `folderFd`; `tempName` receives
// the temporary file's name in that folder.
[[nodiscard]] ErrorCode CreateAsideFileIn(int folderFd, std::string_view name, UniqueFd& fd,
                                          std::string& tempName);

// A temporary name of `name` that is new with a likelihood near certainty; whoever takes
// it must still refuse one that exists (O_EXCL, a link that fails on EEXIST).
[[nodiscard]] std::string NewTemporaryName(std::string_view name);

// Removes the left-over temporary files of the file `name` of the open folder `folderFd`
// (see above).
void RemoveLeftOverTemporariesIn(int folderFd, std::string_view name);

}  // namespace qs
