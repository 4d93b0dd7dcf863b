// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A gate that a worker thread passes at each of its run checks: while the gate is
// paused, the worker waits at its next check until Resume or Stop. The worker is never
// suspended while it holds a lock, because it waits only inside its own check. The state is
// written under the guarding mutex and may also be read without it (a check that finds
// the gate open need not take the mutex).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qs {

class PauseGate {
  public:
    // Both must be called with `lock` (the guarding mutex) held by the caller.
    void Pause() {
        // Counted before the gate closes: a check that finds it open and reads the count
        // after that sees every pause that came in between.
        pauses_.fetch_add(1);
        paused_.store(true);
    }
    void Resume() {
        paused_.store(false);
        wake_.notify_all();
    }
    // Either may be read without the mutex.
    [[nodiscard]] bool Paused() const { return paused_.load(); }
    // How many times the gate was paused, so that work done before a pause can be told
    // from work done after it.
    [[nodiscard]] unsigned long long Pauses() const { return pauses_.load(); }

    // Waits while paused and `keepWaiting` returns true; `lock` holds the guarding mutex.
    template <typename Predicate>
    void WaitWhilePaused(std::unique_lock<std::mutex>& lock, Predicate keepWaiting) {
        wake_.wait(lock, [&] { return !paused_.load() || !keepWaiting(); });
    }
    // Wakes a waiting worker so that it re-reads the run state (used by Stop).
    void Wake() { wake_.notify_all(); }

  private:
    std::atomic<bool> paused_{false};
    std::atomic<unsigned long long> pauses_{0};
    std::condition_variable wake_;
};

}  // namespace qs
