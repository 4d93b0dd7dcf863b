// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Matching one file or folder name against an exclude pattern, by the rules of the tools
// people pass such patterns to (a backup tool's exclude option, a recursive diff's "-x"):
// case-sensitive; "*" matches any run of characters, "?" exactly one character (as in
// utf8_character.h), "[...]" one character of a class ("[a-z]", "[!0-9]" or "[^0-9]",
// "[[:digit:]]" and the other POSIX class names, for ASCII); "\" makes the next character
// an ordinary one; every other byte matches itself. No "*" or "?" or class matches "/", and
// a name that begins with "." is matched like any other. So "*.*" needs a dot, and "*.o"
// passes over "main.o" but not "MAIN.O". A "[" without its "]" is an ordinary character.
// Pure; any thread.
#pragma once

#include <string_view>

namespace qs {

[[nodiscard]] bool MatchesNamePattern(std::string_view pattern, std::string_view name);

// Whether `pattern` can match a name at all: one holding "/" never does, since names are
// matched one at a time.
[[nodiscard]] bool CanMatchAName(std::string_view pattern);

}  // namespace qs
