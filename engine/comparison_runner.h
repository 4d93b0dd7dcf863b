// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Owns the comparison thread of a session: starts one run at a time, stops, pauses and
// resumes it, and joins the thread; nobody else holds the thread. The destructor stops a
// run that is still going and joins its thread, so the session outlives every run.
//
// Threads: every member is called on the thread that owns the session (the window thread,
// or the console's main thread). Start resets the message store there, before the run
// begins, and hands the comparison thread a copy of the settings and switches as they are
// at that moment (the three live settings are read from the run flags as the run goes). The
// `finished` callback runs on the comparison thread, as its very last act, after runActive
// was cleared and the record of the run completed; a window posts an event from it and must
// not touch the session there.
//
// Errors: nothing is thrown; Start says why no run was started.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "engine/comparison_thread.h"
#include "engine/host.h"
#include "engine/session.h"
#include "settings/settings.h"

namespace qs {

enum class StartOutcome {
    Started,
    AlreadyRunning,  // one run at a time; the running one is left alone
    NoThread,        // the thread could not be started; nothing changed but the cleared list
};

class ComparisonRunner {
  public:
    ComparisonRunner(Session& session, Host& host);
    ~ComparisonRunner();
    ComparisonRunner(const ComparisonRunner&) = delete;
    ComparisonRunner& operator=(const ComparisonRunner&) = delete;

    // Clears the previous messages and the status texts of the last run, sets runActive
    // (clearing runPaused and mainWindowDisabled) and starts the comparison thread.
    [[nodiscard]] StartOutcome Start(std::function<void(RunEnd)> finished = {});

    // Stop from the status window: after the user confirmed, clears runActive, sets
    // cancelled and resumes a paused run.
    void Stop();
    // Pause and Resume through the pause gate; false when nothing changed.
    bool Pause();
    bool Resume();

    // Waits until the comparison thread has ended (at once when none runs).
    void Join();
    // A run is active, or its thread has not finished its last steps yet.
    [[nodiscard]] bool Busy();

  private:
    Session& session_;
    Host& host_;
    // What the running comparison reads instead of the session's own settings.
    Settings runSettings_;
    RunSwitches runSwitches_;
    std::thread thread_;
    std::atomic<bool> threadRunning_{false};
};

}  // namespace qs
