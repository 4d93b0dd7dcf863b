// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/comparison_runner.h"

#include <exception>
#include <utility>

namespace qs {

// Starts a session's comparison thread and passes Stop, Pause and Resume on to the functions that
// act on the run flags. Start refuses while runActive is set, joins the previous thread, copies
// the settings, resets the status and sets runActive, all before the new thread exists. That
// thread builds its own context over the copies and calls ComparisonThreadMain, while
// threadRunning_ covers the steps it takes after runActive is cleared.
ComparisonRunner::ComparisonRunner(Session& session, Host& host) : session_(session), host_(host) {}

// Stop comes first: Join alone would wait for the run to end by itself, and a paused one might
// not.
ComparisonRunner::~ComparisonRunner() {
    Stop();
    Join();
}

StartOutcome ComparisonRunner::Start(std::function<void(RunEnd)> finished) {
    RunFlags& flags = session_.flags;
    {
        std::lock_guard lock(flags.runLock);
        if (flags.runActive) {
            return StartOutcome::AlreadyRunning;
        }
    }
    // The previous run's thread has cleared runActive; its copy of the settings may only be
    // replaced once it has ended.
    Join();

    if (session_.store.Count() > 0) {
        session_.store.ResetMessageStore();
    }
    runSettings_ = session_.settings;
    runSwitches_ = session_.switches;
    session_.PublishLiveSettings();
    session_.status.SetSummaryReady(false);
    session_.status.ResetRunTotals();
    session_.status.SetFocusAfterRun(std::nullopt);
    // The status window opens hidden; the run shows it once the inputs are valid.
    session_.status.HideStatusWindow();
    session_.status.SetCaption("Quillstead - Searching ...");
    {
        std::lock_guard lock(flags.runLock);
        flags.mainWindowDisabled = false;
        flags.runActive = true;
        flags.pause.Resume();
    }
    // Set before the thread exists, since the thread clears it: set afterwards, it could overwrite
    // that false and leave Busy true.
    threadRunning_ = true;
    try {
        thread_ = std::thread([this, finished = std::move(finished)] {
            ComparisonContext ctx{
                runSettings_,    runSwitches_,     session_.stats, session_.flags,
                session_.store,  session_.status,  host_,          session_.Files(),
                session_.Time(), session_.observer};
            const RunEnd end = ComparisonThreadMain(ctx);
            // Cleared before the callback, so Busy may already be false while `finished` runs; the
            // next Start still waits for it in Join.
            threadRunning_ = false;
            if (finished) {
                finished(end);
            }
        });
    } catch (const std::exception&) {  // std::system_error or std::bad_alloc
        // No thread will undo these, and a runActive left set would make the next Start return
        // AlreadyRunning.
        threadRunning_ = false;
        session_.status.RestoreWindowIfMinimised();
        flags.SetRunActive(false);
        flags.mainWindowDisabled = false;
        return StartOutcome::NoThread;
    }
    return StartOutcome::Started;
}

void ComparisonRunner::Stop() {
    ComparisonContext ctx = session_.Context(host_);
    StopComparison(ctx);
}

bool ComparisonRunner::Pause() {
    ComparisonContext ctx = session_.Context(host_);
    return PauseComparison(ctx);
}

bool ComparisonRunner::Resume() {
    ComparisonContext ctx = session_.Context(host_);
    return ResumeComparison(ctx);
}

void ComparisonRunner::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ComparisonRunner::Busy() {
    return threadRunning_.load() || session_.flags.IsRunActive();
}

}  // namespace qs
