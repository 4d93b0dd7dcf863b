// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// "Compare With...": which messages can be opened in a comparison program, with which two
// paths, and the usual programs tried when the settings name none (`CompareCommand`
// empty), and the program with its arguments or the words that tell the user why there is
// none. The command itself is split by platform/command_words.h. Reads the file system
// only (to find the program on the PATH); any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/comparison_stats.h"
#include "engine/message_record.h"
#include "platform/error_codes.h"

namespace qs {

// The usual comparison programs, tried in this order when no command is set.
struct UsualCompareProgram {
    const char* program;
    const char* command;
};
inline constexpr UsualCompareProgram kUsualComparePrograms[] = {
    {"meld", "meld %s %t"},
    {"kdiff3", "kdiff3 %s %t"},
    {"kompare", "kompare %s %t"},
    {"diffuse", "diffuse %s %t"},
};
[[nodiscard]] std::span<const UsualCompareProgram> UsualComparePrograms();

// Whether a message with these EventFlags has an entry on both sides (a difference between
// two entries that both exist).
[[nodiscard]] bool HasBothEntries(uint32_t eventFlags);

// The source and target of a message that has both, a folder's without its final "/";
// false for an error, a missing entry on either side, or a path outside the run's roots.
[[nodiscard]] bool ComparePairOf(const MessageRecord& record, const ComparisonStats& run,
                                 std::string& source, std::string& target);

enum class CompareLaunchOutcome { Ready, NoneInstalled, BadCommand, ProgramNotFound };

// What to start for a pair: the program's path and its arguments when Ready; otherwise
// the text that tells the user why nothing starts.
struct CompareLaunch {
    CompareLaunchOutcome outcome = CompareLaunchOutcome::NoneInstalled;
    std::string program;
    std::vector<std::string> arguments;
    std::string text;
};

// `command` as the settings hold it; `searchPath` a PATH value to find the program in.
[[nodiscard]] CompareLaunch PlanCompareLaunch(const std::string& command, const std::string& source,
                                              const std::string& target,
                                              const std::string& searchPath);

// What the user is told when the program could not be started.
[[nodiscard]] std::string CompareStartFailedText(const std::string& program, ErrorCode code);

}  // namespace qs
