// Files written aside: a new file beside the one it will replace, under a temporary name
// (the file's name, ".", six letters or digits), renamed or linked into place when it is
// complete. A writer killed before that leaves its temporary file behind; each new file
// written aside first removes those that earlier writers of the same name left: regular
// files of this user whose names follow the pattern exactly, untouched for a minute and
// not held by a writer (each writer holds a lock on its temporary file while it writes).
//
// Errors: the clean-up reports nothing (what it cannot remove stays); creating the file
// gives the system's code. Threads: any; the file system itself keeps writers apart.
#pragma once

#include <string>

#include "platform/error_codes.h"
#include "platform/unique_fd.h"

namespace qs {

// Creates a new, empty file beside `path` (mode 0600, close-on-exec, locked for this
// writer) after removing the left-over temporary files of `path`; `tempPath` receives its
// name. On a failure `fd` is left invalid and errno holds the system's reason.
[[nodiscard]] ErrorCode CreateAsideFile(const std::string& path, UniqueFd& fd,
                                        std::string& tempPath);

// Removes the left-over temporary files of `path` (see above).
void RemoveLeftOverTemporaries(const std::string& path);

}  // namespace qs
