// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// From the selected messages and the run that made them, the paths a copy, move or delete
// acts on and the messages it refuses, with the question that tells the user about the
// refusals. Each path is rebuilt only from the message's path and that run's `sourcePath`
// and `targetPath`: a message whose path would leave its root (a "..", a path not under the
// run's roots, or a symbolic link on a folder on the way, looked at with lstat) is refused
// like the messages whose kind makes the action meaningless. Paths are bytes throughout.
// Reads the file system only; any thread.
#pragma once

#include <string>
#include <vector>

#include "actions/root_check.h"
#include "engine/comparison_stats.h"
#include "engine/message_record.h"
#include "platform/file_system.h"

namespace qs {

enum class ActionKind { Copy, Move, Delete };

// The qualifying paths, in list order (`to` stays empty for a delete, otherwise one
// destination per source), and the refused messages as "\r\n\r\n<path>\r\n<message>" each,
// followed by "\r\n" and the reason ("A folder on the way is a link.").
struct ActionPaths {
    std::vector<std::string> from;
    std::vector<std::string> to;
    std::string refusals;
};

// The roots of the run: the compared folders, or for two files the folders holding them.
[[nodiscard]] ActionRoots RootsOfRun(const ComparisonStats& run);

// The source side of a message's path (which names the target): the same place under the
// run's source root, both roots taken as RootsOfRun gives them, so that a Source typed with
// or without a final "/" makes no difference. For a comparison of two files, the source
// file. Nothing when the path does not lie under the target root.
[[nodiscard]] std::string SourcePathOf(const std::string& path, const ComparisonStats& run);

[[nodiscard]] ActionPaths CollectActionPaths(FileSystem& fs,
                                             const std::vector<const MessageRecord*>& selected,
                                             const ComparisonStats& run, ActionKind kind,
                                             bool fromSource);

// The question asked when some messages were refused: its caption, text, details and
// buttons (Yes, No and Details when some qualified; OK and Details when none did).
struct RefusalQuestion {
    std::string caption;
    std::string text;
    std::string details;
    int buttons = 0;
};

[[nodiscard]] RefusalQuestion MakeRefusalQuestion(ActionKind kind, const ActionPaths& paths);

// Whether the answer to the refusal question lets the action go on (No, or a dialog
// closed without a button, stops it).
[[nodiscard]] bool AnswerGoesOn(int answer);

}  // namespace qs
