#include "engine/comparison_thread.h"

#include <exception>
#include <utility>

#include "engine/run_comparison.h"

namespace qs {
namespace {

constexpr int kStatePart = 0;
constexpr int kCountPart = 1;

}  // namespace

RunEnd ComparisonThreadMain(ComparisonContext& ctx) {
    if (ctx.store.Count() > 0) {
        ctx.store.ResetMessageStore();
    }
    ctx.status.SetStatusBarText(kCountPart, " ");
    ctx.status.SetStatusBarText(kStatePart, "Comparing ...");
    const uint32_t start = ctx.clock.TickCount();
    // Relative paths are resolved against the start-up directory. When it cannot be made
    // current, the path checks report the paths that cannot be found.
    if (!ctx.settings.StartDirectory.empty()) {
        ctx.fs.SetCurrentDirectory(ctx.settings.StartDirectory);
    }

    RunComparison(ctx);

    {
        std::lock_guard lock(ctx.flags.runLock);
        ctx.flags.runActive = false;
        ctx.flags.pause.Wake();
        ctx.status.HideStatusWindow();
        ctx.status.SetStatusBarText(kStatePart, "Ready");
    }
    ctx.stats.durationMs = ctx.clock.TickCount() - start;  // unsigned: a wrap is harmless

    std::lock_guard lock(ctx.flags.runLock);
    return ctx.flags.closeAfterRun || ctx.switches.ExitWhenDone != 0 ? RunEnd::FinishedClose
                                                                     : RunEnd::Finished;
}

bool StartComparison(ComparisonContext& ctx, std::thread& thread,
                     std::function<void(RunEnd)> finished) {
    {
        std::lock_guard lock(ctx.flags.runLock);
        if (ctx.flags.runActive) {
            return false;  // one run at a time; the running one is left alone
        }
        ctx.flags.mainWindowDisabled = false;
        ctx.flags.runActive = true;
        ctx.flags.pause.Resume();
    }
    // The status window opens hidden; the run shows it once the inputs are valid.
    ctx.status.HideStatusWindow();
    ctx.status.SetCaption("Quillstead - Searching ...");
    if (thread.joinable()) {
        thread.join();  // the previous run's thread, which has cleared runActive
    }
    try {
        thread = std::thread([&ctx, finished = std::move(finished)] {
            const RunEnd end = ComparisonThreadMain(ctx);
            if (finished) {
                finished(end);
            }
        });
    } catch (const std::exception&) {  // std::system_error or std::bad_alloc
        if (ctx.host.WindowMinimised()) {
            ctx.host.RestoreMainWindow();
        }
        ctx.flags.SetRunActive(false);
        ctx.flags.mainWindowDisabled = false;
        return false;
    }
    return true;
}

void StopComparison(ComparisonContext& ctx) {
    std::lock_guard lock(ctx.flags.runLock);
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
    if (!ctx.flags.pause.Paused()) {
        return false;
    }
    ctx.flags.pause.Resume();
    return true;
}

}  // namespace qs
