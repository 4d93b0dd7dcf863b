// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A command line the user writes in the settings (the comparison program's, such as
// "meld %s %t"), made into a program and its arguments without a shell. The text is split
// into words as a shell groups them (blanks between words; '...' keeps everything inside;
// "..." too, where a backslash keeps only ", \, $, ` and a line end; a backslash outside
// quotes keeps the next character), but nothing is expanded: $, ~, *, ;, | and the like are
// ordinary characters. Then, in each word after the first, %s becomes the source path, %t
// the target path and %% a "%"; a path thus stays inside its word, byte for byte, whatever
// it holds. A command with neither %s nor %t gets the two paths as its last two arguments.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qs {

struct CommandWords {
    bool ok = false;
    std::vector<std::string> words;
    std::string problem;  // when not ok: why, as a sentence
};

// The words of a command line, before the paths are put in.
[[nodiscard]] CommandWords SplitCommand(std::string_view command);

// The program (the first word) and its arguments, the paths put in.
[[nodiscard]] CommandWords CommandWithPaths(std::string_view command, const std::string& source,
                                            const std::string& target);

}  // namespace qs
