// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Applies the program's command line: the arguments the process received, one by one, in
// any order.
//
//   /S:path /T:path /F:filter  texts for the Source, Target and Filter boxes
//   /R  start comparing at once      /X  with /R: close when that comparison ends
//   /Q  no prompts                   /N  store nothing in the INI file during this run
//   /U:Y|N  UseSubDirs               /D:letters  the twelve report flags at once
//   /M:A|R|S|N  log mode             /W:path  LogPath (and logging on unless /M: was given)
//   /A:digits  message limit (only zeros switch it off)
//
// An option counts only at the start of an argument, and its value is the rest of that
// argument: text inside a path never acts as an option. An option is written all upper or
// all lower case; the upper-case form is searched first, the lower-case form only when no
// upper-case occurrence remains after the current one. Of each option the first argument
// with an acceptable value wins. A path value may be wrapped in double quotes, and is cut
// to kPathMaxChars characters.
//
// An argument is an option only in an option's form: /R, /X, /Q or /N alone, or /S:, /T:,
// /F:, /U:, /D:, /M:, /W: or /A: and its value (the letter in either case); an option
// with a value it cannot take counts for nothing. Every other argument that is not blank
// is a plain argument, taken whole: one or two of them fill the Source and then the
// Target that no accepted /S: or /T: gave, so that `quillstead /data /backup` compares
// the two. With more plain arguments than places to fill none is taken.
//
// ParseCommandLine needs no window: it changes `settings` and `switches` directly and
// hands back in `result` what the caller shows: the accepted box texts (the caller puts
// them into the edit fields without adding list entries) and an accepted /U: value (the
// caller sets the Subdirectories toolbar button and menu check). When the arguments held
// anything and NoSave is 0 once every option was applied, `saveProgramSettings` is called
// exactly once (the caller passes SaveProgramSettings; an empty function is not called).
// The command-line text of the report header is formed apart (command_text.h).
//
// Errors: none. A wrong or missing argument makes that occurrence count for nothing and
// every other option still applies; nothing is shown or raised.
// Threads: call it on the thread that owns the settings, before any comparison starts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace qs {

struct CommandLineResult {
    bool held = false;  // an argument held anything besides spaces
    std::optional<std::string> source;
    std::optional<std::string> target;
    std::optional<std::string> filter;
    std::optional<int> useSubDirs;  // 1 or 0, when /U: was accepted
};

// Returns 1 when an argument held anything besides spaces, else 0 (then nothing is changed
// or saved).
int ParseCommandLine(const std::vector<std::string>& arguments, Settings& settings,
                     RunSwitches& switches, CommandLineResult& result,
                     const std::function<void()>& saveProgramSettings);

}  // namespace qs
