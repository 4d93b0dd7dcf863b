// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The run poller: one signal per kind of change and poll, however much the engine wrote
// in between, over a real session and a real run.
#include <QtTest>

#include "gui/run/run_poller.h"
#include "run_window_fixture.h"

namespace qs::test {

namespace {

// Everything the poller emitted, by signal.
struct Emitted {
    explicit Emitted(RunPoller& poller) {
        QObject::connect(&poller, &RunPoller::StatusBarTextChanged,
                         [this](StatusPart part, const QString& text) {
                             ++statusBar;
                             texts[static_cast<int>(part)] = text;
                         });
        QObject::connect(&poller, &RunPoller::StatusWindowShownChanged, [this](bool shown) {
            ++shownChanges;
            this->shown = shown;
        });
        QObject::connect(&poller, &RunPoller::StatusWindowChanged,
                         [this](const RunStatusSnapshot& snapshot) {
                             ++windowChanges;
                             progress = snapshot.progressPosition;
                         });
        QObject::connect(&poller, &RunPoller::SummaryReadyChanged, [this](bool) { ++summary; });
        QObject::connect(&poller, &RunPoller::RestoreRequested, [this] { ++restores; });
        QObject::connect(&poller, &RunPoller::StoreChanged, [this](StoreView view) {
            ++storeChanges;
            this->view = view;
        });
    }
    [[nodiscard]] int Total() const {
        return statusBar + shownChanges + windowChanges + summary + restores + storeChanges;
    }

    int statusBar = 0, shownChanges = 0, windowChanges = 0, summary = 0, restores = 0;
    int storeChanges = 0;
    QString texts[3];
    bool shown = false;
    uint32_t progress = 0;
    StoreView view;
};

void AddRecords(MessageStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        store.StoreInsert(-1, "/p", " m", i, 0, 0, nullptr, nullptr);
    }
}

}  // namespace

class RunPollerTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void manyWritesBetweenPollsMakeOneSignalEach();
    void restoreRequestsAreCountedFromCreation();
    void realRunIsAnnouncedInBatches();
};

void RunPollerTest::manyWritesBetweenPollsMakeOneSignalEach() {
    RunRig rig;
    RunPoller poller(rig.session);
    Emitted emitted(poller);
    poller.Flush();  // the first poll emits the whole state
    const int first = emitted.Total();
    QVERIFY(first >= 5);
    QCOMPARE(emitted.storeChanges, 1);

    poller.Flush();
    QCOMPARE(emitted.Total(), first);  // nothing changed, nothing emitted

    MessageStore& store = rig.session.store;
    RunStatus& status = rig.session.status;
    AddRecords(store, 500);
    status.SetProgressRange(1000);
    for (int i = 0; i < 500; ++i) {
        status.SetStatusBarText(StatusPart::Count, " " + std::to_string(i + 1) + " Messages");
        status.StepProgress();
    }
    status.ShowStatusWindow();
    status.SetSummaryReady(true);
    poller.Flush();

    QCOMPARE(emitted.storeChanges, 2);
    QCOMPARE(emitted.view.count, std::size_t(500));
    QCOMPARE(emitted.statusBar - 3, 1);  // Count only; State and Sort did not change
    QCOMPARE(emitted.texts[1], QStringLiteral(" 500 Messages"));
    QCOMPARE(emitted.windowChanges, 2);
    QCOMPARE(emitted.progress, 500u);
    QCOMPARE(emitted.shownChanges, 2);
    QVERIFY(emitted.shown);
    QCOMPARE(emitted.summary, 2);

    // A new run: a new epoch with no rows, announced even though the count fell.
    const uint64_t epoch = emitted.view.epoch;
    store.ResetMessageStore();
    poller.Flush();
    QCOMPARE(emitted.storeChanges, 3);
    QVERIFY(emitted.view.epoch != epoch);
    QCOMPARE(emitted.view.count, std::size_t(0));

    // Forget: the next poll gives everything again, for a window that starts afresh.
    const int before = emitted.Total();
    poller.Forget();
    poller.Flush();
    QCOMPARE(emitted.Total() - before, first);
}

void RunPollerTest::restoreRequestsAreCountedFromCreation() {
    RunRig rig;
    RunStatus& status = rig.session.status;
    status.SetWindowMinimised(true);
    status.RestoreWindowIfMinimised();  // before the poller: not its to show

    RunPoller poller(rig.session);
    Emitted emitted(poller);
    status.RestoreWindowIfMinimised();  // before the first poll: kept
    poller.Flush();
    QCOMPARE(emitted.restores, 1);

    status.RestoreWindowIfMinimised();
    status.RestoreWindowIfMinimised();
    poller.Flush();
    QCOMPARE(emitted.restores, 2);  // two requests, one poll, one restore

    status.SetWindowMinimised(false);
    status.RestoreWindowIfMinimised();  // not minimised: no request
    poller.Forget();
    poller.Flush();
    QCOMPARE(emitted.restores, 2);
}

// 400 missing target files: the rows arrive in a few batches, and the last poll has all.
void RunPollerTest::realRunIsAnnouncedInBatches() {
    constexpr int kFiles = 400;
    RunRig rig;
    rig.session.settings.UseMessageLimit = 0;
    for (int i = 0; i < kFiles; ++i) {
        rig.dir.WriteFile("source/f" + std::to_string(i), "x");
    }
    RunPoller poller(rig.session);
    Emitted emitted(poller);
    QCOMPARE(rig.runner.Start(), StartOutcome::Started);
    poller.Start();
    QVERIFY(poller.Running());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.runner.Busy(), 20000);
    rig.runner.Join();
    poller.Stop();
    poller.Flush();

    QCOMPARE(rig.session.store.Count(), std::size_t(kFiles));
    QCOMPARE(emitted.view.count, std::size_t(kFiles));
    QVERIFY2(emitted.storeChanges < kFiles / 10, qPrintable(QString::number(emitted.storeChanges)));
    QCOMPARE(emitted.texts[0], QStringLiteral("Ready"));
    QVERIFY(!emitted.shown);  // the run hid the status window at its end
}

}  // namespace qs::test

QTEST_MAIN(qs::test::RunPollerTest)
#include "run_poller_test.moc"
