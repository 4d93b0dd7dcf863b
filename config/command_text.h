// Forms the one command-line text that ParseCommandLine reads from the argument vector a
// console program receives: the arguments joined by single spaces. An argument holding a
// space gets back the quotes a user would have typed: after the colon of a path option
// (/S:, /T:, /F:, /W:, either case), else around the whole argument. An argument that
// already holds a double quote is kept as it is. Pure; any thread; no errors.
#pragma once

#include <string>
#include <vector>

namespace qs {

[[nodiscard]] std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace qs
