// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/settings_apply.h"

#include <climits>
#include <cstdint>

#include "config/ini_persistence.h"
#include "config/ini_values.h"
#include "platform/command_words.h"
#include "platform/error_codes.h"
#include "platform/find_data.h"
#include "platform/name_pattern.h"
#include "platform/path_parts.h"
#include "settings/setting_table.h"

namespace qs {

namespace {

// Carries the settings dialog's values from the settings record to its controls and back, with
// checks in between. ChoiceFromSettings fills a SettingsChoice, ResetChoice replaces most of it
// with defaults, ValidateSettingsChoice runs the checks and returns the first refusal, and
// ApplySettingsChoice writes the choice into the settings. Validation must come before applying,
// because applying repeats none of the checks. Numbers travel as edit text and go through
// EditNumber both when checked and when stored, so both steps see the same value. Limits and
// several defaults come from the setting table rows.
constexpr const char* kDefaultLogName = "quillstead.log";

// Empty text counts as blank too, so callers need no separate test for it.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Blanks inside the text stay: "  a b \n" has its first other character at 2 and its last at 4, so
// three characters, "a b", are returned.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Walks the table's rows through their member pointers, so a report flag added to the table is
// covered without a change here.
bool AnyReportFlag(const ReportFlags& flags) {
    for (const SettingRow& row : ReportFlagRows()) {
        if (flags.*row.flag != 0) {
            return true;
        }
    }
    return false;
}

// Works on its own copy and turns each nonzero flag in the table into 1, so a stored 2 becomes 1
// and the caller's flags stay as they were.
ReportFlags Normalised(ReportFlags flags) {
    for (const SettingRow& row : ReportFlagRows()) {
        flags.*row.flag = flags.*row.flag != 0 ? 1 : 0;
    }
    return flags;
}

// A path whose attributes cannot be read counts as no folder, which is why WhyNotWritable also
// refuses a parent folder that cannot be looked up.
bool IsFolder(FileSystem& fs, const std::string& path) {
    uint32_t attributes = 0;
    return fs.GetAttributes(path, attributes) == ERROR_SUCCESS &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Why a file to be written at `path` cannot be made there; empty when it can.
std::string WhyNotWritable(FileSystem& fs, const std::string& path) {
    // `path` must not be empty, since back() on an empty string is undefined; CheckFiles turns
    // blank paths away before it calls this. The slash test catches "logs/" even when no such
    // folder exists.
    if (path.back() == '/' || IsFolder(fs, path)) {
        return "names a folder, not a file";
    }
    // Only the parent has to exist. The file itself may be missing or already there, and nothing
    // is created or opened to find out.
    if (!IsFolder(fs, FolderOf(path))) {
        return "is in a folder that does not exist";
    }
    return {};
}

// Why the sound file at `path` cannot be played; empty when it is an existing file.
std::string WhyNotPlayable(FileSystem& fs, const std::string& path) {
    uint32_t attributes = 0;
    // The lookup comes first because the folder bit below is only filled in when it succeeds.
    if (fs.GetAttributes(path, attributes) != ERROR_SUCCESS) {
        return "does not exist";
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "names a folder, not a file";
    }
    return {};
}

// The message limit is checked only while its box is checked, but the length of the recent lists
// is needed in every case. The bounds in the messages are the same values the comparisons use, so
// text and rule cannot drift apart.
std::optional<SettingsRefusal> CheckNumbers(const SettingsChoice& c) {
    if (c.useMessageLimit) {
        const SettingRow& limit = RowOf(&Settings::MaxMessages);
        const std::optional<int> value = EditNumber(c.maxMessages);
        // The null test guards the two dereferences after it. Both bounds are themselves
        // acceptable values.
        if (!value || *value < limit.low || *value > limit.high) {
            return SettingsRefusal{
                SettingsPage::Limits, SettingsField::MaxMessages, "'Message Limit' value required.",
                "The 'Use Message Limit' box is checked.\r\n\r\nPlease specify a value for the "
                "maximum number of messages to display before a comparison is stopped.\r\n\r\n"
                "Acceptable values range from " +
                    std::to_string(limit.low) + " to " + std::to_string(limit.high)};
        }
    }
    const int mruHigh = RowOf(&Settings::MRULength).high;
    const std::optional<int> mru = EditNumber(c.mruLength);
    // The lower bound is the dialog's own, not the table row's: "1" is refused here although a
    // settings file may hold it.
    if (!mru || *mru < kMruLengthChoiceLow || *mru > mruHigh) {
        return SettingsRefusal{
            SettingsPage::Limits, SettingsField::MRULength, "'Most Recently Used' value required.",
            "Please specify a value for the number of recent Source Path, Target Path and File "
            "Filter entries Quillstead should remember.\r\n\r\nAcceptable values range from " +
                std::to_string(kMruLengthChoiceLow) + " to " + std::to_string(mruHigh)};
    }
    return std::nullopt;
}

// The log path is looked at only when a log is to be written, and its tests run from blank to
// control character to folder, so that WhyNotWritable gets a path that is not empty.
std::optional<SettingsRefusal> CheckFiles(const SettingsChoice& c, FileSystem& fs) {
    if (c.writeLogFile) {
        // A name of blanks only would be trimmed away when the INI file is read back.
        if (IsBlank(c.logPath)) {
            return SettingsRefusal{
                SettingsPage::Files, SettingsField::LogPath, "Log file name required.",
                "The 'Write Log File' box is checked.\r\n\r\nPlease specify the name that "
                "Quillstead should use for the log file by entering a value in the 'Log File "
                "Path' window."};
        }
        // A control character (a line break above all) would reach the error file and the
        // reports that name the log.
        if (HoldsControlCharacter(c.logPath)) {
            return SettingsRefusal{
                SettingsPage::Files, SettingsField::LogPath, "Log file path cannot be used.",
                "The 'Write Log File' box is checked.\r\n\r\nThe 'Log File Path' holds a "
                "control character, such as a line break.\r\n\r\nPlease specify the name of "
                "a file in an existing folder in the 'Log File Path' window."};
        }
        if (const std::string why = WhyNotWritable(fs, c.logPath); !why.empty()) {
            return SettingsRefusal{
                SettingsPage::Files, SettingsField::LogPath, "Log file path cannot be used.",
                "The 'Write Log File' box is checked.\r\n\r\n'" + c.logPath + "' " + why +
                    ".\r\n\r\nPlease specify the name of a file in an existing folder in the "
                    "'Log File Path' window."};
        }
    }
    // A blank startup path is no error: ApplySettingsChoice replaces it with the default INI name.
    if (!IsBlank(c.iniPath)) {
        if (const std::string why = WhyNotWritable(fs, c.iniPath); !why.empty()) {
            return SettingsRefusal{
                SettingsPage::Files, SettingsField::IniPath, "Startup file path cannot be used.",
                "'" + c.iniPath + "' " + why +
                    ".\r\n\r\nPlease specify the name of a file in an existing folder in the "
                    "'Startup File Path' window, or leave it empty to use quillstead.ini."};
        }
    }
    return std::nullopt;
}

// A comparison program's command must split into words; an empty one means the usual
// programs.
std::optional<SettingsRefusal> CheckCompareCommand(const SettingsChoice& c) {
    if (IsBlank(c.compareCommand)) {
        return std::nullopt;
    }
    // The split serves only as a test and its words are dropped; ApplySettingsChoice stores the
    // command as text. Whether the program exists is not looked at, and `problem` becomes part of
    // the message.
    if (const CommandWords words = SplitCommand(c.compareCommand); !words.ok) {
        return SettingsRefusal{SettingsPage::Files, SettingsField::CompareCommand,
                               "Comparison program command cannot be used.",
                               "'" + c.compareCommand + "': " + words.problem +
                                   "\r\n\r\nPlease write the program and its arguments as "
                                   "in a terminal, with %s for the source path and %t for the "
                                   "target path, or leave the box empty."};
    }
    return std::nullopt;
}

// With the box unchecked the path is not looked at, and ApplySettingsChoice in turn does not store
// it.
std::optional<SettingsRefusal> CheckSound(const SettingsChoice& c, FileSystem& fs) {
    if (!c.playSound) {
        return std::nullopt;
    }
    if (c.soundPath.empty()) {
        return SettingsRefusal{
            SettingsPage::Display, SettingsField::SoundPath, "Sound file path required.",
            "The 'Play Sound On Completion' box is checked.\r\n\r\nPlease specify the name of "
            "the sound file that Quillstead should play when a comparison finishes."};
    }
    // Reached only with a path that is not empty, so the message can quote it.
    if (const std::string why = WhyNotPlayable(fs, c.soundPath); !why.empty()) {
        return SettingsRefusal{
            SettingsPage::Display, SettingsField::SoundPath, "Sound file cannot be used.",
            "The 'Play Sound On Completion' box is checked.\r\n\r\n'" + c.soundPath + "' " + why +
                ".\r\n\r\nPlease specify an existing sound file."};
    }
    return std::nullopt;
}

// The time window is checked whatever the other switches say, since it is stored on every apply.
std::optional<SettingsRefusal> CheckCareful(const SettingsChoice& c) {
    const SettingRow& windowRow = RowOf(&CarefulSwitches::TimeWindow);
    const std::optional<int> window = EditNumber(c.timeWindow);
    if (!window || *window < windowRow.low || *window > windowRow.high) {
        return SettingsRefusal{
            SettingsPage::Careful, SettingsField::TimeWindow, "'Time Window' value required.",
            "Please specify the number of seconds by which two times may differ and still be "
            "reported as equal (0 compares them exactly).\r\n\r\nAcceptable values range from " +
                std::to_string(windowRow.low) + " to " + std::to_string(windowRow.high)};
    }
    std::size_t patterns = 0;
    for (const std::string& line : c.exclude) {
        // Trimmed as in ApplySettingsChoice, so the pattern tested is the one that will be stored.
        const std::string pattern = Trimmed(line);
        if (pattern.empty()) {
            continue;
        }
        // Patterns are matched against single names, so one with a separator never matches.
        if (!CanMatchAName(pattern)) {
            return SettingsRefusal{
                SettingsPage::Careful, SettingsField::Exclude, "'Exclude' entry cannot be used.",
                "'" + pattern +
                    "' holds a '/'.\r\n\r\nEach entry is matched against one file or folder "
                    "name, such as *.tmp or cache; a folder so named is passed over with "
                    "everything below it."};
        }
        // Blank lines were skipped above and do not use up the allowance; a pattern entered twice
        // counts twice.
        ++patterns;
    }
    // Exactly kMaxExcludes patterns still pass. The count is judged after the loop, so an unusable
    // pattern is reported before an excess of them.
    if (patterns > static_cast<std::size_t>(kMaxExcludes)) {
        return SettingsRefusal{
            SettingsPage::Careful, SettingsField::Exclude, "Too many 'Exclude' entries.",
            "Acceptable are at most " + std::to_string(kMaxExcludes) + " entries."};
    }
    return std::nullopt;
}

}  // namespace

// The counterpart of ApplySettingsChoice: integer switches become bools, so any nonzero value
// shows as checked, and numbers become the text of their edits. A setting added to one of the two
// needs its line in the other, or the dialog loses it.
SettingsChoice ChoiceFromSettings(const Settings& s, const RunSwitches& switches) {
    SettingsChoice c;
    c.report = Normalised(s.report);
    c.useMessageLimit = s.UseMessageLimit != 0;
    c.maxMessages = std::to_string(s.MaxMessages);
    c.mruLength = std::to_string(s.MRULength);
    c.writeLogFile = s.WriteLogFile != 0;
    c.appendLog = s.AppendLog != 0;
    c.logPath = s.LogPath;
    c.iniPath = s.IniPath;
    c.compareCommand = s.CompareCommand;
    c.minimiseToTray = s.MinimiseToTray != 0;
    c.showMenuAccels = s.ShowMenuAccels != 0;
    c.useTooltips = s.UseTooltips != 0;
    c.abbreviations = s.Abbreviations != 0;
    c.confirmExit = s.ConfirmExit != 0;
    c.playSound = s.PlaySound != 0;
    c.notifyWhenDone = s.NotifyWhenDone != 0;
    c.soundPath = s.SoundPath;
    c.readFromDisk = s.careful.ReadFromDisk != 0;
    c.checkTargetOnly = s.careful.CheckTargetOnly != 0;
    c.timeWindow = std::to_string(s.careful.TimeWindow);
    c.ignoreDstShift = s.careful.IgnoreDstShift != 0;
    c.includeDotNames = s.careful.IncludeDotNames != 0;
    c.readArchives = s.careful.ReadArchives != 0;
    c.exclude = s.careful.Exclude;
    c.recordBaseline = s.careful.RecordBaseline != 0;
    c.baselinePath = s.BaselinePath;
    // The box has the opposite sense of the switch: NoSave at 0 opens it checked.
    c.save = switches.NoSave == 0;
    return c;
}

// Starts from a copy, so whatever is not assigned below keeps its current value: the append
// toggle, the sound and baseline paths and the Save box. Only the controls' values change; the
// settings stay untouched until the choice is applied.
SettingsChoice ResetChoice(const SettingsChoice& current) {
    SettingsChoice c = current;
    c.report = ReportFlags{};
    c.minimiseToTray = true;
    c.playSound = true;
    c.notifyWhenDone = RowOf(&Settings::NotifyWhenDone).defaultValue != 0;
    c.useTooltips = true;
    c.abbreviations = true;
    c.confirmExit = true;
    c.showMenuAccels = true;
    c.useMessageLimit = true;
    // Table defaults are numbers, while the edits hold text, hence the conversion.
    c.maxMessages = std::to_string(RowOf(&Settings::MaxMessages).defaultValue);
    c.mruLength = std::to_string(RowOf(&Settings::MRULength).defaultValue);
    c.writeLogFile = false;
    c.logPath = kDefaultLogName;
    c.iniPath = kDefaultIniName;
    c.compareCommand.clear();
    c.readFromDisk = false;
    c.checkTargetOnly = false;
    c.timeWindow = std::to_string(RowOf(&CarefulSwitches::TimeWindow).defaultValue);
    c.ignoreDstShift = false;
    c.includeDotNames = false;
    c.readArchives = false;
    c.exclude.clear();
    c.recordBaseline = false;
    return c;
}

std::optional<int> EditNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t\r\n");
    // A sign is not a digit, so "-5" and "+5" give no number at all. The npos test must come
    // first, as it guards the index.
    if (i == std::string::npos || text[i] < '0' || text[i] > '9') {
        return std::nullopt;
    }
    long long value = 0;
    // Reading stops at the first character that is no digit, so " 12s" gives 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Returning at the first value beyond int keeps the sum from overflowing on long input.
        // "2147483648" gives INT_MAX, which fails a range check whose upper bound is lower.
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

// The order of the checks decides which page and field the user is sent to when several things are
// wrong. Nothing is changed here; the file system is only asked for attributes.
std::optional<SettingsRefusal> ValidateSettingsChoice(const SettingsChoice& choice,
                                                      FileSystem& fs) {
    if (auto refusal = CheckNumbers(choice)) {
        return refusal;
    }
    if (auto refusal = CheckFiles(choice, fs)) {
        return refusal;
    }
    if (auto refusal = CheckCompareCommand(choice)) {
        return refusal;
    }
    if (auto refusal = CheckSound(choice, fs)) {
        return refusal;
    }
    // At least one kind of difference has to be selected. No single edit is to blame, so the
    // refusal names the page but no field to focus.
    if (!AnyReportFlag(choice.report)) {
        return SettingsRefusal{SettingsPage::Report, SettingsField::None,
                               "'Report' selection required.",
                               "You have not specified any differences to search for.\r\n\r\n"
                               "Please select one or more events to report."};
    }
    return CheckCareful(choice);
}

// Expects a choice that has passed ValidateSettingsChoice: the numbers are not held to their
// ranges again, and the paths are stored without another look at the disk.
void ApplySettingsChoice(const SettingsChoice& c, bool menuAccelsAtOpening, Settings& s,
                         RunSwitches& switches, SettingsApplySteps& steps) {
    s.report = Normalised(c.report);
    // Blanks would be trimmed from the pointer in the INI file, which then names no file;
    // the default file is the one this start reads, which may be in the settings folder.
    s.IniPath = IsBlank(c.iniPath) ? DefaultIniName(switches) : c.iniPath;
    // Text without a number leaves the old setting in place; after validation that does not occur.
    s.MRULength = EditNumber(c.mruLength).value_or(s.MRULength);
    // Has to follow the assignment above, so that the lists are cut to the new length rather than
    // the old one.
    steps.CutRecentLists(s.MRULength);
    // With the box unchecked CheckNumbers did not look at the edit, so its text is not taken over
    // and the earlier limit is kept for later.
    if (c.useMessageLimit) {
        s.MaxMessages = EditNumber(c.maxMessages).value_or(s.MaxMessages);
    }
    s.UseMessageLimit = c.useMessageLimit ? 1 : 0;
    s.AppendLog = c.appendLog ? 1 : 0;
    s.ShowMenuAccels = c.showMenuAccels ? 1 : 0;
    // Compared with the state at opening, so the menu is swapped only when the user really changed
    // the box.
    if (c.showMenuAccels != menuAccelsAtOpening) {
        steps.ShowMenuAccels(c.showMenuAccels);
    }
    s.ConfirmExit = c.confirmExit ? 1 : 0;
    s.Abbreviations = c.abbreviations ? 1 : 0;
    s.MinimiseToTray = c.minimiseToTray ? 1 : 0;
    s.UseTooltips = c.useTooltips ? 1 : 0;
    steps.ActivateToolTips(c.useTooltips);
    s.WriteLogFile = c.writeLogFile ? 1 : 0;
    // The path was validated only with the box checked; otherwise the stored one stays as it was.
    if (c.writeLogFile) {
        s.LogPath = c.logPath;
    }
    // Stored as the INI file will read it back.
    s.CompareCommand = Trimmed(c.compareCommand);
    s.PlaySound = c.playSound ? 1 : 0;
    s.NotifyWhenDone = c.notifyWhenDone ? 1 : 0;
    // Same rule as for the log: a path that CheckSound passed over does not replace the stored
    // one.
    if (c.playSound) {
        s.SoundPath = c.soundPath;
    }
    s.careful.ReadFromDisk = c.readFromDisk ? 1 : 0;
    s.careful.CheckTargetOnly = c.checkTargetOnly ? 1 : 0;
    s.careful.TimeWindow = EditNumber(c.timeWindow).value_or(s.careful.TimeWindow);
    s.careful.IgnoreDstShift = c.ignoreDstShift ? 1 : 0;
    s.careful.IncludeDotNames = c.includeDotNames ? 1 : 0;
    s.careful.RecordBaseline = c.recordBaseline ? 1 : 0;
    // The baseline path is taken over only while recording is on, so switching it off keeps the
    // earlier path.
    if (c.recordBaseline) {
        s.BaselinePath = c.baselinePath;
    }
    s.careful.ReadArchives = c.readArchives ? 1 : 0;
    // The INI file trims its values, so the patterns are stored as they will be read.
    s.careful.Exclude.clear();
    for (const std::string& line : c.exclude) {
        // Lines of blanks are dropped, just as CheckCareful left them out of its count, so no more
        // than the permitted number of patterns is stored.
        if (std::string pattern = Trimmed(line); !pattern.empty()) {
            s.careful.Exclude.push_back(std::move(pattern));
        }
    }
    // Saving comes last so that the INI file receives all the values set above, and NoSave is
    // cleared first because SaveProgramSettings relies on that. An unchecked box leaves NoSave as
    // it was; the new settings then hold in memory without being saved here.
    if (c.save) {
        switches.NoSave = 0;
        steps.SaveProgramSettings();
    }
}

}  // namespace qs
