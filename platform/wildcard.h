// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Wildcard matching of names by the file filter's rules, as users of such filters know it:
// "*" matches any run of characters, "?" exactly one (one UTF-8 sequence, or one byte that
// is not part of one: utf8_character.h), "*.*" and "*" match every name (names without a
// dot too), ASCII letters compare ignoring case, every other byte exactly. (Exclude
// patterns follow other rules: name_pattern.h.) Pure; any thread.
#pragma once

#include <string_view>

namespace qs {

[[nodiscard]] bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace qs
