// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Writing the program settings and the session state into the INI file.

#include <optional>
#include <string>

#include "config/ini_file_update.h"
#include "config/ini_persistence.h"
#include "config/ini_values.h"
#include "engine/error_file.h"
#include "platform/error_codes.h"
#include "platform/path_limits.h"
#include "platform/profile_file.h"
#include "settings/setting_table.h"

namespace qs {

namespace {

enum class TargetOutcome { Found, FailureA, FailureB };

struct SaveTarget {
    std::string path;
    bool fellBack = false;  // the default file stands in for IniPath
};

// The file a writer writes to, from IniPath; the default file when IniPath has no usable
// name. FailureA: no file name and no default path; FailureB: neither full path.
TargetOutcome ChooseTargetFile(FileSystem& fs, const std::string& iniPath,
                               const std::string& defaultName, SaveTarget& target) {
    if (!HasFileNamePart(iniPath)) {
        target.fellBack = true;
        return fs.FullPath(defaultName, target.path) == ERROR_SUCCESS ? TargetOutcome::Found
                                                                      : TargetOutcome::FailureA;
    }
    if (HasDirectoryPart(iniPath)) {
        target.path = iniPath;
        return TargetOutcome::Found;
    }
    if (fs.FullPath(iniPath, target.path) == ERROR_SUCCESS) {
        return TargetOutcome::Found;
    }
    target.fellBack = true;
    return fs.FullPath(defaultName, target.path) == ERROR_SUCCESS ? TargetOutcome::Found
                                                                  : TargetOutcome::FailureB;
}

bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
    std::string fullA;
    std::string fullB;
    return fs.FullPath(a, fullA) == ERROR_SUCCESS && fs.FullPath(b, fullB) == ERROR_SUCCESS &&
           fullA == fullB;
}

// With IniPath back at the default name, a pointer that an earlier choice left in the
// default file would send the next start to that other file: it is pointed back. A pointer
// the start could not follow (a missing file) is kept.
void ResetFollowedPointer(FileSystem& fs, const std::string& defaultPath,
                          const std::string& defaultName, ProfileFile& file) {
    std::optional<std::string> followed =
        FollowedPointer(fs, ReadIniValue(file, "IniPath", kPathMaxChars));
    if (followed && !SameFile(fs, *followed, defaultPath)) {
        file.SetString(kIniSection, "IniPath", defaultName);
    }
}

struct Writer {
    const char* notSaved;          // the notice for NoSave or Shift
    const char* lost;              // what a failure loses
    const char* fullPathHeadline;  // the headline of failure B
    // Points a followed pointer back when IniPath is the default name. Only the program
    // settings, which the user saves on purpose, do: the session state is saved at every
    // close, also after a start with Shift held, which must not lose the pointer.
    bool pointsBack;
};

constexpr const char* kPathHeadline = "Unable To Get Path To Setup File.";
constexpr const char* kWriteHeadline = "Unable To Write Setup File.";

constexpr Writer kSessionWriter = {"The application state has not been saved.",
                                   "MRU Lists Were Not Saved", kPathHeadline, false};
constexpr Writer kProgramWriter = {"Settings not saved.", "Program Settings Were Not Saved",
                                   "Unable To Get Full Path To Setup File.", true};

// Says that the writer's keys were lost: a notice unless quiet, an entry in the error
// file, and the same as one line for a caller without windows.
void ReportLoss(ComparisonContext& ctx, const Writer& writer, const std::string& headline,
                const std::string& detail, std::string* problem) {
    ShowNotice(ctx, headline + "\r\n" + (detail.empty() ? "" : detail + "\r\n") + writer.lost);
    WriteErrorEntry(ctx, " " + headline + " ", (detail.empty() ? "" : detail + " ") + writer.lost);
    if (problem != nullptr) {
        *problem = headline + " " + (detail.empty() ? "" : detail + " ") + writer.lost;
    }
}

void ReportFailure(ComparisonContext& ctx, const Writer& writer, TargetOutcome outcome,
                   std::string* problem) {
    ReportLoss(ctx, writer,
               outcome == TargetOutcome::FailureB ? writer.fullPathHeadline : kPathHeadline, "",
               problem);
}

// The file at `path` and why it could not be written, as the error file says it.
std::string WriteFailureDetail(const std::string& path, ErrorCode code) {
    std::string reason;
    if (!SystemErrorText(code, reason)) {
        reason = "System Error " + std::to_string(code) + ".";
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
        reason.pop_back();
    }
    return path + ": " + reason;
}

// Finds the file to write, keeps the pointer IniPath in the default file and writes the
// keys (UpdateIniFile makes each file writable). A file that could not be written is
// reported; the old file stays as it was.
bool WriteSetupFile(ComparisonContext& ctx, SettingsWindow& window, const Writer& writer,
                    const IniEdit& writeKeys, std::string* problem) {
    const Settings& s = ctx.settings;
    if (ctx.switches.NoSave || window.ShiftHeld()) {
        ShowNotice(ctx, writer.notSaved);
        return false;
    }
    SaveTarget target;
    const std::string defaultIniName = DefaultIniName(ctx.switches);
    // The session's file system resolves a relative name against StartDirectory.
    TargetOutcome outcome = StartDirectoryPresent(ctx)
                                ? ChooseTargetFile(ctx.fs, s.IniPath, defaultIniName, target)
                                : TargetOutcome::FailureA;
    if (outcome != TargetOutcome::Found) {
        ReportFailure(ctx, writer, outcome, problem);
        return false;
    }

    // File names differ by case here, so only the exact default name is the default file.
    const bool defaultName = s.IniPath == defaultIniName;
    std::string pointerFile;
    std::string pointerValue;
    if (!defaultName) {
        if (target.fellBack) {
            pointerFile = target.path;
            pointerValue = defaultIniName;
        } else if (ctx.fs.FullPath(defaultIniName, pointerFile) == ERROR_SUCCESS) {
            pointerValue = s.IniPath;
        } else {
            pointerFile.clear();
        }
    }
    auto writePointer = [&](ProfileFile& file) {
        file.SetString(kIniSection, "IniPath", pointerValue);
    };
    bool pointerInTarget = !pointerFile.empty() && SameFile(ctx.fs, pointerFile, target.path);
    // Without its pointer the next start would not find the settings: a failed pointer is
    // as much a lost save as failed keys.
    std::string failed;
    if (!pointerFile.empty() && !pointerInTarget) {
        const IniUpdate pointer = UpdateIniFile(ctx, pointerFile, writePointer);
        if (pointer.outcome == IniUpdateOutcome::Failed) {
            failed = WriteFailureDetail(pointerFile, pointer.code);
        }
    }
    const IniUpdate keys = UpdateIniFile(ctx, target.path, [&](ProfileFile& file) {
        if (pointerInTarget) {
            writePointer(file);
        } else if (defaultName && writer.pointsBack) {
            ResetFollowedPointer(ctx.fs, target.path, defaultIniName, file);
        }
        writeKeys(file);
    });
    if (keys.outcome == IniUpdateOutcome::Failed) {
        failed += (failed.empty() ? "" : " ") + WriteFailureDetail(target.path, keys.code);
    }
    if (!failed.empty()) {
        ReportLoss(ctx, writer, kWriteHeadline, failed, problem);
        return false;
    }
    return keys.outcome == IniUpdateOutcome::Written;
}

const char* FlagText(int flag) {
    return flag != 0 ? "1" : "0";
}

// Writes the rows of one scope in the table's order. A switch for careful users, or another
// key that older files lack, is written when it differs from its default or the file has
// its key already, so that a file saved with every such switch at its default stays as it
// was.
void WriteRows(const Settings& s, SettingScope scope, ProfileFile& file) {
    for (const SettingRow& row : SettingRows()) {
        if (row.scope != scope) {
            continue;
        }
        const int value = ValueOf(row, s);
        if (!(row.Is(kCareful) || row.Is(kWrittenWhenSet)) || value != row.defaultValue ||
            file.GetString(kIniSection, row.key)) {
            file.SetString(kIniSection, row.key,
                           row.IsSwitch() ? FlagText(value) : std::to_string(value));
        }
        if (row.path != nullptr && value != 0 && !(s.*row.path).empty()) {
            file.SetString(kIniSection, row.pathKey, s.*row.path);
        }
    }
}

void WriteList(ProfileFile& file, const char* prefix, const MruList& list) {
    const std::vector<std::string>& entries = list.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string key = prefix + std::to_string(i + 1);
        // An entry that cannot be one line (a line break in a name) is stored empty, which
        // reads as absent, so that an older entry under its number does not come back.
        if (!file.SetString(kIniSection, key, entries[i])) {
            file.SetString(kIniSection, key, "");
        }
    }
}

// The sizes of the last runs, newest first; numbers beyond the last are emptied, which
// reads as absent.
void WriteRunTotals(const Settings& s, ProfileFile& file) {
    for (std::size_t k = 1; k <= kRunTotalsKept; ++k) {
        const std::string key = "Totals" + std::to_string(k);
        if (k <= s.runTotals.size()) {
            file.SetString(kIniSection, key, RunTotalsText(s.runTotals[k - 1]));
        } else if (file.GetString(kIniSection, key)) {
            file.SetString(kIniSection, key, "");
        }
    }
}

void WriteSessionKeys(const Settings& s, SettingsWindow& window, const MruBoxes& boxes,
                      ProfileFile& file) {
    WriteList(file, "S", boxes.source.list);
    WriteList(file, "T", boxes.target.list);
    WriteList(file, "F", boxes.filter.list);
    WriteRunTotals(s, file);
    WriteRows(s, SettingScope::Session, file);
    file.SetString(kIniSection, "Sort",
                   std::to_string(s.SortKey) + std::to_string(s.FileSortKey) +
                       std::to_string(s.EventSortKey) + std::to_string(s.SortDescending));
    if (window.WindowMinimised()) {
        return;
    }
    // A maximised window keeps the size of its last normal-size close.
    if (window.IsMaximised()) {
        file.SetString(kIniSection, "Zoomed", "1");
    } else if (std::optional<WindowSize> size = window.OuterSize()) {
        file.SetString(kIniSection, "Zoomed", "0");
        file.SetString(kIniSection, "Width", std::to_string(size->width));
        file.SetString(kIniSection, "Height", std::to_string(size->height));
    }
}

void WriteExcludes(const Settings& s, ProfileFile& file) {
    std::size_t written = 0;
    for (const std::string& pattern : s.careful.Exclude) {
        // A pattern that cannot be one line is left out rather than stored cut.
        if (written < static_cast<std::size_t>(kMaxExcludes) &&
            file.SetString(kIniSection, "Exclude" + std::to_string(written + 1), pattern)) {
            ++written;
        }
    }
    // Patterns stored before beyond the new last one are emptied, which reads as absent.
    for (int k = static_cast<int>(written) + 1; k <= kMaxExcludes; ++k) {
        const std::string key = "Exclude" + std::to_string(k);
        if (!file.GetString(kIniSection, key)) {
            break;
        }
        file.SetString(kIniSection, key, "");
    }
}

void WriteTexts(const Settings& s, ProfileFile& file) {
    for (const TextSettingRow& row : TextSettingRows()) {
        const std::string& value = s.*row.field;
        if (!value.empty() || file.GetString(kIniSection, row.key)) {
            file.SetString(kIniSection, row.key, value);
        }
    }
}

void WriteProgramKeys(const Settings& s, ProfileFile& file) {
    WriteRows(s, SettingScope::Program, file);
    WriteTexts(s, file);
    WriteExcludes(s, file);
}

}  // namespace

bool SaveProgramSettings(ComparisonContext& ctx, SettingsWindow& window, std::string* problem) {
    return WriteSetupFile(
        ctx, window, kProgramWriter,
        [&](ProfileFile& file) { WriteProgramKeys(ctx.settings, file); }, problem);
}

bool SaveSessionState(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes,
                      std::string* problem) {
    return WriteSetupFile(
        ctx, window, kSessionWriter,
        [&](ProfileFile& file) { WriteSessionKeys(ctx.settings, window, boxes, file); }, problem);
}

}  // namespace qs
