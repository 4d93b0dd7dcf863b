// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// How far a run has come as a whole: the texts and the share for a known and an unknown
// size, and in the main window the size a complete run keeps for its pair, the line under
// the status window's progress on the next run of that pair, and the share in the tray's
// tip.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/session.h"
#include "gui/frame/main_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/run/overall_progress.h"
#include "gui/run/status_window.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "settings/run_totals.h"
#include "support/temp_tree.h"
#include "tests/shell/fake_tray.h"

// Checks how a run's overall progress is computed, worded and shown. Two table-driven tests call
// the text and percent functions directly, with no window. The third builds a real session and
// main window over a temporary tree, finishes one run so that its size is stored under the pair's
// key, then starts a second run and pauses it to read the status window and the fake tray. Its
// steps depend on each other: the stored size must be in the settings before the second run
// starts.
Q_DECLARE_METATYPE(std::optional<qs::RunSize>)

namespace qs::test {
namespace {

// An upper limit for each wait, not a delay: the waits end as soon as their condition holds.
constexpr int kRunTimeoutMs = 20000;
// 64 bits wide, because 8 * kGiB is 8,589,934,592 and would not fit in 32.
constexpr uint64_t kGiB = 1ull << 30;

// Members are built in declaration order and destroyed in reverse, so the window, which works on
// the session, must stay declared after it, and the session after the tree, file system and clock
// it is given.
struct Rig {
    explicit Rig(FakeTrayLog& log) : window(session, std::make_unique<FakeTray>(log)) {
        // The two b.txt files have the same length and differ only in their contents. The three
        // files and the folder sub make up the four entries the run test counts.
        tree.Build(
            "source/a.txt=one\n"
            "source/b.txt=two\n"
            "source/sub/c.txt=three\n"
            "target/a.txt=one\n"
            "target/b.txt=TWO\n"
            "target/sub/c.txt=three\n");
        tree.MakeDir("start");
        session.settings.ConfirmExit = 0;
        // The run test ends by minimising the window and waiting for the tray, so it depends on
        // this setting.
        session.settings.MinimiseToTray = 1;
        session.settings.NotifyWhenDone = 0;
        window.ApplyLoadedSettings();
        window.Dialog().WriteBoxText(Box::Source, tree / "source");
        window.Dialog().WriteBoxText(Box::Target, tree / "target");
        window.Dialog().WriteBoxText(Box::Filter, "*.*");
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    bool Run() {
        // The spy is connected before Compare, and its count is looked at before waiting, because
        // wait() only notices signals that arrive while it waits. The result is false on a
        // timeout.
        QSignalSpy finished(&window, &MainWindow::runFinished);
        window.Compare();
        return finished.count() > 0 || finished.wait(kRunTimeoutMs);
    }

    // Built from the boxes and settings as they are at the moment of the call, so a test that
    // changes either gets the key for the new state.
    uint64_t Pair() {
        return RunPairKey(window.Dialog().ReadBoxText(Box::Source),
                          window.Dialog().ReadBoxText(Box::Target),
                          window.Dialog().ReadBoxText(Box::Filter), session.settings);
    }

    // Each file is created empty and then extended to 3 GiB, so both sides hold equal zero bytes
    // without the test writing them out. That gives the next run enough to read to be paused
    // midway.
    void AddLargePair() {
        for (const char* side : {"source/large.img", "target/large.img"}) {
            tree.WriteFile(side, "");
            std::filesystem::resize_file(tree / side, 3 * kGiB);
        }
    }

    // Empty while there is no status window or no such label, so callers can poll it from the
    // moment a run starts.
    QString OverallText() const {
        const StatusWindow* status = window.RunWindow();
        const auto* label = status != nullptr
                                ? status->findChild<QLabel*>(QStringLiteral("overallProgress"))
                                : nullptr;
        return label != nullptr ? label->text() : QString();
    }

    TempDir tree;
    RealFileSystem fs;
    RealClock clock;
    Session session{fs, clock, tree / "start"};
    MainWindow window;
};

}  // namespace

class OverallProgressTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test pairs this slot with textsAndShare by the _data suffix and runs that test once per
    // row.
    void textsAndShare_data();
    void textsAndShare();
    void timeLeftTexts();
    void aCompleteRunKeepsItsSizeAndTheNextRunShowsHowFarItHasCome();
};

void OverallProgressTest::textsAndShare_data() {
    // QFETCH looks columns up by name and type, so these must match the variables in
    // textsAndShare.
    QTest::addColumn<RunSize>("done");
    QTest::addColumn<std::optional<RunSize>>("expected");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");  // -1: none
    using Known = std::optional<RunSize>;
    QTest::newRow("never completed") << RunSize{1234, 120000} << Known{} << qint64(60000)
                                     << QStringLiteral("Done: 1,234 Entries, 120,000 Bytes") << -1;
    // 250 of 1,000 bytes in 10 s leaves 750 bytes, three times as much, hence 30 s.
    QTest::newRow("a quarter of the bytes, a third of the time gone")
        << RunSize{10, 250} << Known{RunSize{40, 1000}} << qint64(10000)
        << QStringLiteral("Done: 10 of 40 Entries, 250 of 1,000 Bytes\n25 %, About 30 Secs Left")
        << 25;
    // By bytes a tenth took 600 s, so the other nine tenths take 5,400 s, or 1 hour 30 minutes. By
    // entries the run would seem almost done.
    QTest::newRow("the bytes decide, not the entries")
        << RunSize{39, 100} << Known{RunSize{40, 1000}} << qint64(600000)
        << QStringLiteral(
               "Done: 39 of 40 Entries, 100 of 1,000 Bytes\n10 %, About 1 Hrs 30 Min Left")
        << 10;
    QTest::newRow("no contents read: the entries decide")
        << RunSize{30, 0} << Known{RunSize{120, 0}} << qint64(30000)
        << QStringLiteral("Done: 30 of 120 Entries, 0 of 0 Bytes\n25 %, About 2 Min Left") << 25;
    QTest::newRow("too early for an estimate")
        << RunSize{30, 0} << Known{RunSize{120, 0}} << qint64(2999)
        << QStringLiteral("Done: 30 of 120 Entries, 0 of 0 Bytes\n25 %") << 25;
    QTest::newRow("too little done for an estimate")
        << RunSize{1, 10} << Known{RunSize{100, 1000}} << qint64(100000)
        << QStringLiteral("Done: 1 of 100 Entries, 10 of 1,000 Bytes\n1 %") << 1;
    // Nothing is left to do, yet the time shown is the smallest text, 10 seconds.
    QTest::newRow("all done before the end stays below 100")
        << RunSize{40, 1000} << Known{RunSize{40, 1000}} << qint64(5000)
        << QStringLiteral("Done: 40 of 40 Entries, 1,000 of 1,000 Bytes\n99 %, About 10 Secs Left")
        << 99;
    // A stored size that is exceeded in either number counts as unknown: the text loses its totals
    // and there is no percentage.
    QTest::newRow("more entries than the last run: the tree has grown")
        << RunSize{41, 10} << Known{RunSize{40, 1000}} << qint64(5000)
        << QStringLiteral("Done: 41 Entries, 10 Bytes") << -1;
    QTest::newRow("more bytes than the last run")
        << RunSize{4, 1001} << Known{RunSize{40, 1000}} << qint64(5000)
        << QStringLiteral("Done: 4 Entries, 1,001 Bytes") << -1;
}

void OverallProgressTest::textsAndShare() {
    QFETCH(RunSize, done);
    QFETCH(std::optional<RunSize>, expected);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);
    QFETCH(int, percent);
    const OverallProgress progress{done, expected, elapsedMs};
    QCOMPARE(QString::fromStdString(OverallProgressText(progress)), text);
    QCOMPARE(OverallPercent(progress).value_or(-1), percent);
}

// Seconds go up to the next ten, so 41 s reads 50, and negative times read as the minimum of 10.
// Minutes start at 90 s and also round up, so 3,599 s reads 60 minutes. From one hour on, leftover
// seconds are dropped: 3,725 s reads 1 hour 2 minutes.
void OverallProgressTest::timeLeftTexts() {
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {0, "About 10 Secs Left"},           {41000, "About 50 Secs Left"},
        {89000, "About 90 Secs Left"},       {90000, "About 2 Min Left"},
        {3599000, "About 60 Min Left"},      {3600000, "About 1 Hrs 0 Min Left"},
        {3725000, "About 1 Hrs 2 Min Left"}, {-5, "About 10 Secs Left"},
    };
    for (const auto& c : cases) {
        QCOMPARE(QString::fromStdString(TimeLeftText(c.ms)), QString::fromLatin1(c.text));
    }
}

void OverallProgressTest::aCompleteRunKeepsItsSizeAndTheNextRunShowsHowFarItHasCome() {
    FakeTrayLog log;
    Rig rig(log);
    QVERIFY(rig.session.settings.runTotals.empty());
    QVERIFY(rig.Run());
    // The run wrote "source/" back into its box: the pair is the same.
    QVERIFY(rig.window.Dialog().ReadBoxText(Box::Source).ends_with("/"));
    const RunStatusSnapshot first = rig.session.status.Snapshot();
    QCOMPARE(first.entriesChecked, 4u);  // three files and the folder
    QCOMPARE(rig.session.settings.runTotals.size(), std::size_t{1});
    QCOMPARE(rig.session.settings.runTotals.front(),
             (RunTotals{rig.Pair(), {first.entriesChecked, first.bytesCompared}}));

    // The next run of the pair, now larger, against a size the test gives it.
    rig.AddLargePair();
    // Larger than anything the tree can reach, since the text drops its totals once a run outgrows
    // the stored size.
    const RunSize expected{100, 8 * kGiB};
    RememberRunSize(rig.session.settings.runTotals, {rig.Pair(), expected});
    // Not Run(), which would wait for the end; the checks below need the run still under way.
    rig.window.Compare();
    QTRY_VERIFY_WITH_TIMEOUT(rig.OverallText().contains(QStringLiteral(" of 8,589,934,592 Bytes")),
                             kRunTimeoutMs);
    // Waits until contents are being compared, so that the pause catches the run with a share to
    // show.
    QTRY_VERIFY_WITH_TIMEOUT(rig.session.status.Snapshot().bytesCompared > 0, kRunTimeoutMs);
    QVERIFY(rig.window.Runner().Pause());
    QTRY_VERIFY(rig.OverallText().startsWith(QStringLiteral("Done: ")));
    QVERIFY(rig.OverallText().contains(QStringLiteral(" of 100 Entries, ")));
    QVERIFY(rig.OverallText().contains(QStringLiteral(" %")));

    // In the tray the tip tells the share, paused as it is.
    rig.window.showMinimized();
    QTRY_VERIFY(log.visible);
    QTRY_VERIFY_WITH_TIMEOUT(log.tip.startsWith(QStringLiteral("Quillstead - Paused (")) &&
                                 log.tip.endsWith(QStringLiteral(" %)")),
                             5000);

    // A stopped run keeps the size it was given.
    QSignalSpy finished(&rig.window, &MainWindow::runFinished);
    rig.window.Runner().Stop();
    QVERIFY(finished.wait(kRunTimeoutMs));
    // Had the stopped run stored its own partial size, the 100 entries and 8 GiB would be gone
    // from here.
    QCOMPARE(rig.session.settings.runTotals.front(), (RunTotals{rig.Pair(), expected}));
}

}  // namespace qs::test

QTEST_MAIN(qs::test::OverallProgressTest)
#include "overall_progress_test.moc"
