// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Drives the tray icon offscreen through a stand-in tray (the offscreen platform has none):
// the tips and frames through a run, the menu in each state, its commands, click and double-click,
// no tray at all and a tray that goes away.
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include "gui/frame/command_table.h"
#include "gui/tray/tray_icon.h"
#include "tests/shell/fake_tray.h"

namespace qs::test {

namespace {

// Checks the tray at two levels, both fed with run states that this helper builds. The script
// tests drive TrayState directly and write down its tip, picture and animation flag after each
// call. The other tests, apart from the one for missing frames, put a TrayIcon over a FakeTray and
// read what reached the tray from the FakeTrayLog, or call its activate callback as a desktop
// would. The timing rule they pin down: a running or paused state changes the tip at once on
// Update, while a new picture set and the end of a run wait for the next Step.
TrayRunState Run(bool active, bool paused, bool messages, bool onTop = false,
                 std::optional<int> percent = std::nullopt) {
    // None of the tests passes a percent, so it stays empty and the expected tips carry no figure.
    return {.runActive = active,
            .runPaused = paused,
            .hasMessages = messages,
            .stayOnTop = onTop,
            .percent = percent};
}

// The menu as text: one line per item, "-" for a separator, "*" for the default and "[x]"
// for a checked item.
QStringList MenuLines(const QMenu& menu) {
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        // A separator ends here, so its data and text never reach the list.
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        // The number is the action's data, which is also what the command signal carries. A
        // checked item reads "112 Stay On &Top [x]".
        QString line = QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text());
        if (action->isChecked()) {
            line += QStringLiteral(" [x]");
        }
        // Comes after the check mark, so an item that is both would end in "[x] *".
        if (menu.defaultAction() == action) {
            line += QStringLiteral(" *");
        }
        lines << line;
    }
    return lines;
}

}  // namespace

// QtTest finds the private slots through the meta-object and runs them in this order. A slot
// ending in _data is not a test itself but fills the rows for the slot named before the suffix, so
// the two must be renamed together. The class has no fields, so no tray or log carries over from
// one test to the next.
class TrayTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void tipsAndFramesThroughARun_data();
    void tipsAndFramesThroughARun();
    void showSetsTheIconAndTheTimer();
    void menuFollowsTheRun_data();
    void menuFollowsTheRun();
    void menuItemsEmitTheirCommands();
    void clickOrDoubleClickAsksForRestore_data();
    void clickOrDoubleClickAsksForRestore();
    void doubleClickAfterTheRestoringClickAsksNothing();
    void noTrayLeavesTheWindowToTheTaskBar();
    void trayGoingAwayAsksForRestore();
    void hideStopsTheAnimationAndRestartsAtFrameZero();
    void missingFramesShowTheProgramIconAndStillEnd();
};

// A script of calls on the state and what it shows after each: the tip, the set, the frame
// and whether the animation runs.
void TrayTest::tipsAndFramesThroughARun_data() {
    // Column names and types must match the QFETCH lines of the test, which look them up at run
    // time.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // E: enter with the state that follows, U: update, S: step. States: i idle, r running,
    // p paused; a trailing m: the store holds messages.
    QTest::newRow("run without messages, minimised during it")
        << "Er S S Up S Ur S S Ui S S"
        << QStringList{"Comparing i0 on", "Comparing i1 on", "Comparing i2 on", "Paused i2 on",
                       "Paused i3 on",    "Comparing i3 on", "Comparing i0 on", "Comparing i1 on",
                       "Comparing i1 on", "Inactive i0 off", "Inactive i0 off"};
    // "Urm" leaves i1 in place and the next step gives m2: the frame number runs on across the
    // change of set.
    QTest::newRow("first message switches the set at the next step")
        << "Er S Urm S S Uim S"
        << QStringList{"Comparing i0 on", "Comparing i1 on", "Comparing i1 on", "Comparing m2 on",
                       "Comparing m3 on", "Comparing m3 on", "Inactive m0 off"};
    // Starting from idle is immediate: "Ur" shows Comparing i0 with the animation on, without
    // waiting for a step, and drops the message set at the same time.
    QTest::newRow("minimised idle, then a run starts and ends")
        << "Eim S Ur S Ui S"
        << QStringList{"Inactive m0 off", "Inactive m0 off", "Comparing i0 on",
                       "Comparing i1 on", "Comparing i1 on", "Inactive i0 off"};
    QTest::newRow("minimised while paused")
        << "Ep S Ur" << QStringList{"Paused i0 on", "Paused i1 on", "Comparing i1 on"};
    // "Ui" leaves the end pending, and "Urm" takes it back before a step can carry it out. The tip
    // never reads Inactive, and the frame goes on from 1 to 2 instead of starting over.
    QTest::newRow("run ends and a new one starts before the step")
        << "Er S Ui Urm S"
        << QStringList{"Comparing i0 on", "Comparing i1 on", "Comparing i1 on", "Comparing i1 on",
                       "Comparing m2 on"};
}

void TrayTest::tipsAndFramesThroughARun() {
    QFETCH(QString, script);
    QFETCH(QStringList, expected);

    TrayState tray;
    QStringList seen;
    // One line is recorded for each step, so expected needs as many entries as the script has
    // words.
    for (const QString& step : script.split(QLatin1Char(' '))) {
        const QString which = step.mid(1);
        // "p" sets active as well as paused, since a paused run has not ended. For "S" the rest is
        // empty, and the idle state built from it is not used.
        const TrayRunState run =
            Run(which.startsWith(QLatin1Char('r')) || which.startsWith(QLatin1Char('p')),
                which.startsWith(QLatin1Char('p')), which.endsWith(QLatin1Char('m')));
        switch (step.at(0).toLatin1()) {
            case 'E':
                tray.Enter(run);
                break;
            case 'U':
                tray.Update(run);
                break;
            default:
                tray.Step();
                break;
        }
        const TrayPicture picture = tray.Picture();
        // The 13 characters cut off are "Quillstead - ", so the first script's opening step
        // records "Comparing i0 on".
        seen << QStringLiteral("%1 %2%3 %4")
                    .arg(QString::fromLatin1(tray.Tip()).mid(13))
                    .arg(picture.messages ? QLatin1Char('m') : QLatin1Char('i'))
                    .arg(picture.frame)
                    .arg(tray.Animating() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    QCOMPARE(seen, expected);
}

// The widget side: the stand-in sees the frame pictures and tips, and the timer runs at
// 500 ms exactly while the state animates.
void TrayTest::showSetsTheIconAndTheTimer() {
    FakeTrayLog log;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    // The tray only reports a cache key, so these icons serve as the reference. That works because
    // IconFor gives the same key each time for the same picture.
    const QIcon idle0 = tray.IconFor({.frame = 0});
    const QIcon idle1 = tray.IconFor({.frame = 1});
    const QIcon messages2 = tray.IconFor({.messages = true, .frame = 2});
    QVERIFY(!idle0.isNull() && !idle1.isNull() && !messages2.isNull());
    QVERIFY(idle0.cacheKey() != idle1.cacheKey());
    // Asks for real pixels, which shows more than that the icon object is not null.
    QVERIFY(!idle0.pixmap(16, 16).isNull());

    QVERIFY(tray.Show(Run(true, false, false)));
    QVERIFY(log.visible);
    QCOMPARE(log.tip, QStringLiteral("Quillstead - Comparing"));
    QCOMPARE(log.iconKey, idle0.cacheKey());
    QVERIFY(tray.AnimationTimer().isActive());
    QCOMPARE(tray.AnimationTimer().interval(), 500);

    // Steps are called by hand here. The test does not run the event loop before the wait below,
    // so no timer tick can slip in and move the frame.
    tray.Step();
    QCOMPARE(log.iconKey, idle1.cacheKey());
    // The tip turns to Paused now, but the message set appears only with the following step, as
    // frame 2.
    tray.Update(Run(true, true, true));
    QCOMPARE(log.tip, QStringLiteral("Quillstead - Paused"));
    tray.Step();
    QCOMPARE(log.iconKey, messages2.cacheKey());

    // The timer really steps.
    const int changes = log.iconChanges;
    // Waiting runs the event loop, which lets the timer fire. The limit leaves room for six ticks
    // of 500 ms.
    QTRY_VERIFY_WITH_TIMEOUT(log.iconChanges > changes, 3000);

    tray.Update(Run(false, false, true));
    QCOMPARE(log.tip, QStringLiteral("Quillstead - Paused"));  // until the next step
    tray.Step();
    QCOMPARE(log.tip, QStringLiteral("Quillstead - Inactive"));
    // How many ticks the wait took is unknown, but the end of a run goes back to frame 0, so the
    // picture can be named again.
    QCOMPARE(log.iconKey, tray.IconFor({.messages = true, .frame = 0}).cacheKey());
    QVERIFY(!tray.AnimationTimer().isActive());
}

void TrayTest::menuFollowsTheRun_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<QStringList>("lines");

    // These four lines close the menu in every state. Restore is the default item throughout.
    const QStringList tail{QStringLiteral("-"), QStringLiteral("104 &Restore *"),
                           QStringLiteral("-"), QStringLiteral("106 &Close   Alt+F4")};
    QTest::newRow("idle") << false << false << false
                          << (QStringList{"121 St&art Comparison", "112 Stay On &Top"} + tail);
    QTest::newRow("idle, on top") << false << false << true
                                  << (QStringList{"121 St&art Comparison", "112 Stay On &Top [x]"} +
                                      tail);
    QTest::newRow("running")
        << true << false << false
        << (QStringList{"105 St&op Comparison", "120 &Pause", "112 Stay On &Top"} + tail);
    // Pausing keeps command 120 and changes only its text from Pause to Resume.
    QTest::newRow("paused, on top")
        << true << true << true
        << (QStringList{"105 St&op Comparison", "120 Res&ume", "112 Stay On &Top [x]"} + tail);
}

void TrayTest::menuFollowsTheRun() {
    QFETCH(bool, active);
    QFETCH(bool, paused);
    QFETCH(bool, onTop);
    QFETCH(QStringList, lines);

    // Reached by Show and by an Update from another state alike.
    FakeTrayLog log;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    // Starts from the opposite of the row in both active and onTop, so the Update has to change
    // the menu. The idle row, for example, starts out running and on top.
    QVERIFY(tray.Show(Run(!active, false, false, !onTop)));
    QCOMPARE(log.menu, tray.Menu());
    tray.Update(Run(active, paused, false, onTop));
    QCOMPARE(MenuLines(*tray.Menu()), lines);

    // Shares the log with the first icon, which still exists, so from here on only the fresh
    // icon's own menu is read.
    TrayIcon fresh(std::make_unique<FakeTray>(log));
    QVERIFY(fresh.Show(Run(active, paused, false, onTop)));
    QCOMPARE(MenuLines(*fresh.Menu()), lines);
}

void TrayTest::menuItemsEmitTheirCommands() {
    FakeTrayLog log;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    // The spy has to exist before the items are triggered, as it records only what is emitted from
    // then on.
    QSignalSpy commands(&tray, &TrayIcon::command);
    QVERIFY(tray.Show(Run(true, false, false)));
    QList<int> expected;
    for (QAction* action : tray.Menu()->actions()) {
        if (!action->isSeparator()) {
            action->trigger();
            expected << action->data().toInt();
        }
    }
    // The fixed list keeps the test from passing on an empty menu. The extra parentheses stop the
    // macro from splitting the list at its commas.
    QCOMPARE(expected, (QList<int>{105, 120, 112, 104, 106}));
    // A failed compare leaves the function, so the loop below never reads past the recorded
    // signals.
    QCOMPARE(commands.count(), expected.count());
    for (int i = 0; i < expected.count(); ++i) {
        QCOMPARE(commands.at(i).at(0).toInt(), expected.at(i));
    }
}

void TrayTest::clickOrDoubleClickAsksForRestore_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("restores");

    QTest::newRow("click") << int(QSystemTrayIcon::Trigger) << 1;
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << 1;
    QTest::newRow("context menu") << int(QSystemTrayIcon::Context) << 0;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << 0;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << 0;
}

void TrayTest::clickOrDoubleClickAsksForRestore() {
    QFETCH(int, reason);
    QFETCH(int, restores);

    FakeTrayLog log;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
    QSignalSpy commands(&tray, &TrayIcon::command);
    QVERIFY(tray.Show(Run(false, false, false)));
    // Showing the icon must have set the callback, since the next line calls it.
    QVERIFY(log.activate);
    log.activate(static_cast<QSystemTrayIcon::ActivationReason>(reason));
    QCOMPARE(restore.count(), restores);
    // A click asks through restoreRequested alone and does not also send the menu's command 104.
    QCOMPARE(commands.count(), 0);
}

// A double click arrives as a click and then the double click; the window restores on the
// click and takes the icon down, so the second half asks nothing more.
void TrayTest::doubleClickAfterTheRestoringClickAsksNothing() {
    FakeTrayLog log;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
    // Plays the part of the window. The connection is direct, so Hide runs inside the first
    // activate call, before the double click is delivered.
    connect(&tray, &TrayIcon::restoreRequested, &tray, [&tray] { tray.Hide(); });
    QVERIFY(tray.Show(Run(true, false, false)));
    log.activate(QSystemTrayIcon::Trigger);
    log.activate(QSystemTrayIcon::DoubleClick);
    QCOMPARE(restore.count(), 1);
    QVERIFY(!tray.IsShown());
}

void TrayTest::noTrayLeavesTheWindowToTheTaskBar() {
    FakeTrayLog log;
    log.available = false;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    QVERIFY(!tray.Show(Run(true, false, true)));
    QVERIFY(!tray.IsShown());
    QVERIFY(!log.visible);
    QCOMPARE(log.iconChanges, 0);
    // Updates and steps on an icon that is not shown must leave the timer stopped and the tip
    // unset.
    tray.Update(Run(true, true, true));
    tray.Step();
    QVERIFY(!tray.AnimationTimer().isActive());
    QVERIFY(log.tip.isEmpty());

    // Once a tray appears, the next minimise uses it.
    log.available = true;
    // The same object is used again, so Show has to ask afresh whether a tray is available.
    QVERIFY(tray.Show(Run(true, true, true)));
    QCOMPARE(log.tip, QStringLiteral("Quillstead - Paused"));
}

void TrayTest::trayGoingAwayAsksForRestore() {
    FakeTrayLog log;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
    QVERIFY(tray.Show(Run(true, false, false)));
    log.available = false;
    // No call tells the icon that the tray is gone; it has to notice by itself while the event
    // loop runs. Three check periods leave slack for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(restore.count(), 1, 3 * TrayIcon::kTrayCheckMs);
    QVERIFY(!tray.IsShown());
    QVERIFY(!log.visible);
    QVERIFY(!tray.AnimationTimer().isActive());
}

void TrayTest::hideStopsTheAnimationAndRestartsAtFrameZero() {
    FakeTrayLog log;
    TrayIcon tray(std::make_unique<FakeTray>(log));
    QVERIFY(tray.Show(Run(true, false, false)));
    // Two steps move off frame 0, so the check after the second Show cannot pass on a frame that
    // never changed.
    tray.Step();
    tray.Step();
    tray.Hide();
    QVERIFY(!log.visible);
    QVERIFY(!tray.AnimationTimer().isActive());
    tray.Step();  // a late tick does nothing
    QVERIFY(tray.Show(Run(true, false, false)));
    QCOMPARE(tray.State().Picture(), (TrayPicture{.frame = 0}));
    QCOMPARE(log.iconKey, tray.IconFor({.frame = 0}).cacheKey());
}

void TrayTest::missingFramesShowTheProgramIconAndStillEnd() {
    // With false the state has no frames to show and falls back to the program icon.
    TrayState tray(false);
    tray.Enter(Run(true, false, true));
    QVERIFY(tray.Picture().appIcon);
    QVERIFY(tray.Animating());
    tray.Step();
    // Neither the step nor the messages in the state may show in the picture: it equals one with
    // only appIcon given.
    QCOMPARE(tray.Picture(), (TrayPicture{.appIcon = true}));
    tray.Update(Run(false, false, true));
    // The animation stays on even with nothing to animate, because the end of the run is carried
    // out by a step.
    tray.Step();
    QCOMPARE(QString::fromLatin1(tray.Tip()), QStringLiteral("Quillstead - Inactive"));
    QVERIFY(!tray.Animating());
    QVERIFY(tray.Picture().appIcon);
}

}  // namespace qs::test

// Supplies main() with the application object that menus and icons need. The moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(qs::test::TrayTest)
#include "tray_test.moc"
