// Wildcard matching of names, as users of such filters know it: "*" matches any run of
// characters, "?" exactly one, "*.*" and "*" match every name (names without a dot too),
// ASCII letters compare ignoring case, every other byte exactly. Pure; any thread.
#pragma once

#include <string_view>

namespace qs {

[[nodiscard]] bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace qs
