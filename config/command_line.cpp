// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/command_line.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/path_limits.h"

namespace qs {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kReportLetters = "FDNZBELMUCTIfdnzbelmucti";
constexpr std::size_t kReportLetterWindow = 12;
constexpr std::size_t kLimitDigits = 4;
constexpr std::string_view kSwitchLetters = "RXQN";
constexpr std::string_view kValueLetters = "STFUDMWA";

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string LowerForm(std::string_view form) {
    std::string lower(form);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

using Arguments = std::vector<std::string>;

// The arguments that begin with one option: the upper-case form first, the lower-case form
// only once no upper-case one remains after the current argument. An option counts only
// at the start of an argument, so text inside a value is never taken for an option.
class OptionSearch {
  public:
    OptionSearch(const Arguments& arguments, std::string_view upperForm)
        : arguments_(arguments), upper_(upperForm), lower_(LowerForm(upperForm)) {}

    // Index of the next argument at or after `from` that begins with the option, or npos.
    [[nodiscard]] std::size_t Next(std::size_t from) const {
        if (const std::size_t at = FirstWith(upper_, from); at != npos) {
            return at;
        }
        return FirstWith(lower_, from);
    }

    // What follows the option in argument `at`.
    [[nodiscard]] std::string_view ValueOf(std::size_t at) const {
        return std::string_view(arguments_[at]).substr(upper_.size());
    }

  private:
    [[nodiscard]] std::size_t FirstWith(std::string_view form, std::size_t from) const {
        for (std::size_t i = from; i < arguments_.size(); ++i) {
            if (arguments_[i].starts_with(form)) {
                return i;
            }
        }
        return npos;
    }

    const Arguments& arguments_;
    std::string_view upper_;
    std::string lower_;
};

bool FindSwitch(const Arguments& arguments, std::string_view form) {
    const OptionSearch search(arguments, form);
    for (std::size_t at = search.Next(0); at != npos; at = search.Next(at + 1)) {
        if (search.ValueOf(at).empty()) {
            return true;
        }
    }
    return false;
}

// A path or filter value: the rest of the argument, or the text between a pair of double
// quotes that opens it.
std::optional<std::string> FindValue(const Arguments& arguments, std::string_view form) {
    const OptionSearch search(arguments, form);
    for (std::size_t at = search.Next(0); at != npos; at = search.Next(at + 1)) {
        std::string_view value = search.ValueOf(at);
        if (value.empty() || value.front() == ' ') {
            continue;
        }
        if (value.front() == '"') {
            const std::size_t close = value.find('"', 1);
            if (close == npos || close == 1) {
                continue;
            }
            value = value.substr(1, close - 1);
        }
        return std::string(value.substr(0, kPathMaxChars));
    }
    return std::nullopt;
}

// A one-letter argument from `allowed` (upper case), returned in upper case.
std::optional<char> FindLetter(const Arguments& arguments, std::string_view form,
                               std::string_view allowed) {
    const OptionSearch search(arguments, form);
    for (std::size_t at = search.Next(0); at != npos; at = search.Next(at + 1)) {
        const std::string_view value = search.ValueOf(at);
        if (value.size() == 1 && allowed.find(UpperAscii(value.front())) != npos) {
            return UpperAscii(value.front());
        }
    }
    return std::nullopt;
}

// The first acceptable report-letter value, judged on its first twelve characters.
std::optional<std::string_view> FindReportLetters(const Arguments& arguments) {
    const OptionSearch search(arguments, "/D:");
    for (std::size_t at = search.Next(0); at != npos; at = search.Next(at + 1)) {
        const std::string_view value = search.ValueOf(at).substr(0, kReportLetterWindow);
        if (!value.empty() && value.find_first_not_of(kReportLetters) == npos) {
            return value;
        }
    }
    return std::nullopt;
}

void ApplyReportLetters(std::string_view letters, ReportFlags& flags) {
    const auto named = [letters](char letter) {
        return std::any_of(letters.begin(), letters.end(),
                           [letter](char c) { return UpperAscii(c) == letter; })
                   ? 1
                   : 0;
    };
    flags.CheckFileNotFound = named('F');
    flags.CheckDirNotFound = named('D');
    flags.CheckFilesDifferent = named('N');
    flags.CheckFileSize = named('Z');
    flags.CheckFileAttributes = named('B');
    flags.CheckFileCreationTime = named('E');
    flags.CheckFileAccessTime = named('L');
    flags.CheckFileModTime = named('M');
    flags.CheckDirAttributes = named('U');
    flags.CheckDirCreationTime = named('C');
    flags.CheckDirAccessTime = named('T');
    flags.CheckDirModTime = named('I');
}

void ApplyLogMode(char mode, Settings& settings) {
    settings.WriteLogFile = mode == 'N' ? 0 : 1;
    if (mode == 'A') {
        settings.AppendLog = 1;
    } else if (mode == 'R') {
        settings.AppendLog = 0;
    }
}

// Only the first /A: with a value counts, even when that value is unusable.
void ApplyMessageLimit(const Arguments& arguments, Settings& settings) {
    const OptionSearch search(arguments, "/A:");
    for (std::size_t at = search.Next(0); at != npos; at = search.Next(at + 1)) {
        const std::string_view value = search.ValueOf(at);
        if (value.empty() || value.front() == ' ') {
            continue;
        }
        if (value.size() > kLimitDigits || value.find_first_not_of("0123456789") != npos) {
            return;
        }
        int limit = 0;
        for (char digit : value) {
            limit = limit * 10 + (digit - '0');
        }
        settings.UseMessageLimit = limit == 0 ? 0 : 1;
        if (limit != 0) {
            settings.MaxMessages = limit;
        }
        return;
    }
}

bool IsBlank(std::string_view argument) {
    return argument.find_first_not_of(' ') == npos;
}

bool HoldsAnything(const Arguments& arguments) {
    return !std::all_of(arguments.begin(), arguments.end(), IsBlank);
}

// The shape of an option, whatever its value: a switch alone ("/R"), or a value option's
// letter and colon ("/S:..."), the letter in either case. The shape alone decides, so that
// "/home/me" or "/Rx" is never mistaken for an option and "/U:YES" never for a path.
bool HasOptionForm(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '/') {
        return false;
    }
    const char letter = UpperAscii(argument[1]);
    if (argument.size() == 2) {
        return kSwitchLetters.find(letter) != npos;
    }
    return argument[2] == ':' && kValueLetters.find(letter) != npos;
}

// Plain arguments, as a file manager passes the folders it opens with the program, fill
// the Source and then the Target that no option gave. With more of them than open places
// none is taken: which ones were meant cannot be told, and a guess would verify the wrong
// pair.
void TakePlainArguments(const Arguments& arguments, CommandLineResult& result) {
    std::vector<std::optional<std::string>*> open;
    for (std::optional<std::string>* place : {&result.source, &result.target}) {
        if (!place->has_value()) {
            open.push_back(place);
        }
    }
    std::vector<std::string_view> plain;
    for (const std::string& argument : arguments) {
        if (!IsBlank(argument) && !HasOptionForm(argument)) {
            plain.emplace_back(argument);
        }
    }
    if (plain.size() > open.size()) {
        return;
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
        *open[i] = std::string(plain[i].substr(0, kPathMaxChars));
    }
}

}  // namespace

int ParseCommandLine(const std::vector<std::string>& options, Settings& settings,
                     RunSwitches& switches, CommandLineResult& result,
                     const std::function<void()>& saveProgramSettings) {
    result = CommandLineResult{};
    if (!HoldsAnything(options)) {
        return 0;
    }
    result.held = true;

    // The order matters: /X needs /R, and /W: needs to know whether /M: was accepted.
    result.source = FindValue(options, "/S:");
    result.target = FindValue(options, "/T:");
    TakePlainArguments(options, result);
    result.filter = FindValue(options, "/F:");
    if (FindSwitch(options, "/R")) {
        switches.StartOnLaunch = 1;
        if (FindSwitch(options, "/X")) {
            switches.ExitWhenDone = 1;
        }
    }
    if (FindSwitch(options, "/Q")) {
        switches.QuietMode = 1;
    }
    if (const auto subDirs = FindLetter(options, "/U:", "YN")) {
        settings.UseSubDirs = *subDirs == 'Y' ? 1 : 0;
        result.useSubDirs = settings.UseSubDirs;
    }
    if (const auto letters = FindReportLetters(options)) {
        ApplyReportLetters(*letters, settings.report);
    }
    const auto logMode = FindLetter(options, "/M:", "ARSN");
    if (logMode) {
        ApplyLogMode(*logMode, settings);
    }
    if (const auto logPath = FindValue(options, "/W:")) {
        settings.LogPath = *logPath;
        if (!logMode) {
            settings.WriteLogFile = 1;
        }
    }
    ApplyMessageLimit(options, settings);
    if (FindSwitch(options, "/N")) {
        switches.NoSave = 1;
    }

    if (switches.NoSave == 0 && saveProgramSettings) {
        saveProgramSettings();
    }
    return 1;
}

}  // namespace qs
