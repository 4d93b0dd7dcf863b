// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/command_text.h"

namespace qs {

namespace {

bool IsPathOption(const std::string& argument) {
    // The length test comes first so that indexes 0 to 2 exist; a bare /S: passes too.
    if (argument.size() < 3 || argument[0] != '/' || argument[2] != ':') {
        return false;
    }
    switch (argument[1]) {
        case 'S':
        case 's':
        case 'T':
        case 't':
        case 'F':
        case 'f':
        case 'W':
        case 'w':
            return true;
        default:
            return false;
    }
}

std::string Requoted(const std::string& argument) {
    if (argument.find(' ') == std::string::npos || argument.find('"') != std::string::npos) {
        return argument;
    }
    if (IsPathOption(argument)) {
        // The first three characters are the letter with its slash and colon, so /S:/my data
        // becomes /S:"/my data".
        return argument.substr(0, 3) + '"' + argument.substr(3) + '"';
    }
    return '"' + argument + '"';
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        // An empty argument adds only its separator: a, an empty one and b give two spaces between
        // a and b.
        text += Requoted(arguments[i]);
    }
    // For empty or all-space text the search gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace qs
