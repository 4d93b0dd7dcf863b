// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/name_pattern.h"

#include <cstddef>

#include "platform/utf8_character.h"

namespace qs {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// A character of a class: a code point, or for a byte that begins no UTF-8 sequence the
// byte itself, which no range holds.
struct ClassCharacter {
    Utf8Character character;
    std::string_view bytes;
};

ClassCharacter ClassCharacterAt(std::string_view text, std::size_t at) {
    const Utf8Character c = CharacterAt(text, at);
    return {c, text.substr(at, c.length)};
}

bool IsUpper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char32_t c) {
    return c >= 'a' && c <= 'z';
}
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}
bool IsGraph(char32_t c) {
    return c < 0x80 && !IsControl(c) && c != ' ';
}

struct NamedClass {
    std::string_view name;
    bool (*holds)(char32_t);
};

// The POSIX class names, for ASCII only: the program's matching never depends on a locale.
constexpr NamedClass kNamedClasses[] = {
    {"alpha", [](char32_t c) { return IsUpper(c) || IsLower(c); }},
    {"alnum", [](char32_t c) { return IsUpper(c) || IsLower(c) || IsDigit(c); }},
    {"digit", IsDigit},
    {"lower", IsLower},
    {"upper", IsUpper},
    {"xdigit",
     [](char32_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }},
    {"space", [](char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }},
    {"blank", [](char32_t c) { return c == ' ' || c == '\t'; }},
    {"cntrl", IsControl},
    {"graph", IsGraph},
    {"print", [](char32_t c) { return IsGraph(c) || c == ' '; }},
    {"punct", [](char32_t c) { return IsGraph(c) && !IsUpper(c) && !IsLower(c) && !IsDigit(c); }},
};

// An unknown class name holds nothing.
bool InNamedClass(std::string_view name, char32_t c) {
    for (const NamedClass& named : kNamedClasses) {
        if (named.name == name) {
            return named.holds(c);
        }
    }
    return false;
}

// The end of the class that opens at `open` (the index past its "]"), or kNone when the
// "[" has no "]" and is an ordinary character.
std::size_t ClassEnd(std::string_view pattern, std::size_t open) {
    std::size_t p = open + 1;
    if (p < pattern.size() && (pattern[p] == '!' || pattern[p] == '^')) {
        ++p;
    }
    // A "]" first in the class is one of its characters.
    if (p < pattern.size() && pattern[p] == ']') {
        ++p;
    }
    while (p < pattern.size() && pattern[p] != ']') {
        if (pattern[p] == '\\' && p + 1 < pattern.size()) {
            ++p;
        } else if (pattern.substr(p, 2) == "[:") {
            const std::size_t close = pattern.find(":]", p + 2);
            if (close != kNone) {
                p = close + 1;
            }
        }
        p += CharacterAt(pattern, p).length;
    }
    return p < pattern.size() ? p + 1 : kNone;
}

// Whether the character `c` of the name is one of the class pattern[open, end).
bool InClass(std::string_view pattern, std::size_t open, std::size_t end, const ClassCharacter& c) {
    std::size_t p = open + 1;
    const bool negated = pattern[p] == '!' || pattern[p] == '^';
    if (negated) {
        ++p;
    }
    const std::size_t last = end - 1;  // the closing "]"; one first in the class is ordinary
    bool found = false;
    while (p < last && !found) {
        if (pattern.substr(p, 2) == "[:") {
            const std::size_t close = pattern.find(":]", p + 2);
            if (close != kNone && close < last) {
                found = c.character.valid &&
                        InNamedClass(pattern.substr(p + 2, close - p - 2), c.character.value);
                p = close + 2;
                continue;
            }
        }
        if (pattern[p] == '\\' && p + 1 < last) {
            ++p;
        }
        const ClassCharacter low = ClassCharacterAt(pattern, p);
        p += low.character.length;
        if (p + 1 < last && pattern[p] == '-') {
            std::size_t highAt = p + 1;
            if (pattern[highAt] == '\\' && highAt + 1 < last) {
                ++highAt;
            }
            const ClassCharacter high = ClassCharacterAt(pattern, highAt);
            p = highAt + high.character.length;
            found = low.character.valid && high.character.valid && c.character.valid &&
                    low.character.value <= c.character.value &&
                    c.character.value <= high.character.value;
        } else {
            found = low.bytes == c.bytes;
        }
    }
    return found != negated;
}

// Matches the one pattern item at `p` (an ordinary character, "?" or a class) against the
// character at `n` of the name: the pattern index past the item, or kNone when it does not
// match. `length` receives the length of the name's character.
std::size_t MatchItem(std::string_view pattern, std::size_t p, std::string_view name, std::size_t n,
                      std::size_t& length) {
    const ClassCharacter c = ClassCharacterAt(name, n);
    length = c.character.length;
    if (pattern[p] == '?') {
        return c.bytes != "/" ? p + 1 : kNone;
    }
    if (pattern[p] == '[') {
        const std::size_t end = ClassEnd(pattern, p);
        if (end != kNone) {
            return c.bytes != "/" && InClass(pattern, p, end, c) ? end : kNone;
        }
    } else if (pattern[p] == '\\' && p + 1 < pattern.size()) {
        ++p;
    }
    // An ordinary byte of the pattern matches the same byte of the name.
    if (pattern[p] != name[n]) {
        return kNone;
    }
    length = 1;
    return p + 1;
}

}  // namespace

// Greedy matching that remembers only the last "*", as in wildcard.cpp: every other item
// takes a part of the name fixed by where it stands (a character, or one byte for an
// ordinary one), so a later failure is mended only by that star taking one character more.
// The work is bounded by pattern length times name length.
bool MatchesNamePattern(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = kNone;
    std::size_t starName = 0;
    while (n < name.size()) {
        std::size_t length = 0;
        std::size_t next = kNone;
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
            continue;
        }
        if (p < pattern.size()) {
            next = MatchItem(pattern, p, name, n, length);
        }
        if (next != kNone) {
            p = next;
            n += length;
        } else if (starAt != kNone && name[starName] != '/') {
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

bool CanMatchAName(std::string_view pattern) {
    return pattern.find('/') == std::string_view::npos;
}

}  // namespace qs
