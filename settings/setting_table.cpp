#include "settings/setting_table.h"

#include <array>
#include <string_view>

namespace qs {

namespace {

constexpr SettingRow Flag(const char* key, int Settings::*member, int defaultValue,
                          SettingScope scope, unsigned traits = kNoTraits) {
    return {key, member, nullptr, defaultValue, 0, 1, scope, traits};
}

constexpr SettingRow Number(const char* key, int Settings::*member, int defaultValue, int low,
                            int high, unsigned traits = kNoTraits) {
    return {key, member, nullptr, defaultValue, low, high, SettingScope::Program, traits};
}

constexpr SettingRow Report(const char* key, int ReportFlags::*flag) {
    return {key,
            nullptr,
            flag,
            1,
            0,
            1,
            SettingScope::Program,
            kReportFlag | kListedWithRun | kRunMayChange};
}

constexpr SettingRow Careful(SettingRow row) {
    row.traits |= kCareful;
    return row;
}

constexpr SettingRow WithPath(SettingRow row, const char* pathKey, std::string Settings::*path) {
    row.pathKey = pathKey;
    row.path = path;
    return row;
}

constexpr unsigned kRunSwitch = kListedWithRun | kRunMayChange;
constexpr std::size_t kFirstReportRow = 10;

constexpr std::array kRows = {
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
    Careful(Flag("ReadFromDisk", &Settings::ReadFromDisk, 0, SettingScope::Program, kRunSwitch)),
    Careful(
        Flag("CheckTargetOnly", &Settings::CheckTargetOnly, 0, SettingScope::Program, kRunSwitch)),
    Careful(Number("TimeWindow", &Settings::TimeWindow, 0, 0, kMaxTimeWindow, kRunSwitch)),
    Careful(
        Flag("IgnoreDstShift", &Settings::IgnoreDstShift, 0, SettingScope::Program, kRunSwitch)),
    Careful(
        Flag("IncludeDotNames", &Settings::IncludeDotNames, 0, SettingScope::Program, kRunSwitch)),
    // The number of workers changes how fast a run is, never what it finds.
    Careful(Number("Workers", &Settings::Workers, 0, 0, kMaxWorkers, kRunMayChange)),
    Flag("UseSubDirs", &Settings::UseSubDirs, 1, SettingScope::Session, kRunMayChange),
    Flag("StayOnTop", &Settings::StayOnTop, 0, SettingScope::Session),
};

static_assert(std::string_view(kRows[kFirstReportRow].key) == "CheckFilesDifferent");
static_assert(std::string_view(kRows[kFirstReportRow + 11].key) == "CheckDirNotFound");

}  // namespace

std::span<const SettingRow> SettingRows() {
    return kRows;
}

std::span<const SettingRow> ReportFlagRows() {
    return SettingRows().subspan(kFirstReportRow, 12);
}

const SettingRow* FindSettingRow(const char* key) {
    for (const SettingRow& row : kRows) {
        if (std::string_view(row.key) == key) {
            return &row;
        }
    }
    return nullptr;
}

int& FieldOf(const SettingRow& row, Settings& settings) {
    return row.flag != nullptr ? settings.report.*row.flag : settings.*row.member;
}

int ValueOf(const SettingRow& row, const Settings& settings) {
    return row.flag != nullptr ? settings.report.*row.flag : settings.*row.member;
}

}  // namespace qs
