// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "settings/settings.h"

#include <set>
#include <string>

#include "settings/setting_table.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// A record whose every field differs from its default, so that a field ResetSettings
// forgets shows up.
Settings Scrambled() {
    Settings s;
    s.SortColumn = 0;
    s.Sort = kSortFileName;
    s.SortKey = 3;
    s.FileSortKey = 4;
    s.EventSortKey = 5;
    s.SortDescending = 1;
    s.MRULength = 17;
    s.MaxMessages = 9999;
    s.UseSubDirs = 0;
    s.MinimiseToTray = 0;
    // Twelve positional zeros, one for each of the twelve report flags that the test expects to be
    // 1 again.
    s.report = ReportFlags{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.UseTooltips = 0;
    s.WriteLogFile = 1;
    s.AppendLog = 1;
    s.UseMessageLimit = 0;
    s.ConfirmExit = 0;
    s.PlaySound = 1;
    s.Abbreviations = 1;
    s.StayOnTop = 1;
    s.ShowMenuAccels = 0;
    s.LogPath = "other.log";
    s.IniPath = "/elsewhere/other.ini";
    s.StartDirectory = "/old/start";
    s.SoundPath = "/usr/share/sounds/done.wav";
    return s;
}

TEST(ResetSettings, GivesEveryFieldItsDefault) {
    Settings s = Scrambled();
    // The directory has a space in it, and must arrive in StartDirectory unchanged.
    ResetSettings(s, "/home/user/work dir");

    EXPECT_EQ(s.SortColumn, 1);
    EXPECT_EQ(s.Sort, 40014);
    EXPECT_EQ(s.SortKey, 1);
    EXPECT_EQ(s.FileSortKey, 2);
    EXPECT_EQ(s.EventSortKey, 1);
    EXPECT_EQ(s.SortDescending, 0);
    EXPECT_EQ(s.MRULength, 5);
    EXPECT_EQ(s.MaxMessages, 100);
    EXPECT_EQ(s.UseSubDirs, 1);
    EXPECT_EQ(s.MinimiseToTray, 1);
    EXPECT_EQ(s.report.CheckFilesDifferent, 1);
    EXPECT_EQ(s.report.CheckFileSize, 1);
    EXPECT_EQ(s.report.CheckFileAttributes, 1);
    EXPECT_EQ(s.report.CheckFileCreationTime, 1);
    EXPECT_EQ(s.report.CheckFileAccessTime, 1);
    EXPECT_EQ(s.report.CheckFileModTime, 1);
    EXPECT_EQ(s.report.CheckFileNotFound, 1);
    EXPECT_EQ(s.report.CheckDirNotFound, 1);
    EXPECT_EQ(s.report.CheckDirAttributes, 1);
    EXPECT_EQ(s.report.CheckDirCreationTime, 1);
    EXPECT_EQ(s.report.CheckDirAccessTime, 1);
    EXPECT_EQ(s.report.CheckDirModTime, 1);
    EXPECT_EQ(s.UseTooltips, 1);
    EXPECT_EQ(s.WriteLogFile, 0);
    EXPECT_EQ(s.AppendLog, 0);
    EXPECT_EQ(s.UseMessageLimit, 1);
    EXPECT_EQ(s.ConfirmExit, 1);
    EXPECT_EQ(s.PlaySound, 0);
    EXPECT_EQ(s.Abbreviations, 0);
    EXPECT_EQ(s.StayOnTop, 0);
    EXPECT_EQ(s.ShowMenuAccels, 1);
    // The log and settings paths come back as bare file names; the start directory passed in is
    // not put in front of them.
    EXPECT_EQ(s.LogPath, "quillstead.log");
    EXPECT_EQ(s.IniPath, "quillstead.ini");
    EXPECT_EQ(s.SoundPath, "");
    // The one expected value that comes from the caller and is not a fixed default.
    EXPECT_EQ(s.StartDirectory, "/home/user/work dir");
}

// Each row reaches a field of its own and starts at the record's own default, so that a
// copied row or a default given in one place only shows up.
TEST(SettingTable, EachRowOwnsOneFieldAndItsDefault) {
    const Settings fresh;
    std::set<std::string> keys;
    Settings marked;
    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE(keys.insert(row.key).second);
        EXPECT_EQ(ValueOf(row, fresh), row.defaultValue);
        EXPECT_LE(row.low, row.defaultValue);
        EXPECT_GE(row.high, row.defaultValue);
        EXPECT_EQ(ValueOf(row, marked), row.defaultValue) << "another row wrote this field";
        FieldOf(row, marked) = row.defaultValue + 1000;
    }
    const ReportFlags untouched;
    int reportRows = 0;
    for (const SettingRow& row : ReportFlagRows()) {
        EXPECT_TRUE(row.Is(kReportFlag)) << row.key;
        EXPECT_NE(marked.report.*row.flag, untouched.*row.flag) << row.key;
        ++reportRows;
    }
    EXPECT_EQ(reportRows, 12);
    EXPECT_EQ(RowOf(&Settings::MaxMessages).high, 9999);
    EXPECT_EQ(FindSettingRow("NoSuchKey"), nullptr);
}

// A run follows a switch as on or off and a number no lower than its range, whatever an
// edited record holds; the patterns pass unchanged.
TEST(SettingTable, TheRunFollowsNormalisedSwitches) {
    CarefulSwitches given;
    given.ReadFromDisk = 2;
    given.CheckTargetOnly = -1;
    given.TimeWindow = -5;
    given.IgnoreDstShift = 0;
    given.IncludeDotNames = 7;
    given.Exclude = {"*.o", " spaced "};
    given.Workers = -3;
    CarefulSwitches expected;
    expected.ReadFromDisk = 1;
    expected.CheckTargetOnly = 1;
    expected.IncludeDotNames = 1;
    expected.Exclude = given.Exclude;
    EXPECT_EQ(Normalised(given), expected);

    given = CarefulSwitches{};
    given.TimeWindow = 90;
    given.Workers = 4;
    EXPECT_EQ(Normalised(given), given);
}

}  // namespace
}  // namespace qs
