// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The settings, the three recent lists and the main window's size in the INI file,
// section "Config". The default INI file is "quillstead.ini" in StartDirectory, or the file
// that RunSwitches::SettingsFile names; its key IniPath may name another file (the active
// one), which then holds everything else.
//
// LoadSettings runs once at start-up, after ResetSettings: each key that holds a valid
// value overrides its field, every other field keeps its default. The two writers
// (SaveProgramSettings, SaveSessionState) each read their target file once, set all their
// keys and replace the file once, atomically: after a crash or a full disk the file holds
// its old text or the new one, never a mix. Lines, comments, sections and keys the writers
// do not own are kept. A target file that exists but cannot be read, or is longer than a
// profile file is read (kProfileFileMaxBytes), or is not the user's own (another user owns
// it, or others may write it), is not written over (the second is said once per run in the
// error file, the third at every save). When IniPath is back at the default name,
// SaveProgramSettings points a pointer in the default file that the next start would
// follow back at the default file. Each replacement also removes the temporary files that
// earlier replacements of the same file left when they were killed (FileSystem::ReplaceFile).
//
// Errors: nothing is thrown. Problems the user did not ask about go to the error file
// (WriteErrorEntry); notices go through the host's ShowPrompt (main window, OK, no
// caption) unless QuietMode is set. All routines run on the thread that owns the windows.
// A relative file name is resolved against StartDirectory by the session's file system;
// the process's current directory is left as it is.
//
// The recent lists are handed in as an MruBoxes of the Source, Target and Filter boxes;
// "selecting" an entry makes it the box's text.
#pragma once

#include <string>

#include "config/settings_window.h"
#include "engine/comparison_context.h"
#include "platform/file_system.h"
#include "settings/mru_list.h"
#include "settings/settings.h"

namespace qs {

inline constexpr const char* kDefaultIniName = "quillstead.ini";
inline constexpr const char* kIniSection = "Config";

// The name of the default INI file: kDefaultIniName (in the settings folder when there is
// one), or the file the run was given.
inline std::string DefaultIniName(const RunSwitches& switches) {
    return switches.SettingsFile.empty() ? InSettingsFolder(switches, kDefaultIniName)
                                         : switches.SettingsFile;
}

// LoadSettings results.
inline constexpr int kLoadedMaximised = 3;
inline constexpr int kLoadedNormal = 1;
inline constexpr int kLoadedDefaults = 0;

struct MruBoxes {
    PathBox& source;
    PathBox& target;
    PathBox& filter;
};

// Reads the INI file into ctx.settings, the boxes and the window. Returns
// kLoadedMaximised, kLoadedNormal, or kLoadedDefaults when Shift was held or the default
// file's full path could not be made (then UseDefaultSettings has run).
//
// A settings file (the default one, or the one its IniPath names) that another user owns,
// or that others may write, is not read, since its values (a log path, a pointer) would
// steer the run to files of the user's: everything gets its default (but for IniPath when
// the default file is the user's own and only the file it names is not), kLoadedDefaults is
// returned and `notice` receives the one sentence that tells the user, which the caller
// shows once the command line says whether to ask nothing (a prompt in the window, a line
// on standard error in the console). `notice` is left as it is otherwise. A LogPath
// holding a control character is not taken (an error-file entry says so). `readFrom`
// (when given) receives the full path of the file the settings came from, or stays empty
// when no file was read (none there, or refused).
int LoadSettings(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes,
                 std::string* notice = nullptr, std::string* readFrom = nullptr);

// Resets the settings (keeping StartDirectory), gives the boxes their default entries,
// resets the window's menu checks and size, and shows "Using default settings." unless
// quiet. Returns kLoadedDefaults.
int UseDefaultSettings(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes);

// The roots of the first two mounted optical discs: returns how many were found (0, 1 or
// 2) and fills that many of `first` and `second`; the others are left untouched.
int FindCdRomDrives(FileSystem& fs, std::string& first, std::string& second);

// Writes the program options into the active INI file (and the IniPath pointer into the
// default one). Nothing is written when NoSave is set or Shift is held ("Settings not
// saved."). When no file name can be made, or a file cannot be read or replaced (a full
// disk), the loss is reported: a notice unless quiet, an error-file entry, and the same in
// one line in `problem` (for a caller without windows; left as it is otherwise). Returns
// true when the file was replaced.
bool SaveProgramSettings(ComparisonContext& ctx, SettingsWindow& window,
                         std::string* problem = nullptr);

// Writes the recent lists, UseSubDirs, StayOnTop, Sort and the window size (when there is
// a window that is not minimised) into the active INI file, like SaveProgramSettings
// ("The application state has not been saved." for NoSave or Shift). Returns true when
// the file was replaced.
bool SaveSessionState(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes,
                      std::string* problem = nullptr);

}  // namespace qs
