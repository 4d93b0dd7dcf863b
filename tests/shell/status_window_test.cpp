// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The status window over real runs: Stop and quit with their questions, Pause and Resume
// with the caption, the texts and progress of a 3 GiB pair, a run that ends while a
// question is open, and what a snapshot shows.
#include <climits>
#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "gui/common/control_id.h"
#include "gui/prompts/confirm_dialog.h"
#include "gui/run/path_elide.h"
#include "gui/run/run_events.h"
#include "gui/run/run_poller.h"
#include "gui/run/status_window.h"
#include "prompt_answerer.h"
#include "run_window_fixture.h"

namespace qs::test {

namespace {

// Runs the real status window against real comparisons and checks what it shows, asks and reports.
// A rig starts the runner on a large sparse pair, a poller feeds snapshots to the window, and an
// event receiver catches the end of the run and passes it on to the poller and the window. Tests
// that need a live run start it, act on the window while the contents are being read, and then
// either wait for the end or let the rig's destructor stop the run. Tests of plain display skip
// the run and hand the window a snapshot directly.
constexpr std::uintmax_t kThreeGiB = 3ull << 30;

// Receives the run's end and the status window's pause reports, as the main window does.
class MainWindowEvents : public QObject {
  public:
    // Installed on the main window's widget by the rig. Returning true swallows the pause reports
    // there, so the widget itself does not see them; other events take their normal way.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == UM_COMPARE_PAUSED || event->type() == UM_COMPARE_RESUMED) {
            reports.append(event->type());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // The end of the run is posted to this object itself, not to the main window. The type is
    // recorded first and onEnd runs within the same delivery, so a test that finds an entry in
    // `ends` after waiting also finds the window already told.
    bool event(QEvent* event) override {
        if (event->type() == UM_COMPARE_FINISHED || event->type() == UM_COMPARE_FINISHED_CLOSE) {
            ends.append(event->type());
            // An empty std::function throws when called, so a receiver without a handler just
            // records the end.
            if (onEnd) {
                onEnd();
            }
            return true;
        }
        return QObject::event(event);
    }
    std::function<void()> onEnd;
    QList<QEvent::Type> ends;
    QList<QEvent::Type> reports;
};

// A rig with a status window that follows a poller, as the main window will set it up.
struct StatusRig : RunRig {
    // The member `window` hides the base's member of the same name, which is why the main window
    // has to be written RunRig::window here. The base is built first, so session and runner exist
    // before the poller and the window take them.
    StatusRig() : poller(session), window(session, runner, RunRig::window, MainWindow()) {
        RunRig::window.status = &window;
        window.Follow(poller);
        events.onEnd = [this] {
            // Polling stops first, then one last flush brings the final state to the window, and
            // after that the window hears that the run is over.
            poller.Stop();
            poller.Flush();
            window.RunEnded();
        };
        QObject::connect(&window, &StatusWindow::Closed, [this] { ++closed; });
        QObject::connect(&window, &StatusWindow::QuitConfirmed, [this] { ++quits; });
        MainWindow()->installEventFilter(&events);
    }
    // The run ends before the window and the receiver of its end go.
    ~StatusRig() {
        // This body runs before the members go, while the base's destructor runs after them.
        // Leaving the shutdown to the base would let the runner work on while the window and the
        // event receiver are being destroyed. The base repeats the same three calls later on a
        // runner that has already been joined.
        host.Close();
        runner.Stop();
        runner.Join();
        // The main window belongs to the base and outlives `events`, so the filter comes off while
        // both still exist.
        MainWindow()->removeEventFilter(&events);
    }

    QWidget* MainWindow() const { return RunRig::window.MainWindow(); }

    // Starts a run over a 3 GiB pair of sparse files and waits until the window shows the
    // contents being read; the pair takes seconds to read, far longer than any test step.
    bool StartLongRun() {
        MakeSparsePair("big", kThreeGiB);
        // The receiver given here is what makes WaitForEnd work: a run started without it leaves
        // `ends` empty.
        if (runner.Start(PostRunEnd(&events)) != StartOutcome::Started) {
            return false;
        }
        poller.Start();
        // A visible window is not enough: the count must be above zero, as zero means nothing has
        // been read yet and a negative count stands for a blank text. Returns false after ten
        // seconds.
        return QTest::qWaitFor(
            [this] { return window.isVisible() && poller.Latest().checkedBytes > 0; }, 10000);
    }
    // Turns the event loop while it waits, which the posted end needs in order to arrive. It can
    // therefore also be called from inside an open question.
    bool WaitForEnd() {
        return QTest::qWaitFor([this] { return !events.ends.isEmpty(); }, 20000);
    }
    // Asks the engine's own pause gate, under the lock that guards the run's flags.
    // StatusWindow::Paused() tells what the window believes; the two can differ when the runner is
    // paused directly, so tests check them separately.
    bool EnginePaused() {
        std::lock_guard lock(session.flags.runLock);
        return session.flags.pause.Paused();
    }
    // Gives null when the control is missing or is not a push button.
    QPushButton* Button(int id) const {
        return qobject_cast<QPushButton*>(FindControl(&window, id));
    }

    // Members are destroyed in reverse order: the window goes before the poller it follows, and
    // the event receiver goes after both.
    MainWindowEvents events;
    RunPoller poller;
    StatusWindow window;
    int closed = 0;
    int quits = 0;
};

// A failed QVERIFY2 here records the failure but returns from this helper alone; the caller
// carries on, with its dialog still open.
void Press(QDialog* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(FindControl(dialog, id));
    QVERIFY2(button != nullptr, qPrintable(QStringLiteral("no button %1").arg(id)));
    QTest::mouseClick(button, Qt::LeftButton);
}

enum class Trigger { Button, Escape, MenuItem };

}  // namespace

// Each test builds its own rig, so no run, setting or window state carries over from one row to
// the next. The slots ending in _data supply the rows that the slot of the same name fetches.
class StatusWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Runs once before the other tests. The run's event types have to be registered before
    // anything posts or compares them, and Qt Test skips the remaining tests if this fails.
    void initTestCase() { QVERIFY(RegisterRunEvents()); }
    void opensHiddenAndShowsOverTheMainWindow();
    void commandsWhileStillHiddenAreIgnored();
    void stopAsksWhileTheRunWaits_data();
    void stopAsksWhileTheRunWaits();
    void pauseAndResumeFollowTheCaption_data();
    void pauseAndResumeFollowTheCaption();
    void quitStopsTheRunAndAsksTheProgramToClose_data();
    void quitStopsTheRunAndAsksTheProgramToClose();
    void runThatEndsWhileAQuestionIsOpen();
    void stayOnTopGoesThroughTheMainWindow();
    void textsAndProgressOfAThreeGibPair();
    void showsASnapshot_data();
    void showsASnapshot();
    void progressFitsTheBar_data();
    void progressFitsTheBar();
};

void StatusWindowTest::opensHiddenAndShowsOverTheMainWindow() {
    StatusRig rig;
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(rig.window.windowTitle(), QStringLiteral("Quillstead - Searching ..."));
    // The numbers are control ids. Later tests read 1075 and 1077 as the source and target paths,
    // 1076 as the progress bar, 1092 as the checked bytes and 1093 as the size; 3 is the Pause
    // button.
    for (const int id : {2, 3, 1075, 1076, 1077, 1092, 1093}) {
        QWidget* control = FindControl(&rig.window, id);
        QVERIFY2(control != nullptr, qPrintable(QString::number(id)));
        QVERIFY(!control->objectName().isEmpty());
        QVERIFY(!control->accessibleName().isEmpty());
    }
    QVERIFY(rig.Button(3)->isDefault());

    auto* behind = new QPushButton(QStringLiteral("Behind"), rig.MainWindow());
    QSignalSpy behindClicks(behind, &QPushButton::clicked);
    rig.MainWindow()->show();
    QVERIFY(rig.StartLongRun());
    // The main window is blocked: a click on it does not arrive, and brings the status
    // window forward.
    rig.MainWindow()->activateWindow();
    QTest::mouseClick(behind, Qt::LeftButton);
    QTest::keyClick(behind, Qt::Key_Space);
    QCOMPARE(behindClicks.count(), 0);
    // Activation comes through the event loop, so this retries instead of checking once.
    QTRY_VERIFY(rig.window.isActiveWindow());
    const QPoint offCentre =
        rig.window.frameGeometry().center() - rig.MainWindow()->frameGeometry().center();
    // Allows for rounding when the window is centred: the two offsets are added without sign, so 2
    // and 2 pass while 3 and 2 fail.
    QVERIFY2(offCentre.manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QVERIFY(rig.session.flags.mainWindowDisabled);

    // Minimised, the main window hides the status window; the run's wish to show it then
    // waits until the main window comes back.
    rig.session.status.SetWindowMinimised(true);
    rig.window.SetShown(false);
    rig.window.SetShown(true);
    QVERIFY(!rig.window.isVisible());
    rig.session.status.SetWindowMinimised(false);
    // The wish has to be expressed again after the main window is back; clearing the minimised
    // state is followed by this call before the window is expected to be visible.
    rig.window.SetShown(true);
    QVERIFY(rig.window.isVisible());

    // Stops the runner directly, so no question is involved; the window hides and reports Closed
    // once because the end reaches it through onEnd.
    rig.runner.Stop();
    QVERIFY(rig.WaitForEnd());
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(rig.closed, 1);
}

// The run is held at its first check, before it shows the window: Stop asks nothing.
void StatusWindowTest::commandsWhileStillHiddenAreIgnored() {
    StatusRig rig;
    QCOMPARE(rig.runner.Start(), StartOutcome::Started);
    QVERIFY(rig.runner.Pause());
    // Would answer Yes to a question that should not appear, so a wrong prompt shows up in Seen()
    // instead of blocking the test.
    PromptAnswerer answerer([](QDialog* dialog) { Press(dialog, ConfirmYes); });
    QTest::qWait(50);
    rig.window.Command(StatusWindow::kStop);
    rig.window.Command(StatusWindow::kPauseResume);
    rig.window.Command(StatusWindow::kQuit);
    // Gives a late question time to appear before Seen() is checked.
    QTest::qWait(50);
    QVERIFY(!answerer.Seen());
    QVERIFY(rig.session.flags.IsRunActive());
    // The engine is held by the runner, yet the window does not count itself as paused: the Pause
    // command sent above changed nothing.
    QVERIFY(!rig.window.Paused());
    QCOMPARE(rig.closed, 0);
}

// The rows that start paused matter most for No: the question pauses the run for its own time, and
// a refusal must restore the earlier state instead of always resuming.
void StatusWindowTest::stopAsksWhileTheRunWaits_data() {
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("pausedBefore");
    QTest::addColumn<int>("answer");
    QTest::newRow("button, yes") << Trigger::Button << false << ConfirmYes;
    QTest::newRow("button, no") << Trigger::Button << false << ConfirmNo;
    QTest::newRow("escape, no") << Trigger::Escape << false << ConfirmNo;
    QTest::newRow("menu item, yes while paused") << Trigger::MenuItem << true << ConfirmYes;
    QTest::newRow("button, no while paused") << Trigger::Button << true << ConfirmNo;
}

void StatusWindowTest::stopAsksWhileTheRunWaits() {
    QFETCH(Trigger, trigger);
    QFETCH(bool, pausedBefore);
    QFETCH(int, answer);
    StatusRig rig;
    QVERIFY(rig.StartLongRun());
    if (pausedBefore) {
        // Pauses through the button and not through the runner, so that the window's own state
        // changes along with the engine's.
        QTest::mouseClick(rig.Button(StatusWindow::kPauseResume), Qt::LeftButton);
        QVERIFY(rig.window.Paused());
    }

    bool waitedDuringQuestion = false;
    QWidget* owner = nullptr;
    // Has to be in place before the trigger, because the trigger comes back only once the question
    // has been answered. The findings are stored and checked later, since a failed check inside
    // the lambda would leave the lambda and not the test.
    PromptAnswerer answerer([&](QDialog* dialog) {
        waitedDuringQuestion = rig.EnginePaused() && rig.session.flags.IsRunActive();
        owner = dialog->parentWidget();
        Press(dialog, answer);
    });
    switch (trigger) {
        case Trigger::Button:
            QTest::mouseClick(rig.Button(StatusWindow::kStop), Qt::LeftButton);
            break;
        case Trigger::Escape:
            QTest::keyClick(&rig.window, Qt::Key_Escape);
            break;
        case Trigger::MenuItem:
            rig.window.StopAction()->trigger();
            break;
    }
    QVERIFY(answerer.Seen());
    QVERIFY(waitedDuringQuestion);
    // The question must belong to the status window, not to the main window that it blocks.
    QCOMPARE(owner, &rig.window);

    if (answer == ConfirmYes) {
        QVERIFY(rig.WaitForEnd());
        QCOMPARE(rig.session.stats.cancelled, 1);
        // A plain stop ends with the ordinary event; the closing variant is kept for quitting.
        QCOMPARE(rig.events.ends.front(), UM_COMPARE_FINISHED);
        QCOMPARE(rig.closed, 1);
        QCOMPARE(rig.quits, 0);
    } else {
        QVERIFY(rig.session.flags.IsRunActive());
        QCOMPARE(rig.EnginePaused(), pausedBefore);  // resumed unless paused before
        QCOMPARE(rig.window.Paused(), pausedBefore);
        QCOMPARE(rig.closed, 0);
    }
}

// Reports are expected in one case alone, when the main window is minimised and minimising goes to
// the tray: one for the pause and one for the resume, hence 2.
void StatusWindowTest::pauseAndResumeFollowTheCaption_data() {
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<int>("minimiseToTray");
    QTest::addColumn<int>("reports");
    QTest::newRow("shown") << false << 1 << 0;
    QTest::newRow("in the tray") << true << 1 << 2;
    QTest::newRow("minimised to the task bar") << true << 0 << 0;
}

void StatusWindowTest::pauseAndResumeFollowTheCaption() {
    QFETCH(bool, minimised);
    QFETCH(int, minimiseToTray);
    QFETCH(int, reports);
    StatusRig rig;
    rig.session.settings.MinimiseToTray = minimiseToTray;
    QVERIFY(rig.StartLongRun());
    const QString running = rig.window.windowTitle();
    QCOMPARE(running, QStringLiteral("Quillstead - Comparing ..."));
    if (minimised) {
        rig.session.status.SetWindowMinimised(true);
        rig.window.SetShown(false);
    }

    // In the minimised rows the window is hidden at this point and the command must still work,
    // unlike commands sent before the run has first shown the window.
    rig.window.Command(StatusWindow::kPauseResume);
    QVERIFY(rig.EnginePaused());
    QCOMPARE(rig.window.windowTitle(), QStringLiteral("Quillstead - Paused"));
    // The button and the menu item carry different mnemonics while paused, R and U, but share P
    // when running.
    QCOMPARE(rig.Button(3)->text(), QStringLiteral("&Resume"));
    QCOMPARE(rig.window.PauseAction()->text(), QStringLiteral("Res&ume"));
    rig.poller.Forget();
    rig.poller.Flush();  // a snapshot during the pause keeps the paused caption
    QCOMPARE(rig.window.windowTitle(), QStringLiteral("Quillstead - Paused"));

    // Resumes through the menu item after pausing by command, which shows that both routes switch
    // the same state.
    rig.window.PauseAction()->trigger();
    QVERIFY(!rig.EnginePaused());
    QCOMPARE(rig.window.windowTitle(), running);
    QCOMPARE(rig.Button(3)->text(), QStringLiteral("&Pause"));
    QCOMPARE(rig.window.PauseAction()->text(), QStringLiteral("&Pause"));

    // The test does not wait before this check, so the reports must have reached the main window
    // as part of the commands themselves.
    QCOMPARE(rig.events.reports.size(), reports);
    if (reports == 2) {
        QCOMPARE(rig.events.reports, (QList<QEvent::Type>{UM_COMPARE_PAUSED, UM_COMPARE_RESUMED}));
    }
}

void StatusWindowTest::quitStopsTheRunAndAsksTheProgramToClose_data() {
    QTest::addColumn<int>("confirmExit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("quits");
    QTest::newRow("yes") << 1 << ConfirmYes << true << true;
    QTest::newRow("no") << 1 << ConfirmNo << true << false;
    // The answer 0 is a filler: without a question, nothing reads it.
    QTest::newRow("no question when ConfirmExit is off") << 0 << 0 << false << true;
}

void StatusWindowTest::quitStopsTheRunAndAsksTheProgramToClose() {
    QFETCH(int, confirmExit);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, quits);
    StatusRig rig;
    rig.session.settings.ConfirmExit = confirmExit;
    QVERIFY(rig.StartLongRun());
    // Answers the first dialog above the status window (which is modal itself).
    bool seen = false;
    bool waitedDuringQuestion = false;
    QTimer answerer;
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The timer keeps ticking while close() waits inside the question. Ticks before the
        // question opens find no modal widget or the status window itself, and ticks after the
        // answer find `seen` set.
        if (dialog == nullptr || dialog == &rig.window || seen) {
            return;
        }
        seen = true;
        waitedDuringQuestion = rig.EnginePaused();
        Press(dialog, answer);
        // If the press did not close the dialog, this does, so that close() returns and the test
        // can fail instead of hanging.
        if (dialog->isVisible()) {
            dialog->done(-1);
        }
    });
    answerer.start();
    rig.window.close();  // the close box
    QCOMPARE(seen, asked);
    QCOMPARE(waitedDuringQuestion, asked);

    if (quits) {
        QVERIFY(rig.WaitForEnd());
        QCOMPARE(rig.events.ends.front(), UM_COMPARE_FINISHED_CLOSE);
        QCOMPARE(rig.session.stats.cancelled, 1);
        QCOMPARE(rig.quits, 1);
        QCOMPARE(rig.closed, 1);
    } else {
        // Refusing turns the close box into nothing: the window stays and the run goes on.
        QVERIFY(rig.window.isVisible());
        QVERIFY(rig.session.flags.IsRunActive());
        QVERIFY(!rig.EnginePaused());
        QCOMPARE(rig.quits, 0);
    }
}

// The main window stops the run (its own close) while the Stop question is open: the end
// arrives during the question and the window closes once it is answered.
void StatusWindowTest::runThatEndsWhileAQuestionIsOpen() {
    StatusRig rig;
    QVERIFY(rig.StartLongRun());
    bool endedDuringQuestion = false;
    bool stillOpen = false;
    PromptAnswerer answerer([&](QDialog* dialog) {
        // Runs inside the question's event loop. The wait below turns the loop once more, so the
        // end is delivered while the dialog is still open.
        rig.runner.Stop();
        endedDuringQuestion = rig.WaitForEnd();
        // The window already knows of the end but has not reported Closed: closing is put off
        // until the dialog it owns has been answered.
        stillOpen = rig.closed == 0 && rig.window.Ended();
        Press(dialog, ConfirmNo);
    });
    QTest::mouseClick(rig.Button(StatusWindow::kStop), Qt::LeftButton);
    QVERIFY(answerer.Seen());
    QVERIFY(endedDuringQuestion);
    QVERIFY(stillOpen);
    // Answering No would normally keep the run going, but the run is already over, so the window
    // closes all the same.
    QCOMPARE(rig.closed, 1);
    QVERIFY(!rig.window.isVisible());
    QVERIFY(!rig.runner.Busy());
    QVERIFY(!rig.EnginePaused());
}

void StatusWindowTest::stayOnTopGoesThroughTheMainWindow() {
    StatusRig rig;
    rig.window.show();
    // Two presses, on and then off. The main window holds the state, and the window's menu item
    // and its flag must both agree with it.
    for (const bool onTop : {true, false}) {
        rig.window.StayOnTopAction()->trigger();
        QCOMPARE(rig.RunRig::window.StayOnTop(), onTop);
        QCOMPARE(rig.window.StayOnTopAction()->isChecked(), onTop);
        QCOMPARE(rig.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        // Qt hides a widget when its window flags change, so the window has to be shown again
        // after each switch.
        QVERIFY(rig.window.isVisible());
    }
}

// A real 3 GiB pair, paused while it is read: the texts and the bar show the snapshot.
void StatusWindowTest::textsAndProgressOfAThreeGibPair() {
    StatusRig rig;
    QVERIFY(rig.StartLongRun());
    // Pauses the runner directly so that the numbers stand still; otherwise the labels and the
    // snapshot could be read at different moments.
    QVERIFY(rig.runner.Pause());
    QTest::qWait(20);  // the thread reaches its next check
    rig.poller.Flush();
    const RunStatusSnapshot& shown = rig.poller.Latest();

    const auto* size = qobject_cast<QLabel*>(FindControl(&rig.window, 1093));
    const auto* checked = qobject_cast<QLabel*>(FindControl(&rig.window, 1092));
    const auto* bar = qobject_cast<QProgressBar*>(FindControl(&rig.window, 1076));
    const auto* source = qobject_cast<ElidedPathLabel*>(FindControl(&rig.window, 1075));
    const auto* target = qobject_cast<ElidedPathLabel*>(FindControl(&rig.window, 1077));
    QVERIFY(size && checked && bar && source && target);
    QCOMPARE(size->text(), QStringLiteral("3221225472"));
    QVERIFY(shown.checkedBytes > 0);
    QCOMPARE(checked->text(), QString::number(shown.checkedBytes));
    // 3221225472 / 16384 is 196608, so the range must be 196609.
    QCOMPARE(shown.progressRange, uint32_t(kThreeGiB / 16384 + 1));
    QCOMPARE(bar->maximum(), int(shown.progressRange));
    QCOMPARE(bar->value(), int(shown.progressPosition));
    QVERIFY(bar->value() > 0 && bar->value() < bar->maximum());
    QCOMPARE(source->Text(), QString::fromStdString(rig.dir / "source/big"));
    QCOMPARE(target->Text(), QString::fromStdString(rig.dir / "target/big"));
}

void StatusWindowTest::showsASnapshot_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("checkedBytes");
    QTest::addColumn<QString>("checkedText");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short path") << QStringLiteral("/data/a.txt") << qint64(0) << "0" << false;
    QTest::newRow("blank checked bytes")
        << QStringLiteral("/data/a.txt") << qint64(-1) << "" << false;
    // The path is 320 characters long, too wide for the label, and the count does not fit in 32
    // bits.
    QTest::newRow("long path") << QStringLiteral("/data/") + QString(300, u'x') +
                                      QStringLiteral("/last-name.bin")
                               << qint64(123456789012) << "123456789012" << true;
}

void StatusWindowTest::showsASnapshot() {
    QFETCH(QString, path);
    QFETCH(qint64, checkedBytes);
    QFETCH(QString, checkedText);
    QFETCH(bool, elided);
    StatusRig rig;
    RunStatusSnapshot snapshot;
    snapshot.caption = "Quillstead - Comparing ...";
    snapshot.sourcePath = path.toStdString();
    snapshot.targetPath = " ";
    snapshot.sizeText = "42";
    snapshot.checkedBytes = checkedBytes;
    rig.window.resize(rig.window.sizeHint());
    rig.window.Apply(snapshot);
    rig.window.show();

    QCOMPARE(rig.window.windowTitle(), QStringLiteral("Quillstead - Comparing ..."));
    QCOMPARE(qobject_cast<QLabel*>(FindControl(&rig.window, 1092))->text(), checkedText);
    QCOMPARE(qobject_cast<QLabel*>(FindControl(&rig.window, 1093))->text(), QStringLiteral("42"));
    const auto* source = qobject_cast<ElidedPathLabel*>(FindControl(&rig.window, 1075));
    // Text() keeps the full path, while ShownText() is what fits the label; it is read after
    // show(), when the label has its real width.
    const QString drawn = source->ShownText();
    QCOMPARE(source->Text(), path);
    // U+2026 is the ellipsis. The checks below expect it inside the path, with the start and the
    // end of the file name kept.
    QCOMPARE(drawn.contains(QChar(0x2026)), elided);
    QVERIFY(drawn.startsWith(QStringLiteral("/data/")));
    if (elided) {
        QVERIFY(drawn.endsWith(QStringLiteral("name.bin")));
        QVERIFY(source->fontMetrics().horizontalAdvance(drawn) <= source->width());
    } else {
        QCOMPARE(drawn, path);
    }
}

void StatusWindowTest::progressFitsTheBar_data() {
    QTest::addColumn<uint>("range");
    QTest::addColumn<uint>("position");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("small") << 100u << 40u << 100 << 40;
    QTest::newRow("position past the end") << 10u << 20u << 10 << 10;
    QTest::newRow("largest int") << uint(INT_MAX) << uint(INT_MAX) << INT_MAX << INT_MAX;
    // QProgressBar works with int, so a larger range must shrink together with its position:
    // 2147483648 halves to 1073741824.
    QTest::newRow("one past int") << uint(INT_MAX) + 1u << uint(INT_MAX) + 1u << 1073741824
                                  << 1073741824;
    // Here the expected divisor is three: 4294967295 / 3 is 1431655765, and 2147483647 / 3 rounds
    // down to 715827882.
    QTest::newRow("largest range, half way") << UINT_MAX << UINT_MAX / 2 << 1431655765 << 715827882;
}

void StatusWindowTest::progressFitsTheBar() {
    QFETCH(uint, range);
    QFETCH(uint, position);
    QFETCH(int, maximum);
    QFETCH(int, value);
    // Checks the calculation by itself first, then the same numbers through the window, so a
    // failure tells which of the two is wrong.
    const ScaledProgress scaled = ScaleProgress(range, position);
    QCOMPARE(scaled.maximum, maximum);
    QCOMPARE(scaled.value, value);

    StatusRig rig;
    RunStatusSnapshot snapshot;
    snapshot.progressRange = range;
    snapshot.progressPosition = position;
    rig.window.Apply(snapshot);
    const auto* bar = qobject_cast<QProgressBar*>(FindControl(&rig.window, 1076));
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), value);
}

}  // namespace qs::test

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the test class is declared in this source file.
QTEST_MAIN(qs::test::StatusWindowTest)
#include "status_window_test.moc"
