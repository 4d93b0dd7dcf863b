// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The main window put together, driven as a person drives it: the boxes filled, Ctrl+C
// pressed in a path box, the run's end shown in the list and the status bar and written to
// the log exactly as the console writes it; Compare again while a run goes on; closing
// during a paused run; an error prompt answered from the test; a baseline the disk cannot
// hold; the list's commands and its context menu, which stays while a command of it asks.
#include <signal.h>
#include <sys/resource.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWhatsThis>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/console_run.h"
#include "cli/long_options.h"
#include "engine/session.h"
#include "gui/common/control_id.h"
#include "gui/frame/main_dialog.h"
#include "gui/frame/path_box.h"
#include "gui/frame/single_instance.h"
#include "gui/frame/status_bar.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"
#include "gui/main_window/main_window.h"
#include "gui/prompts/confirm_dialog.h"
#include "gui/prompts/confirm_quit.h"
#include "gui/prompts/prompt_dialog.h"
#include "gui/results/save_dialog.h"
#include "gui/results/summary_dialog.h"
#include "gui/run/status_window.h"
#include "gui/tray/tray_icon.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "results/report_sink.h"
#include "support/temp_tree.h"
#include "tests/prompts/prompt_answerer.h"
#include "tests/shell/fake_tray.h"
#include "tests/shell/menu_answerer.h"

namespace qs::test {
namespace {

// Longest time in milliseconds that a wait for a run may take. The waits return as soon as the run
// ends, so a large value costs time only when a test fails.
constexpr int kRunTimeoutMs = 20000;

// Reports thrown away: the console test only needs the log it writes.
class NullSink final : public ReportSink {
  public:
    void Write(std::string_view) override {}
};

// A log with the lines that hold times or the program's own command line taken out.
std::string Comparable(const std::string& log) {
    std::string kept;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        // The end is one past the line break, so the break belongs to the line; a last line
        // without one ends at the log's size. For "a\nb" the pieces are 0 to 2 and 2 to 3.
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(start, end - start);
        // The three texts are looked for anywhere in the line and a match drops the whole line,
        // because two runs of the same comparison cannot agree on them.
        if (line.find("Comparison Info - ") == std::string::npos &&
            line.find("Command-line used") == std::string::npos &&
            line.find("Comparison Duration") == std::string::npos) {
            kept += line;
        }
        start = end;
    }
    return kept;
}

// A file that cannot be read gives the text "<missing>" instead of stopping the test, so the check
// that follows fails and shows why. Nothing the tests search for occurs in that text.
std::string ReadFile(const std::string& path) {
    RealFileSystem fs;
    std::string text;
    return fs.ReadWholeFile(path, text) == ERROR_SUCCESS ? text : std::string("<missing>");
}

// A window over a session that starts in its own folder, with a tree to compare.
struct WindowRig {
    // The window is built from the session before the body runs, so the tree's files and the
    // settings below come after both exist. A test that needs a tray hands in its own backend;
    // otherwise the pointer is null.
    explicit WindowRig(std::unique_ptr<TrayBackend> tray = nullptr)
        : window(session, std::move(tray)) {
        // Gives four differences: changed.txt has six bytes on both sides but other letters, while
        // only.txt, folder/ and folder/inner.txt have no partner in the target. same.txt adds
        // none. Several tests count on exactly four messages, so a change here changes their
        // numbers.
        tree.Build(
            "source/same.txt=same\n"
            "source/changed.txt=before\n"
            "source/only.txt=only here\n"
            "source/folder/inner.txt=x\n"
            "target/same.txt=same\n"
            "target/changed.txt=BEFORE\n");
        // The session was given this path when it was built, before the folder existed. The tests
        // later find the logs and the error file in it.
        tree.MakeDir("start");
        // With this off, the closing test can call close() without having an answerer ready for a
        // question.
        session.settings.ConfirmExit = 0;
        session.settings.report.CheckFileCreationTime = 0;  // birth times cannot be copied
        session.settings.report.CheckFileAccessTime = 0;
        // The two trees are written file by file at slightly different moments, so with the time
        // checks on, even same.txt could be reported and the count of four would no longer hold.
        session.settings.report.CheckFileModTime = 0;
        session.settings.report.CheckDirCreationTime = 0;
        session.settings.report.CheckDirAccessTime = 0;
        session.settings.report.CheckDirModTime = 0;
        session.settings.report.CheckFileAttributes = 0;
        session.settings.report.CheckDirAttributes = 0;
        // The window was built before these settings were changed, so it has to be told to take
        // them up before the boxes are filled and a run starts.
        window.ApplyLoadedSettings();
        window.Dialog().WriteBoxText(Box::Source, tree / "source");
        window.Dialog().WriteBoxText(Box::Target, tree / "target");
        window.Dialog().WriteBoxText(Box::Filter, "*.*");
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Starts listening only when called, so it must follow Compare() directly, before the event
    // loop gets a chance to deliver the signal. An emission before the call is not seen, and the
    // wait would then last the full timeout and return false.
    bool WaitForRun() {
        QSignalSpy finished(&window, &MainWindow::runFinished);
        return finished.count() > 0 || finished.wait(kRunTimeoutMs);
    }

    // The order of these members matters: they are built from top to bottom, the session from fs,
    // clock and a path in tree, the window from the session. They are destroyed the other way
    // round, so the window goes first and the tree last.
    TempDir tree;
    RealFileSystem fs;
    RealClock clock;
    Session session{fs, clock, tree / "start"};
    MainWindow window;
};

// A pair of equal sparse files of 64 GiB: a run that takes long enough to be driven.
void MakeLongRun(WindowRig& rig) {
    for (const char* side : {"source/big.img", "target/big.img"}) {
        rig.tree.WriteFile(side, "");
        std::filesystem::resize_file(rig.tree / side, 64ull << 30);
    }
}

// Starts the long run; its status window once it shows, null when it does not.
StatusWindow* StartLongRun(WindowRig& rig) {
    MakeLongRun(rig);
    rig.window.Compare();
    const bool shown = QTest::qWaitFor(
        [&rig] { return rig.window.RunWindow() != nullptr && rig.window.RunWindow()->isVisible(); },
        kRunTimeoutMs);
    return shown ? rig.window.RunWindow() : nullptr;
}

void StopLongRun(WindowRig& rig) {
    rig.window.Runner().Stop();
    rig.window.Runner().Resume();
    QVERIFY(rig.WaitForRun());
}

enum class RestoreBy { DoubleClick, TrayMenu, SecondStart, TaskBar };

// The one-instance notices on the screen.
QList<QDialog*> VisibleNotices() {
    QList<QDialog*> notices;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() &&
            dialog->objectName() == QStringLiteral("ONEINSTANCEDIALOG")) {
            notices.append(dialog);
        }
    }
    return notices;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void ctrlCInAPathBoxComparesAndLogsAsTheConsoleDoes();
    void compareWhileARunGoesOnDoesNothing();
    void closingDuringAPausedRunStopsItWritesTheLogAndCloses();
    void anEmptySourceIsRefusedAndGetsTheFocus();
    void listCommandsClearSelectAndSwap();
    void aMissingSoundFileIsWrittenToTheErrorFile();
    void aBaselineTheDiskCannotHoldIsSaidAndKeepsTheEarlierOne();
    void minimisingGoesIntoTheTrayAndADoubleClickBringsItBack();
    void withoutATrayTheWindowStaysOnTheTaskBar();
    void sortCommandsAndColumnClicksReorderTheList();
    void summaryFollowsTheFinishedRunAndItsOwnSwitches();
    void saveListAndSaveSummaryWriteWhatTheWindowShows();
    void refusedStartsShareOneNotice();
    void aNoticeOverTheStatusWindowGoesWithIt();
    void restoringDuringARunBringsTheStatusWindowToTheFront_data();
    void restoringDuringARunBringsTheStatusWindowToTheFront();
    void closeBoxDuringARunAsksAndStopsTheRun_data();
    void closeBoxDuringARunAsksAndStopsTheRun();
    void acceleratorsInTheStatusWindowGoToTheMainWindow();
    void shiftF1EntersWhatsThisModeFromAnyControl();
    void shiftF10AndTheMenuKeyOpenTheListsContextMenu_data();
    void shiftF10AndTheMenuKeyOpenTheListsContextMenu();
    void aContextMenuCommandThatAsksKeepsTheMenuUntilItHasReturned();
};

// Compares the same tree twice, once through the window by a key press and once through
// RunConsole, and then sets the two logs side by side. The console's options have to match the
// rig's settings, or the logs differ for that reason alone.
void MainWindowTest::ctrlCInAPathBoxComparesAndLogsAsTheConsoleDoes() {
    WindowRig rig;
    rig.session.settings.WriteLogFile = 1;
    // A relative name, which ends up in the session's start folder and is read back from there
    // below.
    rig.session.settings.LogPath = "window.log";
    PathBoxWidget* source = rig.window.Dialog().BoxWidget(Box::Source);
    source->setFocus();
    QSignalSpy finished(&rig.window, &MainWindow::runFinished);
    // In a plain line edit Ctrl+C copies. The key goes to the box itself, not to Compare(), so the
    // test fails if the box keeps the key for copying.
    QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(finished.wait(kRunTimeoutMs));

    // changed.txt differs in contents; only.txt, the folder and the file in it are missing.
    QCOMPARE(rig.session.stats.messagesWritten, 4);
    QCOMPARE(rig.window.List().Model().rowCount(), 4);
    // The list is disabled while it has no messages, so being enabled shows that the end of the
    // run switched it on.
    QVERIFY(rig.window.List().isEnabled());
    QCOMPARE(rig.window.Status().PartText(StatusPart::Count), QStringLiteral("4 Messages"));
    QCOMPARE(rig.window.Status().PartText(StatusPart::State), QStringLiteral("Ready"));
    // The rig wrote the path without a slash at the end; after the run the box shows it with one.
    QCOMPARE(rig.window.Dialog().ReadBoxText(Box::Source), rig.tree / "source/");

    // The console with the same options writes the same log.
    rig.tree.MakeDir("console");
    // The console writes its relative log name into the current directory, which is shared by the
    // whole process, so the old one is remembered before it is changed.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(rig.tree / "console");
    RealFileSystem fs;
    RealClock clock;
    NullSink out;
    // The slash binds tighter than the plus, so the path is joined first and the option's prefix
    // is then put in front of it.
    const std::vector<std::string> arguments{"/S:" + rig.tree / "source",
                                             "/T:" + rig.tree / "target",
                                             "/D:FDNZ",
                                             "/W:console.log",
                                             "/M:R",
                                             "/N"};
    LongOptionsResult given;
    QVERIFY(ParseLongOptions(arguments, given));
    const int code = RunConsole(arguments, given, fs, clock, out, nullptr);
    // Put back before the exit code is checked: a failing QCOMPARE returns at once and would leave
    // the later tests in the console's folder.
    std::filesystem::current_path(previous);
    QCOMPARE(code, 5);
    const std::string window = ReadFile(rig.tree / "start/window.log");
    const std::string console = ReadFile(rig.tree / "console/console.log");
    // Looked for before the logs are compared, because two logs that could not be read would both
    // be "<missing>" and therefore equal.
    QVERIFY2(window.find("COMPARISON MESSAGES - 4 of 4") != std::string::npos, window.c_str());
    QCOMPARE(Comparable(window), Comparable(console));
}

// Holds a run in the paused state so that the second Compare() surely meets a busy runner, and
// then stops it so that the test need not wait for the files to be read.
void MainWindowTest::compareWhileARunGoesOnDoesNothing() {
    WindowRig rig;
    rig.tree.WriteFile("source/big.img", "");
    // Grows the empty file to 3 * 2^30 = 3,221,225,472 bytes that read as zeros, without writing
    // them. Both sides get the same size, so the contents have to be read, which keeps the run
    // going until Pause() is called. The ull suffix is needed, as the value does not fit a 32-bit
    // int.
    std::filesystem::resize_file(rig.tree / "source/big.img", 3ull << 30);
    rig.tree.WriteFile("target/big.img", "");
    std::filesystem::resize_file(rig.tree / "target/big.img", 3ull << 30);
    rig.window.Compare();
    QVERIFY(rig.window.Runner().Busy());
    // Checked, not assumed: only a run that is really held cannot end by itself between the checks
    // that follow.
    QVERIFY(rig.window.Runner().Pause());
    QVERIFY2(!IsCommandEnabled(kCmdCompare, rig.window.State()), "grayed while a run goes on");
    // Called directly, past the grayed command, so the window's own guard against a second run is
    // tested as well as the command's state.
    rig.window.Compare();
    QVERIFY(rig.window.Runner().Busy());
    // Lets the held run go on and then asks it to stop. The closing test covers the other way,
    // where a run is ended straight from its pause.
    rig.window.Runner().Resume();
    rig.window.Runner().Stop();
    QVERIFY(rig.WaitForRun());
    // Shows that the run ended because of Stop() and not because it got to the end of the files.
    QVERIFY(rig.session.stats.cancelled != 0);
}

void MainWindowTest::closingDuringAPausedRunStopsItWritesTheLogAndCloses() {
    WindowRig rig;
    rig.session.settings.WriteLogFile = 1;
    rig.session.settings.LogPath = "closing.log";
    rig.tree.WriteFile("source/big.img", "");
    std::filesystem::resize_file(rig.tree / "source/big.img", 3ull << 30);
    rig.tree.WriteFile("target/big.img", "");
    std::filesystem::resize_file(rig.tree / "target/big.img", 3ull << 30);
    rig.window.Compare();
    // From here the run waits, so the close that follows meets a run that makes no progress of its
    // own.
    QVERIFY(rig.window.Runner().Pause());
    // No Resume() comes first: closing has to release the paused run, stop it and let it write its
    // log.
    rig.window.close();
    // The window may still be up when close() returns, because the run has to end first, so its
    // going away is polled for with the event loop running.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window.isVisible(), kRunTimeoutMs);
    QVERIFY(!rig.window.Runner().Busy());
    // Also proves that the log was written at all, since the text ReadFile gives for an unreadable
    // file does not hold these words.
    QVERIFY(ReadFile(rig.tree / "start/closing.log").find("Comparison Cancelled:") !=
            std::string::npos);
}

void MainWindowTest::anEmptySourceIsRefusedAndGetsTheFocus() {
    WindowRig rig;
    rig.window.Dialog().WriteBoxText(Box::Source, "");
    QString caption;
    // Has to exist before Compare(), because the error prompt waits for an answer while the run is
    // under way. The caption is copied out here and checked only after the dialog has been
    // dismissed.
    PromptAnswerer answer([&caption](QDialog* dialog) {
        caption = dialog->windowTitle();
        dialog->done(PromptOk);
    });
    rig.window.Compare();
    // A refused comparison ends with runFinished too, so the same wait serves here.
    QVERIFY(rig.WaitForRun());
    QVERIFY(answer.Seen());
    QCOMPARE(caption, QStringLiteral("Quillstead - 'Compare' Error"));
    QCOMPARE(rig.session.stats.systemErrors, 1);
    PathBoxWidget* source = rig.window.Dialog().BoxWidget(Box::Source);
    // The focus may rest on the box or on a widget inside it, and either counts. It is polled
    // because it may move only after the run's end has been signalled.
    QTRY_VERIFY(rig.window.focusWidget() == source ||
                source->isAncestorOf(rig.window.focusWidget()));
}

void MainWindowTest::listCommandsClearSelectAndSwap() {
    WindowRig rig;
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    QCOMPARE(rig.window.List().Model().rowCount(), 4);

    QVERIFY(rig.window.Command(kCmdSelectAll));
    QCOMPARE(rig.window.List().SelectedRows().size(), std::size_t{4});
    // With four rows selected there is no single message whose flags could decide which commands
    // are enabled, so the state holds none.
    QVERIFY(!rig.window.State().selectedFlags);  // several rows: no one row's flags

    // The run has left both boxes with a slash at the end, so the swapped texts carry it too.
    QVERIFY(rig.window.Command(kCmdSwapPaths));
    QCOMPARE(rig.window.Dialog().ReadBoxText(Box::Source), rig.tree / "target/");
    QCOMPARE(rig.window.Dialog().ReadBoxText(Box::Target), rig.tree / "source/");

    // Gives the list the focus first, so that clearing has to disable the very widget that holds
    // it.
    rig.window.List().setFocus();
    QVERIFY(rig.window.Command(kCmdClearList));
    QCOMPARE(rig.window.List().Model().rowCount(), 0);
    QVERIFY(!rig.window.List().isEnabled());
    QCOMPARE(rig.window.Status().PartText(StatusPart::Count), QStringLiteral("0 Messages"));
    QVERIFY2(!IsCommandEnabled(kCmdClearList, rig.window.State()), "nothing left to clear");
}

void MainWindowTest::aMissingSoundFileIsWrittenToTheErrorFile() {
    WindowRig rig;
    rig.session.settings.PlaySound = 1;
    // No file of this name is made, so the run comes to its end and then cannot find the sound.
    rig.session.settings.SoundPath = "no-such.wav";
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    const std::string errors = ReadFile(rig.tree / "start/qs_error.txt");
    // Only the end of the file is compared, so whatever stands before the message is left open. It
    // also means that the message is the last thing written, with no line break after it.
    QVERIFY2(errors.ends_with(" Unable to find sound file no-such.wav"), errors.c_str());
}

// While it lives, no file of this process may grow past `limit` bytes, and a write past it
// fails with EFBIG (SIGXFSZ ignored) as a write to a full disk fails.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(uint64_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &oldAction_);
        const rlimit lowered{static_cast<rlim_t>(limit), old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    struct sigaction oldAction_ {};
};

// The window opens the baseline before the run and commits it after: a commit the disk
// cannot hold is a prompt (none under /Q) and an entry of the error file, and the file
// keeps the baseline it held.
void MainWindowTest::aBaselineTheDiskCannotHoldIsSaidAndKeepsTheEarlierOne() {
    WindowRig rig;
    const std::string base = rig.tree / "start/copy.qsb";
    rig.session.settings.careful.RecordBaseline = 1;
    rig.session.settings.BaselinePath = base;
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    const std::string earlier = ReadFile(base);
    QVERIFY(earlier.size() > 0 && earlier != "<missing>");
    // Rows of a few hundred bytes each: far more than the limit lets the file grow.
    const std::string longName(150, 'n');
    for (int i = 0; i < 5000; ++i) {
        for (const char* side : {"source/many/", "target/many/"}) {
            rig.tree.WriteFile(side + longName + std::to_string(i), "");
        }
    }
    for (const int quiet : {0, 1}) {
        rig.session.switches.QuietMode = quiet;
        QString said;
        PromptAnswerer answer([&said](QDialog* dialog) {
            for (const int id : {MessageTextId, ErrorTextId}) {
                if (auto* label = qobject_cast<QLabel*>(FindControl(dialog, id))) {
                    said += label->text() + "\n";
                }
            }
            dialog->done(PromptOk);
        });
        {
            const FileSizeLimit limit(earlier.size() + 128 * 1024);
            rig.window.Compare();
            QVERIFY(rig.WaitForRun());
        }
        QCOMPARE(answer.Seen(), quiet == 0);
        if (quiet == 0) {
            QVERIFY2(said.contains(QStringLiteral("The baseline was not recorded.")),
                     qPrintable(said));
        }
        const std::string errors = ReadFile(rig.tree / "start/qs_error.txt");
        const std::string entry =
            " Baseline Not Recorded: the baseline " + base + " could not be written";
        QVERIFY2(errors.find(entry) != std::string::npos, errors.c_str());
        QCOMPARE(errors.find(entry) == errors.rfind(entry), quiet == 0);
        QCOMPARE(ReadFile(base), earlier);
        QVERIFY(!std::filesystem::exists(base + "-journal"));
    }
    // Without the limit the same run records its baseline.
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    QVERIFY(std::filesystem::file_size(base) > earlier.size() + 128 * 1024);
}

// The rows' paths below the compared roots, in list order.
std::vector<std::string> ListPaths(const WindowRig& rig) {
    std::vector<std::string> paths;
    const std::string root = rig.tree / "target/";
    for (std::size_t i = 0; i < rig.session.store.Count(); ++i) {
        const std::string path = rig.session.store.At(i)->path;
        // A path under the target root loses the root, so ".../target/folder/inner.txt" becomes
        // "folder/inner.txt". A path from elsewhere stays whole and would show up as a mismatch.
        paths.push_back(path.starts_with(root) ? path.substr(root.size()) : path);
    }
    return paths;
}

void MainWindowTest::sortCommandsAndColumnClicksReorderTheList() {
    WindowRig rig;
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    // The order in which the engine finds the differences is taken from the run, not written down
    // here, so the test does not depend on it.
    const std::vector<std::string> arrival = ListPaths(rig);
    QCOMPARE(arrival.size(), std::size_t{4});
    QHeaderView* header = rig.window.List().horizontalHeader();
    QCOMPARE(rig.window.Status().PartText(StatusPart::Sort), QStringLiteral("Sort: Event Time"));
    QCOMPARE(header->sortIndicatorSection(), 1);

    // The File column: file path ascending, then descending; the event column: event time,
    // still descending.
    struct Step {
        int column;
        const char* status;
        int markColumn;
        Qt::SortOrder order;
        std::vector<std::string> paths;
    };
    // Files directly in a folder come before its subfolders. Plain text order would put "folder/"
    // ahead of "only.txt", since f comes before o.
    const std::vector<std::string> byPath{"changed.txt", "only.txt", "folder/", "folder/inner.txt"};
    const std::vector<std::string> byPathDown(byPath.rbegin(), byPath.rend());
    const std::vector<std::string> arrivalDown(arrival.rbegin(), arrival.rend());
    // The steps build on each other: the second click turns the direction because the column is
    // already the sorted one, and the third changes the key but keeps descending. They cannot be
    // reordered or run alone.
    const Step steps[] = {
        {0, "Sort: File Path", 0, Qt::AscendingOrder, byPath},
        {0, "Sort: File Path", 0, Qt::DescendingOrder, byPathDown},
        {1, "Sort: Event Time", 1, Qt::DescendingOrder, arrivalDown},
    };
    for (const Step& step : steps) {
        // Emits the signal a header click leads to, so no mouse position is needed here; real
        // clicks on the header are tested with the list on its own.
        Q_EMIT rig.window.List().columnClicked(step.column);
        QCOMPARE(rig.window.Status().PartText(StatusPart::Sort), QString::fromLatin1(step.status));
        QCOMPARE(header->sortIndicatorSection(), step.markColumn);
        QCOMPARE(header->sortIndicatorOrder(), step.order);
        QCOMPARE(ListPaths(rig), step.paths);
    }
    // A column click gives the focus back to the list, possibly a little later, hence the polling.
    QTRY_VERIFY(rig.window.focusWidget() == &rig.window.List());

    // A command keeps the direction; the checked one changes nothing, not even the order.
    QVERIFY(rig.window.Command(kCmdSortFileName));
    QCOMPARE(rig.session.settings.Sort, kCmdSortFileName);
    QCOMPARE(rig.session.settings.SortDescending, 1);
    QCOMPARE(rig.window.Status().PartText(StatusPart::Sort), QStringLiteral("Sort: File Name"));
    const std::vector<std::string> byName = ListPaths(rig);
    // Still descending, so the name with the greatest first letter leads: o comes after c, f and
    // i.
    QCOMPARE(byName.front(), std::string("only.txt"));
    // Unlike a second click on a column, giving the same sort command again does not turn the
    // direction round.
    QVERIFY(rig.window.Command(kCmdSortFileName));
    QCOMPARE(ListPaths(rig), byName);
}

void MainWindowTest::summaryFollowsTheFinishedRunAndItsOwnSwitches() {
    WindowRig rig;
    QVERIFY2(!IsCommandEnabled(kCmdSummary, rig.window.State()), "no run has ended yet");
    // No answerer is ready here, so a dialog that opened would wait for someone to close it.
    QVERIFY(rig.window.Command(kCmdSummary));  // returns at once: nothing to show
    // The size check is not needed for the count: both changed.txt files have six bytes and differ
    // in contents, so the run still gives four messages.
    rig.session.settings.report.CheckFileSize = 0;
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    QVERIFY(IsCommandEnabled(kCmdSummary, rig.window.State()));
    // Switched on after the run: the summary still greys the run's own switch.
    rig.session.settings.report.CheckFileSize = 1;
    QString written;
    bool sizeGreyed = false;
    // Runs while Command() is still inside the dialog. What is to be checked later is copied into
    // locals, because the controls should not be touched once the dialog has closed.
    PromptAnswerer answer([&](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Quillstead - Summary Of Last Comparison"));
        written = qobject_cast<QLabel*>(FindControl(dialog, 1043))->text();
        sizeGreyed = !FindControl(dialog, 1052)->isEnabled();
        QTest::mouseClick(FindControl(dialog, kSummaryCloseId), Qt::LeftButton);
    });
    QVERIFY(rig.window.Command(kCmdSummary));
    // Without this, a dialog that never opened would show only as an empty text in the next check.
    QVERIFY(answer.Seen());
    QCOMPARE(written, QStringLiteral("4"));
    QVERIFY(sizeGreyed);
}

// Whether `report` holds `path` as a whole path, not only as the folder of a longer one.
bool HoldsPath(const std::string& report, const std::string& path) {
    for (std::size_t at = report.find(path); at != std::string::npos;
         at = report.find(path, at + 1)) {
        // A path counts as whole at the end of the report or before a space, a carriage return or
        // a tab. Any other character means that a longer path goes on from here.
        const std::size_t end = at + path.size();
        if (end == report.size() || report[end] == ' ' || report[end] == '\r' ||
            report[end] == '\t') {
            return true;
        }
    }
    return false;
}

// Save List from the window: the strip knows the list's selection and that a summary is
// there; Save Summary from the summary dialog writes the summary alone.
void MainWindowTest::saveListAndSaveSummaryWriteWhatTheWindowShows() {
    WindowRig rig;
    QVERIFY2(!IsCommandEnabled(kCmdSaveList, rig.window.State()), "an empty list");
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    const std::vector<std::string> paths = ListPaths(rig);
    QCOMPARE(paths.size(), std::size_t{4});
    MessageListView& list = rig.window.List();
    // Select adds to the selection instead of replacing it, so after the two calls rows 1 and 3 of
    // the four are selected, and the Rows flag takes in both columns.
    list.selectionModel()->select(list.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.selectionModel()->select(list.model()->index(3, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::string saved = rig.tree / "start/selected.txt";
    bool selectedEnabled = false;
    bool summaryChecked = false;
    // Works the dialog from inside while kCmdSaveList waits for it: notes the state of its
    // controls, chooses the selected rows, types a full path and accepts it with Return in the
    // name box.
    PromptAnswerer files([&](QDialog* dialog) {
        selectedEnabled = FindControl(dialog, kSaveSelectedId)->isEnabled();
        summaryChecked =
            qobject_cast<QCheckBox*>(FindControl(dialog, kSaveIncludeSummaryId))->isChecked();
        QTest::mouseClick(FindControl(dialog, kSaveSelectedId), Qt::LeftButton);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QString::fromStdString(saved));
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")),
                        Qt::Key_Return);
    });
    QVERIFY(rig.window.Command(kCmdSaveList));
    QVERIFY(files.Seen());
    QVERIFY(selectedEnabled);
    QVERIFY(summaryChecked);
    const std::string report = ReadFile(saved);
    QVERIFY2(report.find("COMPARISON MESSAGES - Selected 2 of 4") != std::string::npos,
             report.c_str());
    QVERIFY(report.find("COMPARISON SUMMARY") != std::string::npos);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Rows 1 and 3 have to be in the file, rows 0 and 2 must not be. The root that ListPaths
        // cut off is put back first, and HoldsPath keeps a folder's row from being found in the
        // path of the file inside it.
        QVERIFY2(HoldsPath(report, rig.tree / "target/" + paths[i]) == (i % 2 == 1),
                 paths[i].c_str());
    }

    const std::string summary = rig.tree / "start/summary.txt";
    // Two dialogs are open at once: the save dialog comes up while the click on the summary's
    // button is still being handled. Its answerer is therefore made inside this callback and
    // before that click.
    PromptAnswerer summaryDialog([&](QDialog* dialog) {
        PromptAnswerer save([&](QDialog* saveDialog) {
            // The save dialog has to belong to the summary, not to the main window behind it.
            QCOMPARE(saveDialog->parentWidget(), dialog);
            saveDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(summary));
            QTest::keyClick(saveDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")),
                            Qt::Key_Return);
        });
        QTest::mouseClick(FindControl(dialog, kSummarySaveId), Qt::LeftButton);
        // The click returns only after the save dialog has been answered, so the result can be
        // checked at once.
        QVERIFY(save.Seen());
        QVERIFY2(dialog->isVisible(), "saving leaves the summary open");
        QTest::mouseClick(FindControl(dialog, kSummaryCloseId), Qt::LeftButton);
    });
    QVERIFY(rig.window.Command(kCmdSummary));
    QVERIFY(summaryDialog.Seen());
    const std::string summaryReport = ReadFile(summary);
    QVERIFY(summaryReport.find("COMPARISON SUMMARY") != std::string::npos);
    // The same report, but without the list of messages that Save List put into the other file.
    QVERIFY(summaryReport.find("COMPARISON MESSAGES") == std::string::npos);
}

void MainWindowTest::minimisingGoesIntoTheTrayAndADoubleClickBringsItBack() {
    // Declared before the rig, so it outlives the window that owns the FakeTray reporting to it.
    FakeTrayLog log;
    WindowRig rig(std::make_unique<FakeTray>(log));
    rig.session.settings.MinimiseToTray = 1;
    rig.window.showMinimized();
    QTRY_VERIFY(log.visible);
    QTRY_VERIFY(!rig.window.isVisible());
    // The window is hidden now, not merely minimised, yet the session still has to count it as
    // minimised.
    QVERIFY(rig.session.status.WindowMinimised());
    QCOMPARE(log.tip, QStringLiteral("Quillstead - Inactive"));
    // Stands for the user's double-click on the tray icon, delivered through the hook in the log.
    log.activate(QSystemTrayIcon::DoubleClick);
    QTRY_VERIFY(rig.window.isVisible());
    QVERIFY(!log.visible);
    QVERIFY(!rig.session.status.WindowMinimised());
}

void MainWindowTest::withoutATrayTheWindowStaysOnTheTaskBar() {
    FakeTrayLog log;
    // Set before the rig is built, so the window never sees a usable tray.
    log.available = false;
    WindowRig rig(std::make_unique<FakeTray>(log));
    rig.session.settings.MinimiseToTray = 1;
    rig.window.showMinimized();
    // Nothing is expected to happen, so there is no condition to poll for. The fixed wait gives
    // the event loop time to hide the window if it were going to.
    QTest::qWait(50);
    QVERIFY(!log.visible);
    QVERIFY(rig.window.isMinimized());
    QVERIFY(rig.session.status.WindowMinimised());
}

// Second starts keep coming while the first instance shows its notice (a script that
// starts the program in a loop): the window shows one notice that counts them, however
// many come, and the next start after it is closed opens a fresh one.
void MainWindowTest::refusedStartsShareOneNotice() {
    constexpr int kLaterStarts = 20;
    WindowRig rig;
    SingleInstance first(QString::fromStdString(rig.tree / "instance"));
    QObject::connect(&first, &SingleInstance::anotherInstance, &rig.window,
                     [&rig] { rig.window.AnotherInstance(); });
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);

    int sent = 0;
    int mostAtOnce = 0;
    QString count;
    int waits = 0;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const QList<QDialog*> notices = VisibleNotices();
        mostAtOnce = std::max(mostAtOnce, static_cast<int>(notices.size()));
        if (notices.isEmpty()) {
            return;
        }
        if (sent < kLaterStarts) {
            SingleInstance later(QString::fromStdString(rig.tree / "instance"));
            QCOMPARE(later.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
            ++sent;
            return;
        }
        auto* line = qobject_cast<QLabel*>(FindControl(notices.back(), NoticeCountId));
        const QString expected = QStringLiteral("%1 starts were refused.").arg(kLaterStarts + 1);
        if (line != nullptr && line->isVisible() && line->text() == expected) {
            count = line->text();
        } else if (++waits < 50) {
            return;  // the last hand-shakes may still be on their way
        }
        for (QDialog* notice : notices) {
            notice->done(NoticeOk);
        }
        driver.stop();
    });
    driver.start();
    SingleInstance second(QString::fromStdString(rig.tree / "instance"));
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QTRY_VERIFY_WITH_TIMEOUT(!driver.isActive(), 20000);
    QTRY_VERIFY(VisibleNotices().isEmpty());
    QCOMPARE(sent, kLaterStarts);
    QCOMPARE(mostAtOnce, 1);
    QCOMPARE(count, QStringLiteral("%1 starts were refused.").arg(kLaterStarts + 1));

    // The count begins again with the next notice, which shows no count line.
    bool lineShown = true;
    PromptAnswerer next([](QDialog* dialog) { return VisibleNotices().contains(dialog); },
                        [&](QDialog* notice) {
                            lineShown = FindControl(notice, NoticeCountId)->isVisible();
                            notice->done(NoticeOk);
                        });
    SingleInstance third(QString::fromStdString(rig.tree / "instance"));
    QCOMPARE(third.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QTRY_VERIFY(next.Seen());
    QVERIFY(!lineShown);
}

// During a run the notice is owned by the status window, which goes when the run ends,
// perhaps while the notice is still open: the notice goes with it, and the next refused
// start opens a fresh one.
void MainWindowTest::aNoticeOverTheStatusWindowGoesWithIt() {
    WindowRig rig;
    for (const char* side : {"source/big.img", "target/big.img"}) {
        rig.tree.WriteFile(side, "");
        std::filesystem::resize_file(rig.tree / side, 3ull << 30);
    }
    rig.window.Compare();
    QTRY_VERIFY_WITH_TIMEOUT(
        rig.window.RunWindow() != nullptr && rig.window.RunWindow()->isVisible(), kRunTimeoutMs);
    QVERIFY(rig.window.Runner().Pause());
    QString owner;
    QSignalSpy finished(&rig.window, &MainWindow::runFinished);
    QTimer::singleShot(0, &rig.window, [&] {
        const QList<QDialog*> notices = VisibleNotices();
        owner = notices.size() == 1 ? notices.front()->parentWidget()->objectName() : QString();
        rig.window.Runner().Stop();
        rig.window.Runner().Resume();
    });
    // Returns when the notice has gone, with the status window at the run's end.
    rig.window.AnotherInstance();
    QVERIFY(finished.count() > 0 || finished.wait(kRunTimeoutMs));
    QCOMPARE(owner, QStringLiteral("statusWindow"));
    QTRY_VERIFY(VisibleNotices().isEmpty());

    bool lineShown = true;
    PromptAnswerer next([](QDialog* dialog) { return VisibleNotices().contains(dialog); },
                        [&](QDialog* notice) {
                            lineShown = FindControl(notice, NoticeCountId)->isVisible();
                            notice->done(NoticeOk);
                        });
    rig.window.AnotherInstance();
    QVERIFY(next.Seen());
    QVERIFY(!lineShown);
}

// The window system iconifies the status window with its owner; every way back shows it
// as a normal window in front of the main window, also while the run is paused. The
// status window's own minimise button minimises the program.
void MainWindowTest::restoringDuringARunBringsTheStatusWindowToTheFront_data() {
    QTest::addColumn<bool>("toTray");
    QTest::addColumn<bool>("byStatusWindow");
    QTest::addColumn<RestoreBy>("restoreBy");
    QTest::addColumn<bool>("paused");
    QTest::newRow("tray, double click") << true << false << RestoreBy::DoubleClick << false;
    QTest::newRow("tray, double click, paused") << true << false << RestoreBy::DoubleClick << true;
    QTest::newRow("tray, menu's Restore") << true << false << RestoreBy::TrayMenu << false;
    QTest::newRow("tray, menu's Restore, paused") << true << false << RestoreBy::TrayMenu << true;
    QTest::newRow("tray, second start") << true << false << RestoreBy::SecondStart << false;
    QTest::newRow("tray, second start, paused") << true << false << RestoreBy::SecondStart << true;
    QTest::newRow("status window's button, tray") << true << true << RestoreBy::DoubleClick << true;
    QTest::newRow("task bar") << false << false << RestoreBy::TaskBar << false;
    QTest::newRow("task bar, paused") << false << false << RestoreBy::TaskBar << true;
    QTest::newRow("status window's button, task bar")
        << false << true << RestoreBy::TaskBar << false;
}

void MainWindowTest::restoringDuringARunBringsTheStatusWindowToTheFront() {
    QFETCH(bool, toTray);
    QFETCH(bool, byStatusWindow);
    QFETCH(RestoreBy, restoreBy);
    QFETCH(bool, paused);
    FakeTrayLog log;
    WindowRig rig(std::make_unique<FakeTray>(log));
    rig.session.settings.MinimiseToTray = toTray ? 1 : 0;
    const QPointer<StatusWindow> status = StartLongRun(rig);
    QVERIFY(status != nullptr);
    QVERIFY(status->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    if (paused) {
        QVERIFY(rig.window.Command(kCmdPauseResume));
        QVERIFY(status->Paused());
    }
    if (byStatusWindow) {
        status->showMinimized();
    } else {
        rig.window.showMinimized();
        status->setWindowState(Qt::WindowMinimized);
    }
    QTRY_VERIFY(rig.session.status.WindowMinimised());
    QTRY_VERIFY(!status->isVisible());
    if (toTray) {
        QTRY_VERIFY(log.visible);
        QTRY_VERIFY(!rig.window.isVisible());
    } else {
        QTRY_VERIFY(rig.window.isMinimized());
    }

    switch (restoreBy) {
        case RestoreBy::DoubleClick:
            log.activate(QSystemTrayIcon::DoubleClick);
            break;
        case RestoreBy::TrayMenu:
            for (QAction* action : log.menu->actions()) {
                if (action->data().toInt() == kCmdRestore) {
                    action->trigger();
                }
            }
            break;
        case RestoreBy::SecondStart: {
            PromptAnswerer answer([](QDialog* notice) { notice->done(NoticeOk); });
            rig.window.AnotherInstance();
            QTRY_VERIFY(answer.Seen());
            break;
        }
        case RestoreBy::TaskBar:
            rig.window.showNormal();
            break;
    }
    QTRY_VERIFY(rig.window.isVisible() && !rig.window.isMinimized());
    QTRY_VERIFY(status->isVisible());
    QVERIFY(!status->isMinimized());
    QTRY_VERIFY(status->windowHandle() != nullptr && status->windowHandle()->isActive());
    QCOMPARE(status->Paused(), paused);
    QVERIFY(!log.visible);
    StopLongRun(rig);
}

// The status window is not modal in Qt's sense: Qt drops a close box that the window system
// reports for a window under a modal one. The close box asks, with the run waiting, and on
// Yes stops the run and closes the program once it has ended.
void MainWindowTest::closeBoxDuringARunAsksAndStopsTheRun_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << ConfirmYes;
    QTest::newRow("no") << ConfirmNo;
}

void MainWindowTest::closeBoxDuringARunAsksAndStopsTheRun() {
    QFETCH(int, answer);
    WindowRig rig;
    rig.session.settings.ConfirmExit = 1;
    StatusWindow* status = StartLongRun(rig);
    QVERIFY(status != nullptr);
    QCOMPARE(status->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    bool waited = false;
    PromptAnswerer confirm([&](QDialog* dialog) {
        waited = rig.session.flags.pause.Paused();
        dialog->done(answer);
    });
    rig.window.close();
    QTRY_VERIFY(confirm.Seen());
    QVERIFY2(waited, "the run waits while the question is open");
    if (answer == ConfirmYes) {
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window.isVisible(), kRunTimeoutMs);
        QVERIFY(!rig.window.Runner().Busy());
        QVERIFY(rig.session.stats.cancelled != 0);
    } else {
        QTest::qWait(50);
        QVERIFY(rig.window.isVisible());
        QVERIFY(rig.session.flags.IsRunActive());
        QVERIFY(!rig.session.flags.pause.Paused());
        StopLongRun(rig);
    }
}

// With the focus in the status window, the accelerators still reach the main window.
void MainWindowTest::acceleratorsInTheStatusWindowGoToTheMainWindow() {
    WindowRig rig;
    StatusWindow* status = StartLongRun(rig);
    QVERIFY(status != nullptr);
    QTRY_VERIFY(status->isActiveWindow());
    QWidget* focused = status->focusWidget() != nullptr ? status->focusWidget() : status;
    const int subDirs = rig.session.settings.UseSubDirs;
    const int onTop = rig.session.settings.StayOnTop;
    QTest::keyClick(focused, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(rig.session.settings.UseSubDirs, subDirs == 0 ? 1 : 0);
    QTest::keyClick(focused, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(rig.session.settings.StayOnTop, onTop == 0 ? 1 : 0);
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);  // Compare: grayed while it runs
    QVERIFY(rig.window.Runner().Busy());
    StopLongRun(rig);
}

// A control with a What's This text would show it for Shift+F1; the key enters the mode
// instead, as the toolbar button does.
void MainWindowTest::shiftF1EntersWhatsThisModeFromAnyControl() {
    WindowRig rig;
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    for (const Box box : {Box::Source, Box::Filter}) {
        rig.window.Dialog().FocusBox(box);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QTest::keyClick(focused, Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(QWhatsThis::inWhatsThisMode());
        QWhatsThis::leaveWhatsThisMode();
    }
}

void MainWindowTest::shiftF10AndTheMenuKeyOpenTheListsContextMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
}

void MainWindowTest::shiftF10AndTheMenuKeyOpenTheListsContextMenu() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowRig rig;
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    MessageListView& list = rig.window.List();
    list.setFocus(Qt::TabFocusReason);
    list.selectRow(1);
    QStringList texts;
    QRect geometry;
    const MenuAnswerer answer([&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            texts << action->text();
        }
        geometry = menu->geometry();
        menu->close();
    });
    QTest::keyClick(&list, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(answer.Seen());
    QVERIFY2(texts.contains(QStringLiteral("&Compare")), qPrintable(texts.join(QLatin1Char(','))));
    // At the selected row.
    const QRect row = list.visualRect(list.model()->index(1, 0));
    const QPoint rowAt = list.viewport()->mapToGlobal(row.center());
    QVERIFY(qAbs(geometry.top() - rowAt.y()) <= row.height());
}

// A command chosen in the list's context menu that opens a modal window runs a loop of its
// own while the menu's key handler is still on the stack: the menu must stay until the
// command has returned, then go. Freed under its own handler, it was written to after the
// prompt closed, and the heap it corrupted failed when the program ended.
void MainWindowTest::aContextMenuCommandThatAsksKeepsTheMenuUntilItHasReturned() {
    WindowRig rig;
    rig.session.settings.CompareCommand = "no-such-comparison-program";
    rig.window.Compare();
    QVERIFY(rig.WaitForRun());
    // The run's status window may close after its end and leave no window active (under
    // valgrind): the Menu key reaches the list only from the active main window.
    QTRY_VERIFY(rig.window.RunWindow() == nullptr);
    rig.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    MessageListView& list = rig.window.List();
    int changed = -1;
    for (int row = 0; row < list.Model().rowCount(); ++row) {
        if (list.Model().RecordAt(row)->path.ends_with("changed.txt")) {
            changed = row;
        }
    }
    QVERIFY(changed >= 0);
    list.setFocus(Qt::TabFocusReason);
    list.selectRow(changed);

    // The program's own loop, in which the keys come as events: the Menu key, then W
    // (Compare With) once the menu shows; the notice that the program is not installed is
    // answered while the test looks at the menu.
    QEventLoop loop;
    QPointer<QMenu> menu;
    bool menuThereWhileAsked = false;
    QString asked;
    PromptAnswerer answer([&](QDialog* prompt) {
        asked = prompt->windowTitle();
        menuThereWhileAsked = !menu.isNull();
        prompt->accept();
    });
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (menu.isNull() && asked.isEmpty()) {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu.isNull()) {
                QTimer::singleShot(0, menu, [&menu] { QTest::keyClick(menu, Qt::Key_W); });
            }
        }
        if (!asked.isEmpty() && menu.isNull()) {
            loop.quit();
        }
    });
    watch.start();
    QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, &list, [&list] { QTest::keyClick(&list, Qt::Key_Menu); });
    loop.exec();
    watch.stop();
    QCOMPARE(asked, QStringLiteral("Quillstead - Compare With"));
    QVERIFY2(menuThereWhileAsked, "the menu was deleted while its command ran");
    QVERIFY2(menu.isNull(), "the menu stayed after its command had returned");
}

}  // namespace qs::test

// Supplies main() with a QApplication and runs the slots. The .moc file has to be included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(qs::test::MainWindowTest)
#include "main_window_test.moc"
