// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/app_options.h"

#include <algorithm>

#include <QGuiApplication>

#include "config/command_line.h"
#include "config/command_text.h"
#include "config/ini_persistence.h"

namespace qs {

// Turns the start-up inputs into one decision and a message count into an exit status. DecideStart
// picks the window state from the load result, lets ParseCommandLine change the caller's settings
// and switches in place, and then copies the outcome. The switches must therefore be read after
// the parse. ProgramArguments and ShiftHeldNow read the arguments and the keyboard.
int ExitCodeFor(int64_t messagesWritten) {
    if (messagesWritten < 0) {
        return 1;
    }
    // No messages give 1, 5 give 6, and 253 or more give 254. The minimum is taken in 64 bits, so
    // the narrowing to int cannot cut off a large count.
    return static_cast<int>(std::min<int64_t>(messagesWritten + 1, kExitCodeLimit));
}

StartDecision DecideStart(const StartInputs& inputs, Settings& settings, RunSwitches& switches,
                          const std::function<void()>& saveProgramSettings) {
    StartDecision decision;
    decision.usedDefaults = inputs.shiftHeld || inputs.loadResult == kLoadedDefaults;
    // A window last closed maximised opens maximised, unless it was asked to start in
    // another state than the normal one.
    decision.show = inputs.loadResult == kLoadedMaximised && inputs.show == ShowCommand::Normal
                        ? ShowCommand::Maximised
                        : inputs.show;

    CommandLineResult given;
    ParseCommandLine(inputs.arguments, settings, switches, given, saveProgramSettings);
    decision.startOnLaunch = switches.StartOnLaunch != 0;
    decision.exitWhenDone = switches.ExitWhenDone != 0;
    decision.quietMode = switches.QuietMode != 0;
    decision.noSave = switches.NoSave != 0;
    decision.sourceText = given.source;
    decision.targetText = given.target;
    decision.filterText = given.filter;
    // The field stays empty when the arguments gave no value, which differs from a given 0, stored
    // as false.
    if (given.useSubDirs) {
        decision.useSubDirs = *given.useSubDirs != 0;
    }
    decision.commandText = JoinArguments(inputs.arguments);
    return decision;
}

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starting at 1 leaves out the program name.
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

bool ShiftHeldNow() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

}  // namespace qs
