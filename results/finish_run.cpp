// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/finish_run.h"

#include "results/compare_messages.h"

namespace qs {

// Ends a run: sorts the list if the settings ask for anything but arrival order, then writes the
// log if it is switched on.
bool EndOfRunSorts(const Settings& settings) {
    return settings.SortKey != kSortKeyEventTime || settings.SortDescending != 0;
}

FinishedRun FinishRun(ComparisonContext& ctx, const std::string* commandLine, EndSort sort) {
    FinishedRun done;
    const Settings& settings = ctx.settings;
    if (sort == EndSort::Sort && EndOfRunSorts(settings)) {
        done.sorted = SortMessages(ctx.store, settings);
    }
    // LogPath itself is passed, not a copy: after a fall-back it holds the dump file's path.
    if (settings.WriteLogFile != 0) {
        ReportRequest request;
        request.commandLine = commandLine;
        done.log = WriteComparisonReport(ctx, ctx.settings.LogPath, MessageScope::AllMessages, true,
                                         request);
    }
    return done;
}

}  // namespace qs
