// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the batch file operation tells the user in words and on its progress bar: the
// question before replacing (a folder is merged, and how many files in it are replaced,
// newer or read-only among them), the share of the work done, and the line that says what
// a cancelled batch did and left. Paths are shown in their visible form (visible_name.h).
// Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "actions/action_paths.h"
#include "actions/file_operation.h"

namespace qs {

struct ReplaceQuestion {
    std::string text;
    std::string details;  // one line per destination
};

[[nodiscard]] ReplaceQuestion MakeReplaceQuestion(FileOperation operation,
                                                  const std::vector<ReplaceItem>& destinations);

// The share of the work done, 0 to 1000: by the bytes and entries done of those counted
// before the work began, or by the items handled where that is further on (a move by
// renaming moves a whole folder at once).
[[nodiscard]] int ProgressPerMille(const OperationProgress& progress);

// "Copying was cancelled: 12 files and folders were copied (4,096 bytes); 2 of 5 items
// were left undone, /t/big in part."
[[nodiscard]] std::string CancelledText(ActionKind kind, const OperationProgress& progress);

}  // namespace qs
