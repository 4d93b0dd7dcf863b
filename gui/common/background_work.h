// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Runs a piece of work on a thread of its own while the window thread waits in an event
// loop, so that the windows keep painting and a wait window can show. The wait window
// appears through `show`, `showAfterMs` after the start (0: before waiting begins); work
// that ends sooner shows nothing. The caller closes its window once Run returns.
//
// When the system refuses a new thread, the work runs at once on the window thread and
// nothing is shown: the work is still done, only the windows do not paint meanwhile.
// Threads: call on the GUI thread; `work` must not touch widgets unless it ran on the
// window thread (the outcome says where it ran).
#pragma once

#include <functional>
#include <thread>

class QTimer;

namespace qs {

// Starts `body` on a new thread; like std::thread it throws std::system_error when no
// thread can be made. Tests give one that refuses.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// A new std::thread.
std::thread StartThread(std::function<void()> body);

enum class WorkPlace {
    OwnThread,     // the work ran on its own thread behind the event loop
    WindowThread,  // no thread could be made: the work ran here, nothing was shown
};

class BackgroundWork {
  public:
    explicit BackgroundWork(ThreadStarter starter = StartThread);

    WorkPlace Run(const std::function<void()>& work, const std::function<void()>& show,
                  int showAfterMs);

    // For a question asked during Run: a wait window that has not appeared yet waits
    // while the question does, and its delay counts from the answer. Pause returns
    // whether the window was still waiting to appear; only then call Resume.
    bool PauseShowing();
    void ResumeShowing();

  private:
    ThreadStarter starter_;
    QTimer* appear_ = nullptr;  // while Run waits: shows the window when it fires
    int showAfterMs_ = 0;
};

}  // namespace qs
