// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The end of a comparison run on the thread that owns the list, the same in the console and
// the window program: the list is sorted unless its order is the arrival order (event time
// ascending), then the log is written when WriteLogFile is on, with the dump and error-file
// fall-backs of the report writer. Call it after the comparison thread has ended, before
// anything else reads or changes the list.
#pragma once

#include <string>

#include "engine/comparison_context.h"
#include "results/comparison_report.h"

namespace qs {

struct FinishedRun {
    bool sorted = false;  // the list's order was changed
    // NothingToWrite when WriteLogFile is off; else where the log went, or Failed.
    ReportOutcome log = ReportOutcome::NothingToWrite;
};

// Whether FinishRun sorts, or the caller has sorted already (the window program sorts on a
// sort thread behind its wait window, so that its window keeps painting).
enum class EndSort { Sort, AlreadySorted };

// `commandLine` is the text shown in the report header, or null.
FinishedRun FinishRun(ComparisonContext& ctx, const std::string* commandLine,
                      EndSort sort = EndSort::Sort);

// Whether the end of a run sorts: unless the order is event time ascending, the order in
// which messages arrive.
[[nodiscard]] bool EndOfRunSorts(const Settings& settings);

}  // namespace qs
