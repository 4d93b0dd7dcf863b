// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The signals that end the program, raised in this process: each reaches the event loop as
// endRequested with its number, also when it came before the loop ran; a second watch
// takes nothing over; and once the watch is gone the default actions are back.
#include <QSignalSpy>
#include <QtTest>
#include <csignal>

#include "gui/frame/end_signals.h"

namespace qs::test {

namespace {

bool HasDefaultAction(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}

}  // namespace

class FrameEndSignalsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void eachSignalReachesTheLoop();
    void oneWatchAtATimeAndDefaultsComeBack();
};

void FrameEndSignalsTest::eachSignalReachesTheLoop() {
    EndSignals watch;
    QVERIFY(watch.Watching());
    QSignalSpy ends(&watch, &EndSignals::endRequested);
    // Raised before the loop runs again: they wait in the pipe, in order.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        QCOMPARE(std::raise(signal), 0);
    }
    QTRY_COMPARE(ends.count(), 3);
    QCOMPARE(ends.at(0).at(0).toInt(), SIGTERM);
    QCOMPARE(ends.at(1).at(0).toInt(), SIGHUP);
    QCOMPARE(ends.at(2).at(0).toInt(), SIGINT);
}

void FrameEndSignalsTest::oneWatchAtATimeAndDefaultsComeBack() {
    {
        EndSignals first;
        QVERIFY(first.Watching());
        QVERIFY(!HasDefaultAction(SIGTERM));
        {
            EndSignals second;
            QVERIFY(!second.Watching());
        }
        // The second one's end leaves the first one's handlers in place.
        QVERIFY(!HasDefaultAction(SIGTERM));
        QSignalSpy ends(&first, &EndSignals::endRequested);
        QCOMPARE(std::raise(SIGHUP), 0);
        QTRY_COMPARE(ends.count(), 1);
    }
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        QVERIFY(HasDefaultAction(signal));
    }
    // A new watch after the first one's end works again.
    EndSignals again;
    QVERIFY(again.Watching());
}

}  // namespace qs::test

QTEST_MAIN(qs::test::FrameEndSignalsTest)
#include "frame_end_signals_test.moc"
