// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/run/run_events.h"

#include <QCoreApplication>

namespace qs {

namespace {

bool RegisterAll() {
    bool granted = true;
    for (const QEvent::Type type :
         {UM_REFRESH, UM_ANOTHER_INSTANCE, UM_COMPARE_STARTED, UM_COMPARE_PAUSED,
          UM_COMPARE_RESUMED, UM_COMPARE_FINISHED, UM_SORT_AND_LOG, UM_COMPARE_FINISHED_CLOSE}) {
        // Qt returns another number when the wanted one is taken. The call stands left of && so
        // that the remaining types are still registered after a refusal.
        granted = QEvent::registerEventType(type) == type && granted;
    }
    return granted;
}

}  // namespace

bool RegisterRunEvents() {
    // Run once and remembered: registering again would find the numbers taken and report false.
    static const bool granted = RegisterAll();
    return granted;
}

void PostRunEvent(QObject* receiver, QEvent::Type type, int first, int second) {
    // Must come from the heap, as Qt's queue takes ownership and deletes the event.
    QCoreApplication::postEvent(receiver, new RunEvent(type, first, second));
}

std::function<void(RunEnd)> PostRunEnd(QObject* receiver) {
    return [receiver](RunEnd end) {
        PostRunEvent(receiver, end == RunEnd::FinishedClose ? UM_COMPARE_FINISHED_CLOSE
                                                            : UM_COMPARE_FINISHED);
    };
}

}  // namespace qs
