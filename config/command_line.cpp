#include "config/command_line.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/path_limits.h"

namespace qs {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kReportLetters = "FDNZBELMUCTIfdnzbelmucti";
constexpr std::size_t kReportLetterWindow = 12;
constexpr std::size_t kLimitDigits = 4;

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

bool EndsWord(std::string_view text, std::size_t at) {
    return at >= text.size() || text[at] == ' ';
}

std::string_view WordAt(std::string_view text, std::size_t at) {
    const std::size_t end = text.find(' ', at);
    return text.substr(at, end == npos ? npos : end - at);
}

// One option's occurrences in the text: the upper-case form first, the lower-case form
// only once no upper-case one remains, and only at the start or right after a space.
class OptionSearch {
  public:
    OptionSearch(std::string_view text, std::string_view upperForm)
        : text_(text), upper_(upperForm), lower_(LowerForm(upperForm)) {}

    // Position of the next valid occurrence at or after `from`, or npos.
    [[nodiscard]] std::size_t Next(std::size_t from) const {
        while (from < text_.size()) {
            std::size_t at = text_.find(upper_, from);
            if (at == npos) {
                at = text_.find(lower_, from);
            }
            if (at == npos) {
                return npos;
            }
            if (at == 0 || text_[at - 1] == ' ') {
                return at;
            }
            from = at + 1;
        }
        return npos;
    }

    [[nodiscard]] std::size_t FormSize() const { return upper_.size(); }

  private:
    std::string_view text_;
    std::string_view upper_;
    std::string lower_;
};

bool FindSwitch(std::string_view text, std::string_view form) {
    const OptionSearch search(text, form);
    for (std::size_t at = search.Next(0); at != npos; at = search.Next(at + 1)) {
        if (EndsWord(text, at + search.FormSize())) {
            return true;
        }
    }
    return false;
}

// A path or filter value: double-quoted, or up to the next space.
std::optional<std::string> FindValue(std::string_view text, std::string_view form) {
    const OptionSearch search(text, form);
    std::size_t from = 0;
    for (std::size_t at = search.Next(from); at != npos; at = search.Next(from)) {
        const std::size_t start = at + search.FormSize();
        from = start;
        if (EndsWord(text, start)) {
            continue;
        }
        std::string_view value;
        if (text[start] == '"') {
            const std::size_t close = text.find('"', start + 1);
            if (close == npos || close == start + 1) {
                continue;
            }
            value = text.substr(start + 1, close - start - 1);
        } else {
            value = WordAt(text, start);
        }
        return std::string(value.substr(0, kPathMaxChars));
    }
    return std::nullopt;
}

// A one-letter argument from `allowed` (upper case), returned in upper case.
std::optional<char> FindLetter(std::string_view text, std::string_view form,
                               std::string_view allowed) {
    const OptionSearch search(text, form);
    for (std::size_t at = search.Next(0); at != npos; at = search.Next(at + 1)) {
        const std::size_t letterAt = at + search.FormSize();
        if (letterAt < text.size() && EndsWord(text, letterAt + 1)) {
            const char letter = UpperAscii(text[letterAt]);
            if (allowed.find(letter) != npos) {
                return letter;
            }
        }
    }
    return std::nullopt;
}

// The first acceptable report-letter value, judged on its first twelve characters.
std::optional<std::string_view> FindReportLetters(std::string_view text) {
    const OptionSearch search(text, "/D:");
    std::size_t from = 0;
    for (std::size_t at = search.Next(from); at != npos; at = search.Next(from)) {
        const std::size_t start = at + search.FormSize();
        if (start >= text.size() || kReportLetters.find(text[start]) == npos) {
            from = at + 1;
            continue;
        }
        const std::string_view value = WordAt(text, start).substr(0, kReportLetterWindow);
        if (value.find_first_not_of(kReportLetters) != npos) {
            from = start;
            continue;
        }
        return value;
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
void ApplyMessageLimit(std::string_view text, Settings& settings) {
    const OptionSearch search(text, "/A:");
    std::size_t from = 0;
    for (std::size_t at = search.Next(from); at != npos; at = search.Next(from)) {
        const std::size_t start = at + search.FormSize();
        from = start;
        if (EndsWord(text, start)) {
            continue;
        }
        const std::string_view value = WordAt(text, start).substr(0, kPathMaxChars);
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

}  // namespace

int ParseCommandLine(std::string& text, Settings& settings, RunSwitches& switches,
                     CommandLineResult& result, const std::function<void()>& saveProgramSettings) {
    result = CommandLineResult{};
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return 0;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    const std::string_view options = std::string_view(text).substr(first);
    result.held = true;

    // The order matters: /X needs /R, and /W: needs to know whether /M: was accepted.
    result.source = FindValue(options, "/S:");
    result.target = FindValue(options, "/T:");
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
