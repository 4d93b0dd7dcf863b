// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Where one character of a name ends, for the wildcards' "?": a character is one UTF-8
// sequence (shortest form, no surrogates, up to U+10FFFF), and a byte that does not begin
// such a sequence counts as one character of its own, so that a name in another encoding
// still has as many characters as bytes. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qs {

struct Utf8Character {
    std::size_t length = 1;  // bytes, at least 1
    bool valid = false;      // a UTF-8 sequence; otherwise a single byte
    char32_t value = 0;      // the code point, for a valid sequence
};

// The character that begins at `at` (which must lie inside `text`).
[[nodiscard]] Utf8Character CharacterAt(std::string_view text, std::size_t at);

}  // namespace qs
