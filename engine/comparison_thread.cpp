// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/comparison_thread.h"

#include "engine/run_comparison.h"

namespace qs {

// Runs one comparison on the comparison thread and lets other threads stop, pause or resume it.
// RunComparison does the work; afterwards runActive is cleared under runLock, which the three
// control functions also take, so a late Stop or Pause finds the run over and changes nothing.
RunEnd ComparisonThreadMain(ComparisonContext& ctx) {
    ctx.status.SetStatusBarText(StatusPart::Count, " ");
    ctx.status.SetStatusBarText(StatusPart::State, "Comparing ...");
    const uint32_t start = ctx.clock.TickCount();

    RunComparison(ctx);

    {
        std::lock_guard lock(ctx.flags.runLock);
        ctx.flags.runActive = false;
        ctx.flags.pause.Wake();
        ctx.status.HideStatusWindow();
        ctx.status.SetStatusBarText(StatusPart::State, "Ready");
    }
    // A start of 4294967290 and an end of 10 give 16 ms.
    ctx.stats.durationMs = ctx.clock.TickCount() - start;  // unsigned: a wrap is harmless

    std::lock_guard lock(ctx.flags.runLock);
    return ctx.flags.closeAfterRun || ctx.switches.ExitWhenDone != 0 ? RunEnd::FinishedClose
                                                                     : RunEnd::Finished;
}

void StopComparison(ComparisonContext& ctx) {
    std::lock_guard lock(ctx.flags.runLock);
    // Returning here leaves cancelled untouched in the record of a run that has already ended.
    if (!ctx.flags.runActive) {
        return;
    }
    ctx.flags.runActive = false;
    ctx.stats.cancelled = 1;
    ctx.flags.pause.Resume();  // a paused run must see the stop to finish
}

bool PauseComparison(ComparisonContext& ctx) {
    std::lock_guard lock(ctx.flags.runLock);
    if (!ctx.flags.runActive || ctx.flags.pause.Paused()) {
        return false;
    }
    ctx.flags.pause.Pause();
    return true;
}

bool ResumeComparison(ComparisonContext& ctx) {
    std::lock_guard lock(ctx.flags.runLock);
    // Tests the gate alone, where PauseComparison also needs runActive.
    if (!ctx.flags.pause.Paused()) {
        return false;
    }
    ctx.flags.pause.Resume();
    return true;
}

}  // namespace qs
