// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The run flags shared by the comparison thread and the windows, with runLock.
// runActive, runPaused and closeAfterRun are written only under runLock, and read under it
// where a decision needs them together; the comparison thread takes the lock for the test
// itself and never across a prompt, a file operation or a call into the windows. The run
// check of a run that is active and not paused takes no lock: every worker makes several
// per entry, and the lock they would share would cost more than the entries. Beside them, the three
// settings a user may change while a run goes on, as atomics the run reads where it decides.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/pause_gate.h"
#include "settings/settings.h"

namespace qs {

// The message limit switch, the message limit and the abbreviations switch: a run takes
// every other setting from a copy made at its start, but these from here, each time it
// decides. The window thread publishes them whenever the settings change (and the runner
// at the start of every run); the comparison thread only reads them.
struct LiveSettings {
    // MaxMessages while UseMessageLimit is on, -MaxMessages while it is off (the encoding
    // of ComparisonStats::messageLimit).
    std::atomic<int> messageLimit{100};
    std::atomic<bool> abbreviations{false};

    void Publish(const Settings& settings) {
        messageLimit.store(settings.UseMessageLimit != 0 ? settings.MaxMessages
                                                         : -settings.MaxMessages);
        abbreviations.store(settings.Abbreviations != 0);
    }
};

struct RunFlags {
    std::mutex runLock;
    std::atomic<bool> runActive{false};  // written under runLock
    bool closeAfterRun = false;          // guarded by runLock
    PauseGate pause;                     // runPaused; written under runLock
    bool listLimited = false;            // written by the comparison thread only
    std::atomic<bool> walkerIdle{true};
    bool mainWindowDisabled = false;
    LiveSettings live;

    // The run check: waits while the run is paused, then tells whether it may go on.
    [[nodiscard]] bool RunCheck() {
        if (runActive.load() && !pause.Paused()) {
            return true;
        }
        std::unique_lock lock(runLock);
        pause.WaitWhilePaused(lock, [this] { return runActive.load(); });
        return runActive;
    }
    // Reads runActive under the lock without waiting at the pause gate.
    [[nodiscard]] bool IsRunActive() const { return runActive.load(); }
    // The run check for work done at pause count `pauses`: waits while paused, then tells
    // whether the run may go on, and in `pausedSince` whether the run was paused since
    // that work began, both under one hold of the lock, so that no pause slips between.
    [[nodiscard]] bool RunCheckSince(unsigned long long pauses, bool& pausedSince) {
        // A pause counts before it holds the gate: an open gate read first and the count
        // read after it tell whether a pause came in between.
        if (runActive.load() && !pause.Paused()) {
            pausedSince = pause.Pauses() != pauses;
            return true;
        }
        std::unique_lock lock(runLock);
        pause.WaitWhilePaused(lock, [this] { return runActive.load(); });
        pausedSince = pause.Pauses() != pauses;
        return runActive;
    }
    // How many times the run was paused so far.
    [[nodiscard]] unsigned long long PauseCount() const { return pause.Pauses(); }
    void SetRunActive(bool active) {
        std::lock_guard lock(runLock);
        runActive = active;
        pause.Wake();
    }
};

}  // namespace qs
