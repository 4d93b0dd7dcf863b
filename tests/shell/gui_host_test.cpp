// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The GUI host under real runs: every call reaches the window thread and its answer gets
// back to the waiting comparison thread; a closed or destroyed host lets the thread end.
#include <chrono>
#include <thread>

#include <QAbstractButton>
#include <QDialog>
#include <QtTest>

#include "engine/event_flags.h"
#include "gui/common/control_id.h"
#include "gui/run/run_events.h"
#include "prompt_answerer.h"
#include "run_window_fixture.h"

namespace qs::test {

namespace {

// Counts the run-end events posted to it.
class EndCatcher : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() == UM_COMPARE_FINISHED || event->type() == UM_COMPARE_FINISHED_CLOSE) {
            ends.append(event->type());
            return true;
        }
        return QObject::event(event);
    }
    QList<QEvent::Type> ends;
};

int CountFlagged(const MessageStore& store, uint32_t flag) {
    int count = 0;
    for (std::size_t i = 0; i < store.Count(); ++i) {
        if ((store.At(i)->eventFlags & flag) != 0) {
            ++count;
        }
    }
    return count;
}

void Press(QDialog* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(FindControl(dialog, id));
    QVERIFY2(button != nullptr, qPrintable(QStringLiteral("no button %1").arg(id)));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Waits without serving the window thread's events.
bool WaitForWaitingCall(const GuiHost& host) {
    for (int i = 0; i < 1000 && host.WaitingCalls() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return host.WaitingCalls() > 0;
}

}  // namespace

class GuiHostTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { QVERIFY(RegisterRunEvents()); }
    void errorPromptIsAnsweredOnTheWindowThread_data();
    void errorPromptIsAnsweredOnTheWindowThread();
    void closedHostAnswersAsAQuietRun_data();
    void closedHostAnswersAsAQuietRun();
    void closingWhileAPromptIsOpenLetsTheRunEnd();
    void destroyingTheHostWhileACallWaits();
};

// A Source that is missing: the run asks Abort/Retry in the error prompt while its thread
// waits in the host; the answer decides what the run records.
void GuiHostTest::errorPromptIsAnsweredOnTheWindowThread_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("statusWindow");
    QTest::addColumn<int>("systemErrors");
    QTest::newRow("abort, owned by the main window") << int(PromptAbort) << false << 1;
    QTest::newRow("abort, owned by the status window") << int(PromptAbort) << true << 1;
    // The folder appears before Retry: the run goes on and finds nothing wrong.
    QTest::newRow("retry once the folder exists") << int(PromptRetry) << false << 0;
}

void GuiHostTest::errorPromptIsAnsweredOnTheWindowThread() {
    QFETCH(int, answer);
    QFETCH(bool, statusWindow);
    QFETCH(int, systemErrors);
    RunRig rig;
    rig.session.switches.QuietMode = 0;
    rig.boxes.texts[TestBoxes::Index(Box::Source)] = rig.dir / "late/";
    QWidget status(rig.window.MainWindow(), Qt::Dialog);
    if (statusWindow) {
        rig.window.status = &status;
    }
    EndCatcher catcher;

    QWidget* owner = nullptr;
    bool threadWaited = false;
    PromptAnswerer answerer([&](QDialog* dialog) {
        owner = dialog->parentWidget();
        threadWaited = rig.host.WaitingCalls() == 1 && rig.runner.Busy();
        if (answer == PromptRetry) {
            rig.dir.MakeDir("late");
        }
        Press(dialog, answer);
    });
    QCOMPARE(rig.runner.Start(PostRunEnd(&catcher)), StartOutcome::Started);
    QTRY_COMPARE_WITH_TIMEOUT(catcher.ends.size(), 1, 10000);
    rig.runner.Join();

    QVERIFY(answerer.Seen());
    QVERIFY(threadWaited);
    QCOMPARE(owner, statusWindow ? &status : rig.window.MainWindow());
    QCOMPARE(catcher.ends.front(), UM_COMPARE_FINISHED);
    QCOMPARE(CountFlagged(rig.session.store, EF_SYSTEM_ERROR), systemErrors);
    QCOMPARE(rig.boxes.foreignCalls, 0);
    QVERIFY(rig.boxes.calls >= 3);  // Source, Target and Filter at least
}

// After Close, calls from any thread get the quiet answer at once.
void GuiHostTest::closedHostAnswersAsAQuietRun_data() {
    QTest::addColumn<bool>("fromAnotherThread");
    QTest::newRow("window thread") << false;
    QTest::newRow("comparison thread") << true;
}

void GuiHostTest::closedHostAnswersAsAQuietRun() {
    QFETCH(bool, fromAnotherThread);
    TestBoxes boxes;
    boxes.texts[TestBoxes::Index(Box::Source)] = "kept";
    TestMainWindow window;
    GuiHost host(boxes, window);
    QCOMPARE(host.ReadBoxText(Box::Source), std::string("kept"));  // direct on this thread
    host.Close();

    struct Answers {
        std::string source;
        int ok = 0, okDetails = 0, yesNo = 0, noOnly = 0, error = 0;
    } got;
    auto ask = [&] {
        got.source = host.ReadBoxText(Box::Source);
        host.WriteBoxText(Box::Source, "changed");
        host.SelectBoxText(Box::Source);
        host.UpdateMruLists();
        const std::string details = "d";
        got.ok = host.ShowPrompt("t", nullptr, PromptOwner::MainWindow, PromptOk, "");
        got.okDetails =
            host.ShowPrompt("t", &details, PromptOwner::MainWindow, PromptOk | PromptDetails, "");
        got.yesNo = host.ShowPrompt("t", &details, PromptOwner::StatusWindow,
                                    PromptYes | PromptNo | PromptDetails, "");
        got.noOnly = host.ShowPrompt("t", nullptr, PromptOwner::MainWindow, PromptNo, "");
        got.error = host.ShowErrorPrompt("t", "d", true, PromptOwner::StatusWindow);
    };
    if (fromAnotherThread) {
        std::thread caller(ask);  // would hang here if a call waited for this thread
        caller.join();
    } else {
        ask();
    }
    QCoreApplication::processEvents();

    QCOMPARE(got.source, std::string());
    QCOMPARE(got.ok, PromptOk);
    QCOMPARE(got.okDetails, PromptOk);
    QCOMPARE(got.yesNo, PromptYes);
    QCOMPARE(got.noOnly, PromptNo);
    QCOMPARE(got.error, PromptAbort);
    QCOMPARE(boxes.texts[TestBoxes::Index(Box::Source)], std::string("kept"));
    QCOMPARE(boxes.calls, 1);  // only the read before Close reached the boxes
}

// The window thread closes the host while the run's error prompt is open, and joins the
// runner from inside the prompt's loop: the waiting call gets Abort and the run ends.
void GuiHostTest::closingWhileAPromptIsOpenLetsTheRunEnd() {
    RunRig rig;
    rig.boxes.texts[TestBoxes::Index(Box::Source)] = rig.dir / "missing/";
    bool joined = false;
    PromptAnswerer answerer([&](QDialog*) {
        rig.host.Close();
        rig.runner.Join();
        joined = !rig.runner.Busy();
    });
    QCOMPARE(rig.runner.Start(), StartOutcome::Started);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.Seen(), 10000);
    QVERIFY(joined);
    // The source's Abort, then the Target and Filter boxes read empty from the closed host.
    QCOMPARE(CountFlagged(rig.session.store, EF_SYSTEM_ERROR), 3);
    QCOMPARE(rig.session.store.At(1)->message, std::string(" No Target Path Specified"));
    QCOMPARE(rig.session.stats.summaryReady, 1);
}

// The run's last call (the recent lists, after the three box reads of a walk over two
// empty folders) waits unserved; destroying the host answers it and the runner joins.
void GuiHostTest::destroyingTheHostWhileACallWaits() {
    TempDir dir;
    dir.MakeDir("source");
    dir.MakeDir("target");
    RealFileSystem files;
    RealClock clock;
    Session session(files, clock, dir.Path());
    TestBoxes boxes;
    boxes.texts = {dir / "source/", dir / "target/", "*.*"};
    TestMainWindow window;
    auto host = std::make_unique<GuiHost>(boxes, window);
    ComparisonRunner runner(session, *host);
    // Should a check fail with the call still waiting, the host is closed before the
    // runner joins, as a window must do.
    struct CloseFirst {
        std::unique_ptr<GuiHost>& host;
        ~CloseFirst() {
            if (host) {
                host->Close();
            }
        }
    } closeFirst{host};

    QCOMPARE(runner.Start(), StartOutcome::Started);
    // Serves one queued call per pass (a pass never takes events posted during it), so the
    // three reads are served and the recent-list update is left waiting.
    for (int pass = 0; pass < 2000 && boxes.calls < 3; ++pass) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::sendPostedEvents(host.get(), QEvent::MetaCall);
    }
    QCOMPARE(boxes.calls, 3);
    // The walk shows the status window after the Filter read has returned and just before
    // it updates the recent lists, so a call waiting from then on is that update.
    for (int i = 0; i < 2000 && !session.status.Snapshot().statusWindowShown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QVERIFY(session.status.Snapshot().statusWindowShown);
    QVERIFY(WaitForWaitingCall(*host));

    host.reset();
    runner.Join();
    QVERIFY(!runner.Busy());
    QCoreApplication::processEvents();
    QCOMPARE(boxes.mruUpdates, 0);
    QCOMPARE(session.stats.summaryReady, 1);
}

}  // namespace qs::test

QTEST_MAIN(qs::test::GuiHostTest)
#include "gui_host_test.moc"
