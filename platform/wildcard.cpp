// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/wildcard.h"

#include <cstddef>

#include "platform/utf8_character.h"

namespace qs {

namespace {

unsigned char FoldAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Greedy matching that remembers only the last "*": when a later part fails, that star
// absorbs one more character. Each star only ever moves forward, so the work is bounded by
// pattern length times name length, with no recursion. "?" and a star take whole
// characters, so that "?" stands for "é" as for "e"; other pattern bytes match bytes.
bool MatchesPlain(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterAt(name, n).length;
        } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            starName += CharacterAt(name, starName).length;
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    if (MatchesPlain(pattern, name)) {
        return true;
    }
    // A trailing ".*" also matches where the name simply ends: "abc.*" matches "abc" and
    // "*.*" matches "README".
    while (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        pattern.remove_suffix(2);
        if (MatchesPlain(pattern, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace qs
