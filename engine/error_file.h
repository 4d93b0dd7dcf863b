// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The error file "qs_error.txt": a time-stamped, append-only record of problems met
// without asking the user. Called from the window thread and the comparison thread; takes
// no lock (a second writer at the same moment waits a few seconds for the file, then fails
// to open it and is offered Retry).
#pragma once

#include <string>

#include "engine/comparison_context.h"

namespace qs {

inline constexpr const char* kErrorFileName = "qs_error.txt";

// Appends CRLF, the date text, CRLF, text, detail (both in their visible form,
// platform/visible_name.h, as the names they quote may hold a line break or a terminal
// control): the whole entry or, when the write fails part-way (a full disk), nothing, the
// file cut back to its old end. When the file
// cannot be opened, positioned or written, PromptSystemError offers Retry (not in quiet
// mode); any other answer drops the entry. Another user's symbolic link where the file
// goes is such a file (LinkOwner::OwnOnly): the folder may be one that others write to.
void WriteErrorEntry(ComparisonContext& ctx, const std::string& text, const std::string& detail);

}  // namespace qs
