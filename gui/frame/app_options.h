// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The start-up decisions of the window program: what the arguments, the Shift key and the
// loaded settings make it do, and the exit code it ends with.
//
// DecideStart runs where start-up applies the command line: after the settings were
// loaded (LoadSettings, which already gave the defaults when Shift was held) and after
// every window exists. It applies the arguments to the settings and switches
// (ParseCommandLine, which calls `saveProgramSettings` once when the arguments held
// anything and NoSave is clear) and returns what the caller does with the windows: the
// box texts to show, the Subdirectories check, whether to open maximised, whether to
// start comparing at once, and the command-line text of the report header.
//
// Errors: none; a wrong argument is ignored as the command line ignores it. Threads: the
// thread that owns the windows, before any comparison starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace qs {

// The exit code of a normal end is messages written + 1, capped here: an exit status has
// 8 bits, and 256 would read as 1 ("no messages").
inline constexpr int kExitCodeLimit = 254;
// A failed start, or a second start while an instance runs.
inline constexpr int kExitStartRefused = 255;

[[nodiscard]] int ExitCodeFor(int64_t messagesWritten);

// How the window is to be shown, as the desktop or the caller asks.
enum class ShowCommand { Normal, Minimised, Maximised };

struct StartInputs {
    std::vector<std::string> arguments;  // after the program name, bytes as received
    bool shiftHeld = false;              // Shift held down at start
    int loadResult = 0;                  // what LoadSettings returned
    ShowCommand show = ShowCommand::Normal;
};

struct StartDecision {
    // The run-time switches as the arguments set them.
    bool startOnLaunch = false;
    bool exitWhenDone = false;
    bool quietMode = false;
    bool noSave = false;
    // Texts for the edit fields of the boxes (no recent entry is added); none keeps the box.
    std::optional<std::string> sourceText;
    std::optional<std::string> targetText;
    std::optional<std::string> filterText;
    // The Subdirectories check and toolbar button, when /U: was accepted.
    std::optional<bool> useSubDirs;
    // The settings are the defaults (Shift held, or no INI file name could be made).
    bool usedDefaults = false;
    ShowCommand show = ShowCommand::Normal;
    // The command line as the report header shows it.
    std::string commandText;
};

StartDecision DecideStart(const StartInputs& inputs, Settings& settings, RunSwitches& switches,
                          const std::function<void()>& saveProgramSettings);

// The arguments after the program name, as bytes (a name need not be valid UTF-8). Give
// it argc and argv after QApplication has taken its own options out of them.
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

// Shift is held down now (the keyboard's state, not the last event's).
[[nodiscard]] bool ShiftHeldNow();

}  // namespace qs
