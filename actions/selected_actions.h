// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The list's copy, move and delete commands: from the selected messages and the run that
// made them, the paths to act on and the refusals; the refusal question asked through
// `ask`; then the batch (file_operation.h) on the run's own roots. The messages, the store
// and the statistics are left as they are, even after files were moved or deleted. On the
// thread that owns the prompts (the UI decides where the batch itself runs).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "actions/file_operation.h"
#include "engine/comparison_stats.h"
#include "engine/message_record.h"

namespace qs {

// Asks a question: text, details, buttons, caption; returns the button pressed.
using AskPrompt = std::function<int(const std::string& text, const std::string& details,
                                    int buttons, const std::string& caption)>;

enum class ActionOutcome {
    NothingToDo,  // no message qualified
    Stopped,      // the user answered No to the refusal question
    Done,         // the batch ran and every item succeeded
    Incomplete,   // the batch ran, and something failed, was left out or cancelled
};

ActionOutcome DeleteSelected(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
                             const ComparisonStats& run, bool fromSource, const AskPrompt& ask,
                             FileOperationUi& ui);

ActionOutcome CopyOrMoveSelected(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
                                 const ComparisonStats& run, FileOperation operation,
                                 bool fromSource, const AskPrompt& ask, FileOperationUi& ui);

}  // namespace qs
