// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Forms the one command-line text the report header shows from the arguments the process
// received: the arguments joined by single spaces, trailing spaces removed. An argument
// holding a space gets back the quotes a user would have typed: after the colon of a path
// option (/S:, /T:, /F:, /W:, either case), else around the whole argument. An argument
// that already holds a double quote is kept as it is. Only for showing: the options are
// read from the arguments themselves (ParseCommandLine). Pure; any thread; no errors.
#pragma once

#include <string>
#include <vector>

namespace qs {

[[nodiscard]] std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace qs
