// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/end_of_run.h"

#include "engine/add_message.h"

namespace qs {

// Chooses a single status text by precedence: written messages outrank a cancellation, which
// outranks a plain count, so a run stopped after 3 messages reports those messages and not the
// cancellation.
void EndOfRun(ComparisonContext& ctx) {
    ComparisonStats& stats = ctx.stats;
    bool cancelled = false;
    {
        // Stop from the window thread writes cancelled under runLock.
        std::lock_guard lock(ctx.flags.runLock);
        cancelled = stats.cancelled != 0;
    }
    stats.summaryReady = 1;
    ctx.status.SetSummaryReady(true);
    if (stats.messagesWritten > 0) {
        if (ctx.flags.listLimited) {
            ShowListLimited(ctx);
        } else {
            ShowMessageCount(ctx);
        }
    } else if (cancelled) {
        ctx.status.SetStatusBarText(StatusPart::Count, "Comparison Cancelled");
    } else if (stats.sourceDirsFound + stats.sourceFilesFound > 0) {
        ShowMessageCount(ctx);
    } else {
        // Neither folders nor files were found; a filter such as *.txt gets the second text, since
        // entries with other names may exist.
        ctx.status.SetStatusBarText(StatusPart::Count, stats.filter == "*.*"
                                                           ? "No Files In Source Directory"
                                                           : "No Matching Source Files");
    }
    // Cleared last, so that the calls above still run with the not-found counters intact.
    if (!stats.report.CheckDirNotFound) {
        stats.targetDirsNotFound = 0;
    }
    if (!stats.report.CheckFileNotFound) {
        stats.targetFilesNotFound = 0;
    }
}

}  // namespace qs
