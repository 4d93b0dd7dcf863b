// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A gate that a worker thread passes at each of its run checks: while the gate is
// paused, the worker waits at its next check until Resume or Stop. The worker is never
// suspended while it holds a lock, because it waits only inside its own check.
#pragma once

#include <condition_variable>
#include <mutex>

namespace qs {

class PauseGate {
  public:
    // Both must be called with `lock` (the guarding mutex) held by the caller.
    void Pause() {
        paused_ = true;
        ++pauses_;
    }
    void Resume() {
        paused_ = false;
        wake_.notify_all();
    }
    [[nodiscard]] bool Paused() const { return paused_; }
    // How many times the gate was paused, so that work done before a pause can be told
    // from work done after it.
    [[nodiscard]] unsigned long long Pauses() const { return pauses_; }

    // Waits while paused and `keepWaiting` returns true; `lock` holds the guarding mutex.
    template <typename Predicate>
    void WaitWhilePaused(std::unique_lock<std::mutex>& lock, Predicate keepWaiting) {
        wake_.wait(lock, [&] { return !paused_ || !keepWaiting(); });
    }
    // Wakes a waiting worker so that it re-reads the run state (used by Stop).
    void Wake() { wake_.notify_all(); }

  private:
    bool paused_ = false;
    unsigned long long pauses_ = 0;
    std::condition_variable wake_;
};

}  // namespace qs
