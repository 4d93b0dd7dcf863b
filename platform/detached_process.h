// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Starts a program that lives on by itself (a comparison program the user opens a pair
// in): its arguments are handed over as they are, byte for byte (a name that is not UTF-8
// too), with no shell between, so nothing in them is split, expanded or run. The program
// runs in a session of its own, is never waited for and leaves no zombie behind; it has
// the caller's environment and working folder, all signals unblocked and at their
// defaults. Any thread; the call returns once the program was started or failed to start.
#pragma once

#include <string>
#include <vector>

#include "platform/error_codes.h"

namespace qs {

// The program of `name` as the PATH finds it: `name` itself when it holds a "/" (relative
// names meaning the start folder), else the first executable regular file of that name in
// the folders of `searchPath` (a PATH value; an empty entry is the current folder).
// Empty when there is none.
[[nodiscard]] std::string FindProgram(const std::string& name, const std::string& searchPath);

// The PATH of this process ("" when unset).
[[nodiscard]] std::string ProgramSearchPath();

// Starts `program` (a path, as FindProgram gives it) with `arguments` (the first being
// argument 1). ERROR_SUCCESS once it runs; the system's code when it could not be started
// (ERROR_FILE_NOT_FOUND for a program that is not there, ERROR_ACCESS_DENIED for one that
// may not be run).
[[nodiscard]] ErrorCode StartDetachedProcess(const std::string& program,
                                             const std::vector<std::string>& arguments);

}  // namespace qs
