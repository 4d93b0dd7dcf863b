// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The window program's private events, numbered as the program's private window messages
// were (0x8001 onwards, inside Qt's user range). RegisterRunEvents reserves the numbers
// with Qt once, so that no other part of the process is handed one of them; it is safe to
// call any number of times. A RunEvent carries the two small numbers some events come with
// (the second instance's 99/99 hand-shake). Posting a RunEvent is safe from any thread;
// the receiver handles it on its own thread.
#pragma once

#include <functional>

#include <QEvent>

#include "engine/comparison_thread.h"

class QObject;

namespace qs {

inline constexpr QEvent::Type UM_REFRESH = QEvent::Type(0x8001);
inline constexpr QEvent::Type UM_ANOTHER_INSTANCE = QEvent::Type(0x800B);
inline constexpr QEvent::Type UM_COMPARE_STARTED = QEvent::Type(0x800C);
inline constexpr QEvent::Type UM_COMPARE_PAUSED = QEvent::Type(0x800D);
inline constexpr QEvent::Type UM_COMPARE_RESUMED = QEvent::Type(0x800E);
inline constexpr QEvent::Type UM_COMPARE_FINISHED = QEvent::Type(0x800F);
inline constexpr QEvent::Type UM_SORT_AND_LOG = QEvent::Type(0x8011);
inline constexpr QEvent::Type UM_COMPARE_FINISHED_CLOSE = QEvent::Type(0x8012);

// Reserves every number above with Qt; true when each was granted as asked.
bool RegisterRunEvents();

class RunEvent : public QEvent {
  public:
    explicit RunEvent(QEvent::Type type, int first = 0, int second = 0)
        : QEvent(type), first_(first), second_(second) {}

    [[nodiscard]] int First() const { return first_; }
    [[nodiscard]] int Second() const { return second_; }

  private:
    int first_;
    int second_;
};

// Posts a RunEvent of `type` to `receiver`; any thread.
void PostRunEvent(QObject* receiver, QEvent::Type type, int first = 0, int second = 0);

// The runner's `finished` callback for a window: posts UM_COMPARE_FINISHED, or
// UM_COMPARE_FINISHED_CLOSE when the program is to close, to `receiver`. The receiver
// must outlive the run (the runner joins its thread before the window goes).
[[nodiscard]] std::function<void(RunEnd)> PostRunEnd(QObject* receiver);

}  // namespace qs
