// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/compare_command.h"

#include "actions/action_paths.h"
#include "engine/event_flags.h"
#include "platform/command_words.h"
#include "platform/detached_process.h"
#include "platform/visible_name.h"

namespace qs {

// Finds the two paths a message can be compared by and plans the command line for them, without
// starting anything. ComparePairOf supplies the pair, PlanCompareLaunch turns it and a command
// into a program with arguments or a text for the user, and CompareStartFailedText words a failed
// start. Commands and program names pass through Shown before they enter a message.
std::span<const UsualCompareProgram> UsualComparePrograms() {
    return kUsualComparePrograms;
}

bool HasBothEntries(uint32_t eventFlags) {
    return (eventFlags & (EF_ERROR_OR_NOT_FOUND_GROUP | EF_SOURCE_NOT_FOUND_GROUP)) == 0;
}

bool ComparePairOf(const MessageRecord& record, const ComparisonStats& run, std::string& source,
                   std::string& target) {
    if (!HasBothEntries(record.eventFlags)) {
        return false;
    }
    target = record.path;
    // The size test keeps a lone "/" from becoming an empty path.
    if (target.size() > 1 && target.back() == '/') {
        target.pop_back();
    }
    source = SourcePathOf(target, run);
    if (source.size() > 1 && source.back() == '/') {
        source.pop_back();
    }
    // SourcePathOf gives nothing for a path outside the target root. `target` is already set by
    // then, so the outputs count only when this returns true.
    return !source.empty();
}

namespace {

std::string Shown(const std::string& text) {
    return VisibleName(text, VisibleFor::Screen);
}

}  // namespace

CompareLaunch PlanCompareLaunch(const std::string& command, const std::string& source,
                                const std::string& target, const std::string& searchPath) {
    CompareLaunch launch;
    std::string chosen = command;
    // A command of nothing but spaces and tabs counts as not set.
    if (chosen.find_first_not_of(" \t") == std::string::npos) {
        chosen.clear();
        for (const UsualCompareProgram& usual : UsualComparePrograms()) {
            // The first program found wins; its command then takes the same steps as one from the
            // settings.
            if (!FindProgram(usual.program, searchPath).empty()) {
                chosen = usual.command;
                break;
            }
        }
        if (chosen.empty()) {
            launch.outcome = CompareLaunchOutcome::NoneInstalled;
            launch.text =
                "No comparison program was found.\r\nInstall meld, kdiff3, kompare or diffuse, "
                "or name the program to use on the Files page of Options > Settings.";
            return launch;
        }
    }
    CommandWords words = CommandWithPaths(chosen, source, target);
    if (!words.ok) {
        launch.outcome = CompareLaunchOutcome::BadCommand;
        launch.text = "The comparison program's command cannot be used:\r\n" + Shown(chosen) +
                      "\r\n" + words.problem;
        return launch;
    }
    // front() here and begin() + 1 below rely on `ok` meaning at least one word.
    launch.program = FindProgram(words.words.front(), searchPath);
    if (launch.program.empty()) {
        launch.outcome = CompareLaunchOutcome::ProgramNotFound;
        launch.text = "The comparison program was not found:\r\n" + Shown(words.words.front()) +
                      "\r\nName one that is installed on the Files page of Options > Settings.";
        return launch;
    }
    launch.outcome = CompareLaunchOutcome::Ready;
    // The words "meld", "/s/a" and "/t/a" leave the last two as arguments.
    launch.arguments.assign(words.words.begin() + 1, words.words.end());
    return launch;
}

std::string CompareStartFailedText(const std::string& program, ErrorCode code) {
    std::string reason;
    if (!SystemErrorText(code, reason)) {
        reason = "Error " + std::to_string(code) + ".";
    }
    // Line breaks at the end of the reason are dropped, so the message does not close with empty
    // lines.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
        reason.pop_back();
    }
    return "Unable to start the comparison program\r\n" + Shown(program) + "\r\n" + reason;
}

}  // namespace qs
