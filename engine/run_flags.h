// The run flags shared by the comparison thread and the windows, with runLock.
// runActive, runPaused and closeAfterRun are read and written only under runLock; the
// comparison thread takes the lock for the test itself and never across a prompt, a file
// operation or a call into the windows.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/pause_gate.h"

namespace qs {

struct RunFlags {
    std::mutex runLock;
    bool runActive = false;      // guarded by runLock
    bool closeAfterRun = false;  // guarded by runLock
    PauseGate pause;             // runPaused; guarded by runLock
    bool listLimited = false;    // written by the comparison thread only
    std::atomic<bool> walkerIdle{true};
    bool mainWindowDisabled = false;

    // The run check: waits while the run is paused, then tells whether it may go on.
    [[nodiscard]] bool RunCheck() {
        std::unique_lock lock(runLock);
        pause.WaitWhilePaused(lock, [this] { return runActive; });
        return runActive;
    }
    // Reads runActive under the lock without waiting at the pause gate.
    [[nodiscard]] bool IsRunActive() {
        std::lock_guard lock(runLock);
        return runActive;
    }
    void SetRunActive(bool active) {
        std::lock_guard lock(runLock);
        runActive = active;
        pause.Wake();
    }
};

}  // namespace qs
