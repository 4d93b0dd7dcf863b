// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The one configuration record: every persistent option under the name of its INI key,
// the sort state, and beside it the run-time switches that only the command line sets.
// Written only by the thread that owns the windows (or the console front end's main
// thread); the comparison thread reads it while a run is active.
#pragma once

#include <string>
#include <vector>

#include "settings/run_totals.h"

namespace qs {

// Command numbers of the five sort keys' menu items.
inline constexpr int kSortEventTime = 40014;
inline constexpr int kSortFilePath = 40011;
inline constexpr int kSortFileName = 40009;
inline constexpr int kSortFileType = 40010;
inline constexpr int kSortEventType = 40012;

// The largest TimeWindow in seconds (a day) and the most Exclude keys read.
inline constexpr int kMaxTimeWindow = 86400;
// The most entries compared at once (the Workers setting).
inline constexpr int kMaxWorkers = 64;
inline constexpr int kMaxExcludes = 1000;

// The twelve switches whose names begin with Check.
struct ReportFlags {
    int CheckFilesDifferent = 1;
    int CheckFileSize = 1;
    int CheckFileAttributes = 1;
    int CheckFileCreationTime = 1;
    int CheckFileAccessTime = 1;
    int CheckFileModTime = 1;
    int CheckFileNotFound = 1;
    int CheckDirNotFound = 1;
    int CheckDirAttributes = 1;
    int CheckDirCreationTime = 1;
    int CheckDirAccessTime = 1;
    int CheckDirModTime = 1;

    bool operator==(const ReportFlags&) const = default;
};

// The switches for careful users, each off by default under its own key; an INI file
// that lacks a key keeps it off.
struct CarefulSwitches {
    int ReadFromDisk = 0;              // read contents past the page cache
    int CheckTargetOnly = 0;           // report target entries that the source does not hold
    int TimeWindow = 0;                // seconds; times within this are equal (0: exact)
    int IgnoreDstShift = 0;            // times an hour apart (within the window) are equal
    int IncludeDotNames = 0;           // compare names beginning with "." too
    int ReadArchives = 0;              // a Source or Target file that is an archive is a folder
    std::vector<std::string> Exclude;  // Exclude1, Exclude2, ...: names passed over
    // How many workers compare entries ahead of the walk: 0 one per core (up to a cap);
    // the results are the same whatever the number.
    int Workers = 0;
    // Each run of the window program records a baseline into BaselinePath.
    int RecordBaseline = 0;

    bool operator==(const CarefulSwitches&) const = default;
};

struct Settings {
    // Sort state.
    int SortColumn = 1;
    int Sort = kSortEventTime;
    int SortKey = 1;
    int FileSortKey = 2;
    int EventSortKey = 1;
    int SortDescending = 0;

    // Limits.
    int MRULength = 5;
    int MaxMessages = 100;

    // Switches.
    int UseSubDirs = 1;
    int MinimiseToTray = 1;
    ReportFlags report;
    int UseTooltips = 1;
    int WriteLogFile = 0;
    int AppendLog = 0;
    int UseMessageLimit = 1;
    int ConfirmExit = 1;
    int PlaySound = 0;
    int Abbreviations = 0;
    int StayOnTop = 0;
    int ShowMenuAccels = 1;
    // A desktop notification when a run ends while the window is not in front.
    int NotifyWhenDone = 1;

    CarefulSwitches careful;

    // Paths (at most kPathMaxChars characters each).
    std::string LogPath = "quillstead.log";
    std::string IniPath = "quillstead.ini";
    std::string StartDirectory;
    std::string SoundPath;
    // The comparison program's command line ("meld %s %t"); empty: the first usual one
    // that is installed.
    std::string CompareCommand;

    // The sizes of the last complete runs of a few pairs, kept with the session state
    // (Totals1, Totals2, ...), so that a run can tell how far it has come.
    std::vector<RunTotals> runTotals;
    std::string BaselinePath;  // the baseline file RecordBaseline records into

    // Run-time state, never stored: an INI file too large to save was reported.
    bool iniTooLargeReported = false;
};

// Set only by the command line; never stored.
struct RunSwitches {
    int StartOnLaunch = 0;
    int ExitWhenDone = 0;
    int QuietMode = 0;
    int NoSave = 0;
    // With QuietMode: a system error is answered as Skip would answer it (and counted so),
    // instead of ending the run; a folder that cannot be listed is passed over with all
    // below it.
    int SkipOnError = 0;
    // The settings file that stands where "quillstead.ini" in StartDirectory would (the
    // console's --settings=FILE); empty for that usual file.
    std::string SettingsFile;
    // The folder that holds the default settings file, the error file and the dump file in
    // place of StartDirectory (the window program started from the desktop menu); empty for
    // StartDirectory. Relative Source and Target paths still mean StartDirectory.
    std::string SettingsFolder;
};

// `name` in RunSwitches::SettingsFolder, or the bare `name` (a file in StartDirectory)
// when no such folder was given.
[[nodiscard]] std::string InSettingsFolder(const RunSwitches& switches, const std::string& name);

// Gives every field of `settings` its default; StartDirectory becomes `currentDirectory`.
// The run-time switches are separate and untouched.
void ResetSettings(Settings& settings, const std::string& currentDirectory);

}  // namespace qs
