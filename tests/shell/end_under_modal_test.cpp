// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The window program asked to end by a signal (raised in this process, through the same
// watch and connection the program makes) while one of its modal windows is open: the
// settings dialog, the close's quit question, the status window of a paused run, its stop
// question, an error prompt of a run, the summary, a delete and a replace question, the
// progress of a long copy. Each time the main loop must end by itself soon after, the
// window closed with the settings saved, a run that went on stopped with its log saying
// so, a batch stopped, and nothing done that the open question had not been answered for.
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/session.h"
#include "gui/frame/command_table.h"
#include "gui/frame/end_signals.h"
#include "gui/frame/main_dialog.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"
#include "gui/main_window/main_window.h"
#include "gui/results/summary_dialog.h"
#include "gui/run/status_window.h"
#include "platform/clock.h"
#include "platform/error_codes.h"
#include "platform/real_file_system.h"
#include "support/fault_file_system.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

constexpr int kRunTimeoutMs = 20000;
// How long the loop may take to end after the signal.
constexpr int kEndTimeoutMs = 10000;

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string ReadFile(const std::string& path) {
    RealFileSystem fs;
    std::string text;
    return fs.ReadWholeFile(path, text) == ERROR_SUCCESS ? text : std::string("<missing>");
}

// The log of a run tells that the run was cut short.
bool LogSaysCancelled(const std::string& path) {
    const std::string log = ReadFile(path);
    const std::string label = "Comparison Cancelled:";
    const std::size_t at = log.find(label);
    const std::size_t value =
        at == std::string::npos ? at : log.find_first_not_of(' ', at + label.size());
    return value != std::string::npos && log.compare(value, 3, "Yes") == 0;
}

// The modal window on top now, if it is a dialog on the screen.
QDialog* OpenModal() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

bool ModalNamed(const char* name) {
    const QDialog* dialog = OpenModal();
    return dialog != nullptr && dialog->objectName() == QLatin1String(name);
}

// A window as the program makes it, its end signals connected as the program connects
// them, over the fault file system (no faults unless a test adds them).
struct EndRig {
    EndRig() : window(session) {
        tree.Build(
            "source/same.txt=same\n"
            "source/changed.txt=before\n"
            "source/only.txt=only here\n"
            "target/same.txt=same\n"
            "target/changed.txt=BEFORE\n");
        tree.MakeDir("start");
        CopyTimesAndModes(tree / "source", tree / "target");
        session.settings.ConfirmExit = 1;  // the end asks nothing all the same
        session.settings.WriteLogFile = 1;
        session.settings.LogPath = "run.log";
        session.settings.report.CheckFileCreationTime = 0;
        session.settings.report.CheckDirCreationTime = 0;
        window.ApplyLoadedSettings();
        window.Dialog().WriteBoxText(Box::Source, tree / "source");
        window.Dialog().WriteBoxText(Box::Target, tree / "target");
        window.Dialog().WriteBoxText(Box::Filter, "*.*");
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QObject::connect(&ends, &EndSignals::endRequested, &window,
                         [this] { window.EndSession(); });
    }

    // Compares the boxes and waits for the run's end.
    bool Run() {
        QSignalSpy finished(&window, &MainWindow::runFinished);
        window.Compare();
        return finished.count() > 0 || finished.wait(kRunTimeoutMs);
    }

    // A pair of equal sparse files far larger than a run gets through in the test's time.
    void AddLargePair() const {
        for (const char* side : {"source/big.img", "target/big.img"}) {
            tree.WriteFile(side, "");
            std::filesystem::resize_file(tree / side, 1ull << 40);
        }
        CopyTimesAndModes(tree / "source", tree / "target");
    }

    // Runs the main loop as the program does: `open` opens the modal window from inside
    // the loop, and once `isOpen` sees it the process sends itself SIGTERM. True when the
    // loop then ended by itself in time; a loop that does not (or a window that never
    // opens) is ended from here, every open window answered with -1, so that a failing
    // test never hangs.
    bool EndsWhile(const std::function<void()>& open, const std::function<bool()>& isOpen) {
        if (!ends.Watching()) {
            return false;
        }
        bool raised = false;
        bool ended = true;
        QTimer rescue;
        rescue.setInterval(20);
        QObject::connect(&rescue, &QTimer::timeout, [] {
            if (QDialog* dialog = OpenModal()) {
                dialog->done(-1);
            }
            QCoreApplication::exit(1);
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            ended = false;
            rescue.start();
        });
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!raised && isOpen()) {
                raised = true;
                deadline.start(kEndTimeoutMs);
                std::raise(SIGTERM);
            }
        });
        deadline.start(kRunTimeoutMs);
        poll.start();
        QTimer::singleShot(0, &window, open);
        QApplication::exec();
        rescue.stop();
        deadline.stop();
        poll.stop();
        window.Runner().Join();
        return raised && ended;
    }

    // Selects the rows whose paths end with `name`.
    void Select(const std::string& name) {
        auto& model = window.List().Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const MessageRecord* record = model.RecordAt(row);
            if (record != nullptr && record->path.ends_with(name)) {
                window.List().selectionModel()->select(
                    model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }

    // What a confirmed close leaves behind.
    void CheckClosedAndSaved() const {
        QVERIFY(!window.isVisible());
        QVERIFY(!window.Runner().Busy());
        QVERIFY2(ReadFile(tree / "start/quillstead.ini").find("[Config]") != std::string::npos,
                 "the settings were saved");
    }

    TempDir tree;
    RealFileSystem real;
    FaultFileSystem fs{real};
    RealClock clock;
    Session session{fs, clock, tree / "start"};
    MainWindow window;
    EndSignals ends;
};

}  // namespace

class EndUnderModalTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theSettingsDialogIsLeftAsCancelled();
    void theQuitQuestionOfACloseIsLeft();
    void aPausedRunIsStoppedAndLogged();
    void aStopQuestionOfARunIsLeft();
    void anErrorPromptOfARunIsAnsweredAbort();
    void theSummaryCloses();
    void aDeleteQuestionIsAnsweredNo();
    void aReplaceQuestionIsAnsweredNo();
    void aLongCopyStopsAsItsCancelStopsIt();
};

void EndUnderModalTest::theSettingsDialogIsLeftAsCancelled() {
    EndRig rig;
    QVERIFY(rig.EndsWhile([&rig] { rig.window.Command(kCmdSettings); },
                          [] { return ModalNamed("settingsDialog"); }));
    rig.CheckClosedAndSaved();
}

// The end comes while the user's own close asks whether to quit.
void EndUnderModalTest::theQuitQuestionOfACloseIsLeft() {
    EndRig rig;
    QVERIFY(rig.EndsWhile([&rig] { rig.window.close(); },
                          [] { return ModalNamed("CONFIRMEXITDIALOG"); }));
    rig.CheckClosedAndSaved();
}

// The status window of a paused run blocks the main window; the run waits in its pause.
void EndUnderModalTest::aPausedRunIsStoppedAndLogged() {
    EndRig rig;
    rig.AddLargePair();
    QVERIFY(rig.EndsWhile([&rig] { rig.window.Compare(); },
                          [&rig] {
                              StatusWindow* status = rig.window.RunWindow();
                              if (status == nullptr || !status->isVisible()) {
                                  return false;
                              }
                              if (!status->Paused()) {
                                  status->Command(StatusWindow::kPauseResume);
                              }
                              return status->Paused();
                          }));
    rig.CheckClosedAndSaved();
    QVERIFY(LogSaysCancelled(rig.tree / "start/run.log"));
}

// Stop asks first, the run paused while it asks.
void EndUnderModalTest::aStopQuestionOfARunIsLeft() {
    EndRig rig;
    rig.AddLargePair();
    bool stopAsked = false;
    QVERIFY(rig.EndsWhile(
        [&rig] { rig.window.Compare(); },
        [&rig, &stopAsked] {
            StatusWindow* status = rig.window.RunWindow();
            if (!stopAsked && status != nullptr && status->isVisible() && OpenModal() == nullptr) {
                stopAsked = true;
                QTimer::singleShot(0, status, [status] { status->Command(StatusWindow::kStop); });
            }
            return ModalNamed("CONFIRMEXITDIALOG");
        }));
    rig.CheckClosedAndSaved();
    QVERIFY(LogSaysCancelled(rig.tree / "start/run.log"));
}

// The run's thread waits for the answer.
void EndUnderModalTest::anErrorPromptOfARunIsAnsweredAbort() {
    EndRig rig;
    rig.fs.FailCall(FsOp::OpenForReading, rig.tree / "source/changed.txt", 0, ERROR_ACCESS_DENIED);
    QVERIFY(rig.EndsWhile([&rig] { rig.window.Compare(); },
                          [] { return ModalNamed("ERRORMESSAGEDIALOG"); }));
    rig.CheckClosedAndSaved();
    QVERIFY(LogSaysCancelled(rig.tree / "start/run.log"));
}

void EndUnderModalTest::theSummaryCloses() {
    EndRig rig;
    QVERIFY(rig.Run());
    QVERIFY(rig.EndsWhile([&rig] { rig.window.Command(kCmdSummary); },
                          [] { return qobject_cast<SummaryDialog*>(OpenModal()) != nullptr; }));
    rig.CheckClosedAndSaved();
}

// The command waits for the answer, and a close waits for the command.
void EndUnderModalTest::aDeleteQuestionIsAnsweredNo() {
    EndRig rig;
    QVERIFY(rig.Run());
    rig.Select("changed.txt");
    QVERIFY(rig.EndsWhile([&rig] { rig.window.Command(kCmdDeleteTarget); },
                          [] { return ModalNamed("MESSAGEDIALOG"); }));
    rig.CheckClosedAndSaved();
    QVERIFY2(Exists(rig.tree / "target/changed.txt"), "the file asked about is kept");
}

// Asked from the batch's thread: the end is no yes, and the batch asks nothing more.
void EndUnderModalTest::aReplaceQuestionIsAnsweredNo() {
    EndRig rig;
    rig.tree.WriteFile("source/second.txt", "new");
    rig.tree.WriteFile("target/second.txt", "old one");
    QVERIFY(rig.Run());
    rig.Select("changed.txt");
    rig.Select("second.txt");
    QVERIFY(rig.EndsWhile([&rig] { rig.window.Command(kCmdCopySourceToTarget); },
                          [] { return ModalNamed("MESSAGEDIALOG"); }));
    rig.CheckClosedAndSaved();
    QCOMPARE(ReadFile(rig.tree / "target/changed.txt"), std::string("BEFORE"));
    QCOMPARE(ReadFile(rig.tree / "target/second.txt"), std::string("old one"));
}

// The progress window is application-modal while the batch runs on its thread.
void EndUnderModalTest::aLongCopyStopsAsItsCancelStopsIt() {
    constexpr int kFiles = 60;
    EndRig rig;
    for (int i = 0; i < kFiles; ++i) {
        rig.tree.WriteFile("source/many/f" + std::to_string(i), "x");
    }
    QVERIFY(rig.Run());
    rig.Select("many/");
    // Each file takes a while to open, so the batch lasts well beyond the signal.
    rig.fs.OnCall([](FsOp op, const std::string&) {
        if (op == FsOp::OpenForReading) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
    QVERIFY(rig.EndsWhile([&rig] { rig.window.Command(kCmdCopySourceToTarget); },
                          [] { return ModalNamed("fileOperationProgress"); }));
    rig.CheckClosedAndSaved();
    const std::size_t copied = SortedNamesIn(rig.tree / "target/many").size();
    QVERIFY2(copied < kFiles, std::to_string(copied).c_str());
}

}  // namespace qs::test

QTEST_MAIN(qs::test::EndUnderModalTest)
#include "end_under_modal_test.moc"
