// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/command_words.h"

namespace qs {

namespace {

// Splits a command line into words by shell-like quoting and puts two paths among its arguments,
// without running a shell. SplitCommand goes through the text once, and CommandWithPaths then
// fills the placeholders in the finished words, so a path with blanks or quotes stays within one
// argument. A split that fails returns at once with its reason in `problem`; `ok` is set only at
// the end.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Puts the paths into one word; `used` is set when it held %s or %t.
std::string PutPaths(const std::string& word, const std::string& source, const std::string& target,
                     bool& used) {
    // Built as a new string, so a % inside an inserted path is never taken for a placeholder. In
    // the word, %%s gives the text %s, and an unknown pair such as %x stays as it is.
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const char next = word[i + 1];
        if (next == 's' || next == 't') {
            out += next == 's' ? source : target;
            used = true;
            ++i;
        } else if (next == '%') {
            out += '%';
            ++i;
        } else {
            out += '%';
        }
    }
    return out;
}

}  // namespace

CommandWords SplitCommand(std::string_view command) {
    CommandWords result;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (IsBlank(c)) {
            if (inWord) {
                result.words.push_back(std::move(word));
                // A moved-from string has no promised contents, so it is emptied before the next
                // word.
                word.clear();
                inWord = false;
            }
            continue;
        }
        // Set before the quotes are looked at, so that '' still makes a word, an empty one.
        inWord = true;
        if (c == '\'') {
            const std::size_t end = command.find('\'', i + 1);
            if (end == std::string_view::npos) {
                result.problem = "A ' quote is not closed.";
                return result;
            }
            word.append(command.substr(i + 1, end - i - 1));
            // Left on the closing quote, which the loop then steps over. The word goes on after
            // it: a'b c'd is the single word ab cd.
            i = end;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < command.size() && command[j] != '"'; ++j) {
                // Within double quotes a backslash escapes only these five characters; before any
                // other it stays, so "\d" keeps both.
                if (command[j] == '\\' && j + 1 < command.size() &&
                    std::string_view("\"\\$`\n").find(command[j + 1]) != std::string_view::npos) {
                    ++j;
                    // A backslash and a line end join the lines, as in a shell.
                    if (command[j] != '\n') {
                        word += command[j];
                    }
                    continue;
                }
                word += command[j];
            }
            if (j == command.size()) {
                result.problem = "A \" quote is not closed.";
                return result;
            }
            i = j;
        } else if (c == '\\') {
            if (i + 1 == command.size()) {
                result.problem = "The command ends in a backslash.";
                return result;
            }
            ++i;
            if (command[i] != '\n') {
                word += command[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord) {
        result.words.push_back(std::move(word));
    }
    if (result.words.empty()) {
        result.problem = "The command names no program.";
        return result;
    }
    result.ok = true;
    return result;
}

CommandWords CommandWithPaths(std::string_view command, const std::string& source,
                              const std::string& target) {
    CommandWords split = SplitCommand(command);
    if (!split.ok) {
        return split;
    }
    bool used = false;
    // Starts after the program's name, which is never changed; a %s there does not count as used
    // either.
    for (std::size_t i = 1; i < split.words.size(); ++i) {
        split.words[i] = PutPaths(split.words[i], source, target, used);
    }
    // With no placeholder in the arguments both paths go last, source first: diff -u becomes diff
    // -u source target. A single %s or %t is enough to prevent this, and the other path is then
    // left out.
    if (!used) {
        split.words.push_back(source);
        split.words.push_back(target);
    }
    return split;
}

}  // namespace qs
