// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "support/case_name.h"

namespace qs::test {

namespace {

// The wildcard characters by name, so that the name still says what the case matches.
std::string_view Spelled(char c) {
    switch (c) {
        case '*':
            return "Star";
        case '?':
            return "Query";
        case '.':
            return "Dot";
        case '[':
            return "Open";
        case ']':
            return "Close";
        case '!':
            return "Not";
        case '\\':
            return "Esc";
        default:
            return "_";
    }
}

bool Plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string CaseName(std::size_t index, std::initializer_list<std::string_view> parts) {
    std::string name = std::to_string(index);
    for (std::string_view part : parts) {
        name += '_';
        for (char c : part) {
            if (Plain(c)) {
                name += c;
            } else {
                name.append(Spelled(c));
            }
        }
    }
    return name;
}

}  // namespace qs::test
