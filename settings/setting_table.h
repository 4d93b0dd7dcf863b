// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The numeric settings in one table: each row names a field of the settings record, its
// INI key, its default, the values it may take, and where it belongs. Loading and saving
// the INI file, the settings dialog's limits and its Reset, the console's switches and the
// run's record of them take these from here, so that a setting is described once. The
// record's member initialisers give the same defaults, so that a fresh record needs no
// table walk; a test holds the two equal.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "settings/settings.h"

namespace qs {

// Where a setting is stored: with the program settings the user saves on purpose, or with
// the session state saved at every close.
enum class SettingScope { Program, Session };

enum SettingTraits : unsigned {
    kNoTraits = 0,
    // One of the twelve report flags (its field is in ReportFlags).
    kReportFlag = 1u << 0,
    // A switch for careful users: absent from older files, so it is written only when it
    // differs from its default or the file holds its key already.
    kCareful = 1u << 1,
    // Shown with the run's results as one of the switches that decided them.
    kListedWithRun = 1u << 2,
    // A console option may change it for one run, leaving the settings file as it is.
    kRunMayChange = 1u << 3,
    // Absent from older files, as the careful switches are, and written the same way.
    kWrittenWhenSet = 1u << 4,
};

struct SettingRow {
    const char* key;
    // The field: exactly one of these is set.
    int Settings::*member;
    int ReportFlags::*flag;
    int CarefulSwitches::*careful;
    int defaultValue;
    int low;   // a value read outside [low, high] gives the default
    int high;  // a switch takes 0 and 1
    SettingScope scope;
    unsigned traits;
    // The path stored after this switch while it is on (a sound, a log); null for none.
    const char* pathKey = nullptr;
    std::string Settings::*path = nullptr;

    constexpr bool Is(SettingTraits trait) const { return (traits & trait) != 0; }
    constexpr bool IsSwitch() const { return low == 0 && high == 1; }
};

namespace setting_rows {

constexpr SettingRow Flag(const char* key, int Settings::*member, int defaultValue,
                          SettingScope scope, unsigned traits = kNoTraits) {
    return {key, member, nullptr, nullptr, defaultValue, 0, 1, scope, traits};
}

constexpr SettingRow Number(const char* key, int Settings::*member, int defaultValue, int low,
                            int high, unsigned traits = kNoTraits) {
    return {key, member, nullptr, nullptr, defaultValue, low, high, SettingScope::Program, traits};
}

constexpr SettingRow Report(const char* key, int ReportFlags::*flag) {
    return {
        key, nullptr, flag, nullptr, 1, 0, 1, SettingScope::Program, kReportFlag | kListedWithRun};
}

// A switch for careful users; the ones that decide what a run finds are listed with it.
constexpr SettingRow Careful(const char* key, int CarefulSwitches::*careful, int high,
                             unsigned traits = kListedWithRun | kRunMayChange) {
    return {key, nullptr, nullptr, careful, 0, 0, high, SettingScope::Program, traits | kCareful};
}

constexpr SettingRow WithPath(SettingRow row, const char* pathKey, std::string Settings::*path) {
    row.pathKey = pathKey;
    row.path = path;
    return row;
}

inline constexpr std::size_t kFirstReportRow = 10;

// Every row, in the order the keys are written to the INI file.
inline constexpr std::array kSettingRows = {
    Flag("ConfirmExit", &Settings::ConfirmExit, 1, SettingScope::Program),
    WithPath(Flag("PlaySound", &Settings::PlaySound, 0, SettingScope::Program), "SoundPath",
             &Settings::SoundPath),
    Flag("ShowMenuAccels", &Settings::ShowMenuAccels, 1, SettingScope::Program),
    Flag("Abbreviations", &Settings::Abbreviations, 0, SettingScope::Program),
    Flag("MinimiseToTray", &Settings::MinimiseToTray, 1, SettingScope::Program),
    Flag("AppendLog", &Settings::AppendLog, 0, SettingScope::Program),
    Flag("UseTooltips", &Settings::UseTooltips, 1, SettingScope::Program),
    Number("MRULength", &Settings::MRULength, 5, 1, 20),
    Flag("UseMessageLimit", &Settings::UseMessageLimit, 1, SettingScope::Program),
    Number("MaxMessages", &Settings::MaxMessages, 100, 1, 9999),
    Report("CheckFilesDifferent", &ReportFlags::CheckFilesDifferent),
    Report("CheckFileAttributes", &ReportFlags::CheckFileAttributes),
    Report("CheckDirAttributes", &ReportFlags::CheckDirAttributes),
    Report("CheckFileSize", &ReportFlags::CheckFileSize),
    Report("CheckFileCreationTime", &ReportFlags::CheckFileCreationTime),
    Report("CheckFileAccessTime", &ReportFlags::CheckFileAccessTime),
    Report("CheckFileModTime", &ReportFlags::CheckFileModTime),
    Report("CheckDirCreationTime", &ReportFlags::CheckDirCreationTime),
    Report("CheckDirAccessTime", &ReportFlags::CheckDirAccessTime),
    Report("CheckDirModTime", &ReportFlags::CheckDirModTime),
    Report("CheckFileNotFound", &ReportFlags::CheckFileNotFound),
    Report("CheckDirNotFound", &ReportFlags::CheckDirNotFound),
    WithPath(Flag("WriteLogFile", &Settings::WriteLogFile, 0, SettingScope::Program), "LogPath",
             &Settings::LogPath),
    Careful("ReadFromDisk", &CarefulSwitches::ReadFromDisk, 1),
    Careful("CheckTargetOnly", &CarefulSwitches::CheckTargetOnly, 1),
    Careful("TimeWindow", &CarefulSwitches::TimeWindow, kMaxTimeWindow),
    Careful("IgnoreDstShift", &CarefulSwitches::IgnoreDstShift, 1),
    Careful("IncludeDotNames", &CarefulSwitches::IncludeDotNames, 1),
    Careful("ReadArchives", &CarefulSwitches::ReadArchives, 1),
    // The number of workers changes how fast a run is, never what it finds.
    Careful("Workers", &CarefulSwitches::Workers, kMaxWorkers, kRunMayChange),
    Flag("NotifyWhenDone", &Settings::NotifyWhenDone, 1, SettingScope::Program, kWrittenWhenSet),
    // Recording a baseline changes what is kept, never what a run finds.
    WithPath(Careful("RecordBaseline", &CarefulSwitches::RecordBaseline, 1, kNoTraits),
             "BaselinePath", &Settings::BaselinePath),
    Flag("UseSubDirs", &Settings::UseSubDirs, 1, SettingScope::Session),
    Flag("StayOnTop", &Settings::StayOnTop, 0, SettingScope::Session),
};

}  // namespace setting_rows

using setting_rows::kSettingRows;

inline constexpr std::span<const SettingRow> SettingRows() {
    return kSettingRows;
}

// The twelve report flags, in the table's order.
inline constexpr std::span<const SettingRow> ReportFlagRows() {
    return SettingRows().subspan(setting_rows::kFirstReportRow, 12);
}

// The settings that are texts, other than the paths that belong to a switch: each row names
// a field of the settings record and its INI key. Empty is the default: it is written only
// over a value the file holds already.
struct TextSettingRow {
    const char* key;
    std::string Settings::*field;
};

inline constexpr std::array kTextSettingRows = {
    TextSettingRow{"CompareCommand", &Settings::CompareCommand},
};

inline constexpr std::span<const TextSettingRow> TextSettingRows() {
    return kTextSettingRows;
}

// Reached only for a field without a row; not constexpr, so that such a use of RowOf does
// not compile.
void NoRowForThisField();

// The row of a field; naming a field that has no row does not compile.
consteval const SettingRow& RowOf(int Settings::*member) {
    for (const SettingRow& row : kSettingRows) {
        if (row.member == member) {
            return row;
        }
    }
    NoRowForThisField();
    return kSettingRows.front();
}

consteval const SettingRow& RowOf(int CarefulSwitches::*careful) {
    for (const SettingRow& row : kSettingRows) {
        if (row.careful == careful) {
            return row;
        }
    }
    NoRowForThisField();
    return kSettingRows.front();
}

// The row of `key`; null when no row has it.
const SettingRow* FindSettingRow(std::string_view key);

int& FieldOf(const SettingRow& row, Settings& settings);
int ValueOf(const SettingRow& row, const Settings& settings);

// The switches as a run follows them: a switch is 0 or 1, a number below its range is
// its lowest value.
CarefulSwitches Normalised(CarefulSwitches switches);

}  // namespace qs
