// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The copy, move and delete commands of the main window, driven as a person drives them
// over real files in a temporary folder: the run, a selection in the list, the command,
// and every question and progress window answered from the test.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/session.h"
#include "gui/actions/file_operation_dialogs.h"
#include "gui/actions/properties_dialog.h"
#include "gui/common/control_id.h"
#include "gui/frame/command_table.h"
#include "gui/frame/main_dialog.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"
#include "gui/main_window/main_window.h"
#include "gui/prompts/prompt_dialog.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "support/fault_file_system.h"
#include "support/temp_tree.h"
#include "tests/actions/file_test_support.h"
#include "tests/shell/menu_answerer.h"

namespace qs::test {
namespace {

// Each test builds its own Rig, whose planted folders give a known set of differences, runs a
// comparison, selects rows and sends a command to the window. A command does not return while its
// dialogs are open, so an Answers object has to exist beforehand. Its timer fires inside the
// dialog's nested event loop, records what is shown and gives the next queued answer. Once the
// command returns, the test compares the recorded dialogs and the files on disk with what it
// expects.
constexpr int kRunTimeoutMs = 20000;

// One modal dialog as the test saw it.
struct SeenDialog {
    QString caption;
    // Comes from the message label or the error label, and stays empty for a dialog that has
    // neither.
    QString text;
    // Read straight from the details box, without Details being pressed first.
    QString details;
    // Control ids of the buttons that are not hidden, sorted by number, so an expected list
    // follows the ids and not the layout on screen.
    QList<int> buttons;
};

// Answers the modal dialogs that come, one answer each, in order; records what each said.
// A dialog beyond the answers given is ended with -1 and recorded, so that nothing hangs.
class Answers {
  public:
    // Polling starts at once and ends when the object goes out of scope. Two objects alive
    // together would compete for the same dialog, so a test needing several keeps them in separate
    // scopes.
    explicit Answers(std::vector<std::function<void(QDialog*)>> answers)
        : answers_(answers.begin(), answers.end()) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    std::vector<SeenDialog> seen;

  private:
    // Handles at most one dialog per tick. With no modal widget, or one that is not a QDialog, the
    // cast gives null and the tick does nothing.
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The progress window is no question: tests drive it themselves.
        if (dialog == nullptr || !dialog->isVisible() ||
            dialog->objectName() == QStringLiteral("fileOperationProgress") ||
            std::find(handled_.begin(), handled_.end(), dialog) != handled_.end()) {
            return;
        }
        // A dialog that is modal again once the question over it closed (while a batch
        // runs, say) is not a new one; a deleted one's pointer turns null.
        handled_.emplace_back(dialog);
        SeenDialog record{dialog->windowTitle(), {}, {}, {}};
        // Either label may be missing; should a dialog have both, the error text wins because it
        // is read last.
        for (const int id : {MessageTextId, ErrorTextId}) {
            if (auto* label = qobject_cast<QLabel*>(FindControl(dialog, id))) {
                record.text = label->text();
            }
        }
        if (auto* box = qobject_cast<QPlainTextEdit*>(FindControl(dialog, PromptDetailsBoxId))) {
            record.details = box->toPlainText();
        }
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            // isHidden() asks about the button itself, whereas isVisible() would also be false
            // because of a parent that is not shown.
            if (!button->isHidden()) {
                record.buttons.append(ControlIdOf(button));
            }
        }
        std::sort(record.buttons.begin(), record.buttons.end());
        // Recorded before the answer runs, since the answer may end the dialog. This also keeps
        // the entries in the order in which the dialogs were met.
        seen.push_back(record);
        if (answers_.empty()) {
            dialog->done(-1);
            return;
        }
        // Taken off the queue before the call, so the queue already stands at the next answer
        // whatever this one does.
        const auto answer = answers_.front();
        answers_.pop_front();
        answer(dialog);
    }

    std::deque<std::function<void(QDialog*)>> answers_;
    QTimer timer_;
    // A plain pointer would not do here: a new dialog can be allocated at the address of a deleted
    // one and would then pass for handled.
    std::vector<QPointer<QDialog>> handled_;
};

// Ends the dialog with a result code and clicks nothing, so it works even if the matching button
// is absent. Tests that care which buttons are offered check SeenDialog::buttons.
std::function<void(QDialog*)> Press(int result) {
    return [result](QDialog* dialog) { dialog->done(result); };
}

// A window over a session on the fault file system (no faults unless a test adds them),
// with a pair of folders whose only differences are the ones planted here.
struct Rig {
    Rig() : window(session) {
        // Both versions of changed.txt are six bytes long, so their size does not give the
        // difference away; the content has to be compared.
        tree.Build(
            "source/same.txt=same\n"
            "source/changed.txt=before\n"
            "source/only.txt=only here\n"
            "source/folder/inner.txt=x\n"
            "source/folder/deeper/more.txt=y\n"
            "target/same.txt=same\n"
            "target/changed.txt=BEFORE\n");
        // The byte \xff cannot occur in valid UTF-8. The space after it also ends the escape, as a
        // hex digit there would be read as part of it.
        tree.WriteFile("source/-odd \xff name", "odd");
        tree.MakeDir("start");
        // Has to follow the planting, because adding an entry to a folder changes that folder's
        // own modification time.
        CopyTimesAndModes(tree / "source", tree / "target");
        session.settings.ConfirmExit = 0;
        // Birth times cannot be given to a copy; everything else is compared.
        session.settings.report.CheckFileCreationTime = 0;
        session.settings.report.CheckDirCreationTime = 0;
        window.ApplyLoadedSettings();
        SetBoxes(tree / "source", tree / "target");
        window.resize(900, 600);
        window.show();
        // On failure QVERIFY returns from this constructor alone, and the test function carries on
        // with the failure recorded. Anything added below this line would then be skipped.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Fills in the boxes without starting a run, so the list keeps the messages of the previous
    // run until Run() is called.
    void SetBoxes(const std::string& source, const std::string& target) {
        window.Dialog().WriteBoxText(Box::Source, source);
        window.Dialog().WriteBoxText(Box::Target, target);
        window.Dialog().WriteBoxText(Box::Filter, "*.*");
    }

    // The spy is connected before Compare(), so a run that ends within the call is caught by
    // count() and a later one by wait(). Waiting keeps the event loop going, which lets an Answers
    // object deal with a dialog the run opens. Gives false after 20 seconds without the signal.
    bool Run() {
        QSignalSpy finished(&window, &MainWindow::runFinished);
        window.Compare();
        return finished.count() > 0 || finished.wait(kRunTimeoutMs);
    }

    // Selects the rows whose paths end with one of `names` ("" selects every row).
    void Select(const std::vector<std::string>& names) {
        window.List().clearSelection();
        auto& model = window.List().Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const MessageRecord* record = model.RecordAt(row);
            for (const std::string& name : names) {
                if (record != nullptr && (name.empty() || record->path.ends_with(name))) {
                    window.List().selectionModel()->select(
                        window.List().model()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
                }
            }
        }
    }

    // The order of these members matters: each one is built from those above it, and destruction
    // runs in reverse, so the window goes before the session and the file systems it works on.
    TempDir tree;
    RealFileSystem real;
    // The session is given this wrapper and not `real`, so a fault or hook added after a run still
    // reaches the commands that follow.
    FaultFileSystem fs{real};
    RealClock clock;
    // The path is handed over before the folder exists; the constructor body makes it once the
    // members are built.
    Session session{fs, clock, tree / "start"};
    MainWindow window;
};

// For comparing displayed text. Bytes that are not UTF-8 turn into replacement characters, so the
// result cannot be turned back into such a path.
QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Opens the list's context menu and, while it is open, hands its item for `command` to
// `use` (null when the menu or the item is not there); the menu is closed after.
void WithContextAction(Rig& rig, int command, const std::function<void(QAction*)>& use) {
    QAction* found = nullptr;
    const MenuAnswerer answer([&](QMenu* menu) {
        for (QAction* action : menu->findChildren<QAction*>()) {
            if (action->data().toInt() == command) {
                found = action;
            }
        }
        use(found);
    });
    Q_EMIT rig.window.List().customContextMenuRequested(QPoint(5, 5));
    if (!answer.Seen()) {
        use(nullptr);
    }
}

// Whether the context menu's item for `command` is enabled; none when it has no such item.
std::optional<bool> ContextActionEnabled(Rig& rig, int command) {
    std::optional<bool> enabled;
    WithContextAction(rig, command, [&enabled](QAction* action) {
        if (action != nullptr) {
            enabled = action->isEnabled();
        }
    });
    return enabled;
}

// A folder put first on the PATH while a test runs, with fake comparison programs that
// write their arguments (each ended by a zero byte) to a file.
class FakePrograms {
  public:
    FakePrograms() : oldPath_(qgetenv("PATH")) {
        tree_.MakeDir("bin");
        qputenv("PATH", QByteArray::fromStdString(tree_ / "bin") + ":" + oldPath_);
    }
    ~FakePrograms() { qputenv("PATH", oldPath_); }
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;
    // Only this folder is searched: no comparison program is installed.
    void Alone() { qputenv("PATH", QByteArray::fromStdString(tree_ / "bin")); }
    void Add(const std::string& name) const {
        const std::string out = tree_ / "args";
        tree_.WriteFile("bin/" + name,
                        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out +
                            ".part' && /bin/mv '" + out + ".part' '" + out + "'\n");
        tree_.Chmod("bin/" + name, 0755);
    }
    // The arguments a program wrote, once it wrote them; empty when none came.
    [[nodiscard]] std::vector<std::string> Arguments() const {
        const std::string out = tree_ / "args";
        for (int i = 0; i < 500 && !Exists(out); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> words;
        const std::string text = Contents(out);
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\0', start);
            words.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return words;
    }

  private:
    TempDir tree_;
    QByteArray oldPath_;
};

}  // namespace

class FileActionsWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void deletingAsksNamingWhatGoesAndNoKeepsIt();
    void questionsTellApartNamesThatShowAlike();
    void refusedMessagesAreNamedAndNoStopsTheCommand();
    void onlyRefusedMessagesGiveOkAndDetailsAndDoNothing();
    void copyingBackAsksBeforeReplacingAndLeavesNoDifference();
    void aFolderThatExistsIsMergedAndTheQuestionCountsWhatItReplaces();
    void aMissingFolderIsCreatedOnlyAfterTheQuestion();
    void aFailedFileIsReportedWithTheSystemsText();
    void aLongBatchShowsProgressKeepsPaintingAndCancels();
    void theListActsOnTheRootsOfItsOwnRun();
    void movingKeepsTheMessagesInTheList();
    void thePropertiesMenuCopiesAndDeletesThroughTheBatch();
    void withoutAThreadTheBatchRunsHereAndStillAsks();
    void compareWithOpensThePairInTheNamedProgramWithNoShell();
    void compareWithIsGreyUnlessBothEntriesExist();
    void compareWithSaysSoWhenNoProgramIsInstalled();
    void thePropertiesCompareWithUsesTheFirstUsualProgram();
};

// Runs once with No and once with Yes, each on a fresh Rig. Command() gives true in both rounds,
// so its result does not tell whether anything was deleted; the check on disk does.
void FileActionsWindowTest::deletingAsksNamingWhatGoesAndNoKeepsIt() {
    for (const bool agree : {false, true}) {
        Rig rig;
        QVERIFY(rig.Run());
        const int rows = rig.window.List().Model().rowCount();
        rig.Select({"changed.txt"});
        Answers answers({Press(agree ? PromptYes : PromptNo)});
        QVERIFY(rig.window.Command(kCmdDeleteTarget));
        QCOMPARE(answers.seen.size(), std::size_t{1});
        QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - Delete"));
        // The / binds tighter than +, so the path is put together first and then joined to the
        // text.
        QCOMPARE(answers.seen[0].text, Q("Permanently delete " + rig.tree / "target/changed.txt" +
                                         "?\nIt cannot be restored."));
        QCOMPARE(Exists(rig.tree / "target/changed.txt"), !agree);
        QVERIFY(Exists(rig.tree / "source/changed.txt"));
        QCOMPARE(rig.window.List().Model().rowCount(), rows);  // the list stays as it was
    }
}

// A name that is not UTF-8 and one that holds U+FFFD, or one with a line end, would read
// alike in a question: each is shown in its visible form, so the user sees which one goes.
void FileActionsWindowTest::questionsTellApartNamesThatShowAlike() {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"x\xff.txt", "x\\xff.txt"},
        {"x\xef\xbf\xbd.txt", "x\xef\xbf\xbd.txt"},
        {"two\nlines.txt", "two\\x0alines.txt"},
    };
    Rig rig;
    for (const Case& c : cases) {
        rig.tree.WriteFile("source/" + c.name, "a");
        rig.tree.WriteFile("target/" + c.name, "b");
    }
    QVERIFY(rig.Run());
    for (const Case& c : cases) {
        rig.Select({"/" + c.name});
        Answers answers({Press(PromptNo)});
        QVERIFY(rig.window.Command(kCmdDeleteTarget));
        QCOMPARE(answers.seen.size(), std::size_t{1});
        QCOMPARE(answers.seen[0].text, Q("Permanently delete " + rig.tree / "target/" + c.shown +
                                         "?\nIt cannot be restored."));
        QVERIFY(Exists(rig.tree / "target/" + c.name));
    }
}

// only.txt does not exist in the target, so deleting it there is refused, while changed.txt could
// go. No at this first question ends the command: the delete question does not follow and
// changed.txt stays.
void FileActionsWindowTest::refusedMessagesAreNamedAndNoStopsTheCommand() {
    Rig rig;
    QVERIFY(rig.Run());
    rig.Select({"changed.txt", "only.txt"});
    Answers answers({Press(PromptNo)});
    QVERIFY(rig.window.Command(kCmdDeleteTarget));
    QCOMPARE(answers.seen.size(), std::size_t{1});
    QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - Delete"));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("File deletion is not possible for some selected events.\nContinue "
                            "deleting?"));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(answers.seen[0].buttons, (QList<int>{PromptYes, PromptNo, PromptDetails}));
    QVERIFY(Exists(rig.tree / "target/changed.txt"));
}

void FileActionsWindowTest::onlyRefusedMessagesGiveOkAndDetailsAndDoNothing() {
    Rig rig;
    rig.SetBoxes("", rig.tree / "target");
    {
        Answers runError({Press(PromptOk)});
        QVERIFY(rig.Run());
    }
    rig.Select({""});
    Answers answers({Press(PromptOk)});
    QVERIFY(rig.window.Command(kCmdCopySourceToTarget));
    QCOMPARE(answers.seen.size(), std::size_t{1});
    QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - Copy"));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("File copying is not possible for any selected events."));
    QCOMPARE(answers.seen[0].buttons, (QList<int>{PromptDetails, PromptOk}));
    QVERIFY(answers.seen[0].details.startsWith(
        QStringLiteral("File copying is not possible for the following events:")));
    QVERIFY(answers.seen[0].details.contains(QStringLiteral("No Source Path Specified")));
    // Each refusal gives its reason.
    QVERIFY(answers.seen[0].details.contains(QStringLiteral(
        "No Source Path Specified\nThe message reports an error, not a difference.")));
    QCOMPARE(Names(rig.tree / "target"), (std::vector<std::string>{"changed.txt", "same.txt"}));
}

// Copies every difference back and compares again, so times and modes count as well as contents.
// Of the selected items changed.txt alone exists on both sides, hence one replace question. No
// folder question comes, because the missing folders are themselves part of the selection.
void FileActionsWindowTest::copyingBackAsksBeforeReplacingAndLeavesNoDifference() {
    Rig rig;
    QVERIFY(rig.Run());
    // Guards the empty list expected at the end: a first run that found nothing would make that
    // check pass for no reason.
    QVERIFY(rig.window.List().Model().rowCount() >= 5);
    QVERIFY(rig.window.Command(kCmdSelectAll));
    Answers answers({Press(PromptYes)});
    QVERIFY(rig.window.Command(kCmdCopySourceToTarget));
    QCOMPARE(answers.seen.size(), std::size_t{1});
    QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - Copy"));
    QCOMPARE(answers.seen[0].text,
             Q("The destination already exists:\n" + rig.tree / "target/changed.txt" +
               "\nReplace it with the copied item?"));

    // Compared before the test reads anything: reading sets access times.
    QVERIFY(rig.Run());
    // Prints whatever still differs, so that a failure of the next check shows its cause; with an
    // empty store it prints nothing.
    for (std::size_t i = 0; i < rig.session.store.Count(); ++i) {
        qWarning() << Q(rig.session.store.At(i)->path + rig.session.store.At(i)->message);
    }
    QCOMPARE(rig.window.List().Model().rowCount(), 0);
    QCOMPARE(Contents(rig.tree / "target/changed.txt"), std::string("before"));
    QCOMPARE(Contents(rig.tree / "target/-odd \xff name"), std::string("odd"));
}

void FileActionsWindowTest::aFolderThatExistsIsMergedAndTheQuestionCountsWhatItReplaces() {
    Rig rig;
    QVERIFY(rig.Run());
    // Made after the run: the target folder now holds a newer inner.txt.
    rig.tree.WriteFile("target/folder/inner.txt", "newer");
    rig.tree.SetTimes("target/folder/inner.txt", 2'000'000'000, 2'000'000'000);
    rig.Select({"target/folder/"});
    Answers answers({Press(PromptNo)});
    QVERIFY(rig.window.Command(kCmdCopySourceToTarget));
    QCOMPARE(answers.seen.size(), std::size_t{1});
    QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - Copy"));
    QCOMPARE(answers.seen[0].text,
             Q("The destination folder already exists:\n" + rig.tree / "target/folder" +
               "\nThe two folders are merged: 1 file in it will be replaced, 1 of them newer "
               "than the copied files.\nMerge the copied folder into it?"));
    QCOMPARE(answers.seen[0].buttons, (QList<int>{PromptYes, PromptNo, PromptDetails}));
    QCOMPARE(Contents(rig.tree / "target/folder/inner.txt"), std::string("newer"));
    QVERIFY(!Exists(rig.tree / "target/folder/deeper"));
}

// The file is selected without the folders above it, so two have to be made for it: target/folder
// and target/folder/deeper, listed outermost first. After No neither of them may appear.
void FileActionsWindowTest::aMissingFolderIsCreatedOnlyAfterTheQuestion() {
    for (const bool agree : {false, true}) {
        Rig rig;
        QVERIFY(rig.Run());
        rig.Select({"folder/deeper/more.txt"});
        Answers answers({Press(agree ? PromptYes : PromptNo)});
        QVERIFY(rig.window.Command(kCmdCopySourceToTarget));
        QCOMPARE(answers.seen.size(), std::size_t{1});
        QCOMPARE(answers.seen[0].text,
                 QStringLiteral("2 destination folders do not exist.\nCreate them?"));
        QCOMPARE(answers.seen[0].details,
                 Q(rig.tree / "target/folder" + "\n" + rig.tree / "target/folder/deeper"));
        QCOMPARE(Exists(rig.tree / "target/folder/deeper/more.txt"), agree);
        QCOMPARE(Exists(rig.tree / "target/folder"), agree);
    }
}

// Yes goes on with the rest of the batch, No stops it.
void FileActionsWindowTest::aFailedFileIsReportedWithTheSystemsText() {
    for (const int answer : {PromptYes, PromptNo}) {
        Rig rig;
        QVERIFY(rig.Run());
        // The first of the two in list order fails.
        std::string first = "only.txt";
        std::string second = "-odd \xff name";
        for (int row = 0; row < rig.window.List().Model().rowCount(); ++row) {
            const std::string& path = rig.window.List().Model().RecordAt(row)->path;
            if (path.ends_with(first)) {
                break;
            }
            if (path.ends_with(second)) {
                std::swap(first, second);
                break;
            }
        }
        rig.fs.FailCall(FsOp::OpenForWriting, rig.tree / "target/" + first, 0, ERROR_ACCESS_DENIED);
        rig.Select({first, second});
        Answers answers({Press(answer), Press(PromptOk)});
        QVERIFY(rig.window.Command(kCmdCopySourceToTarget));
        // No stops the batch, and a notice says what was done and left.
        QCOMPARE(answers.seen.size(), std::size_t{answer == PromptNo ? 2U : 1U});
        if (answer == PromptNo) {
            QCOMPARE(answers.seen[1].caption, QStringLiteral("Quillstead - Copy"));
            QCOMPARE(answers.seen[1].text,
                     QStringLiteral("Copying was cancelled: nothing was copied; 1 of 2 items "
                                    "were left undone."));
            QCOMPARE(answers.seen[1].buttons, (QList<int>{PromptOk}));
        }
        QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - 'Copy' Error"));
        // The byte that is not UTF-8 is shown escaped.
        const std::string shown = first == "only.txt" ? first : "-odd \\xff name";
        QCOMPARE(answers.seen[0].text, Q("Unable to copy\n" + rig.tree / "target/" + shown +
                                         "\nAccess is denied.\n\nContinue with the other items?"));
        QCOMPARE(answers.seen[0].buttons, (QList<int>{PromptYes, PromptNo}));
        QVERIFY(!Exists(rig.tree / "target/" + first));
        QCOMPARE(Exists(rig.tree / "target/" + second), answer == PromptYes);
    }
}

void FileActionsWindowTest::aLongBatchShowsProgressKeepsPaintingAndCancels() {
    Rig rig;
    for (int i = 0; i < 60; ++i) {
        rig.tree.WriteFile("source/many/f" + std::to_string(i), "x");
    }
    QVERIFY(rig.Run());
    rig.Select({"many/"});
    // Each file takes a while to open, so the batch lasts long enough to be cancelled.
    rig.fs.OnCall([](FsOp op, const std::string&) {
        if (op == FsOp::OpenForReading) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
    int ticks = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&] { ++ticks; });
    painter.start(20);
    QString caption;
    bool cancelShown = false;
    int shareBeforeCancel = -1;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.window.findChild<QDialog*>(QStringLiteral("fileOperationProgress")) != nullptr &&
                rig.window.findChild<QDialog*>(QStringLiteral("fileOperationProgress"))
                    ->isVisible(),
            5000);
        auto* progress = rig.window.findChild<QDialog*>(QStringLiteral("fileOperationProgress"));
        caption = progress->windowTitle();
        auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("progressCancel"));
        cancelShown = cancel != nullptr && cancel->isVisible();
        // The one folder is one item: the bar follows its entries, not only the items.
        auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("progressBar"));
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > bar->minimum(), 1500);
        shareBeforeCancel = bar->value();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    Answers notice({Press(PromptOk)});
    QVERIFY(rig.window.Command(kCmdCopySourceToTarget));
    QCOMPARE(caption, QStringLiteral("Quillstead - Copy"));
    QVERIFY(cancelShown);
    QVERIFY2(shareBeforeCancel > 0 && shareBeforeCancel < 1000,
             std::to_string(shareBeforeCancel).c_str());
    QVERIFY2(ticks >= 10, "the window thread kept running during the batch");
    const std::size_t copied = Names(rig.tree / "target/many").size();
    QVERIFY2(copied > 0 && copied < 60, std::to_string(copied).c_str());
    // A cancel is no error: the one prompt is the notice of what was done and left.
    QCOMPARE(notice.seen.size(), std::size_t{1});
    QCOMPARE(notice.seen[0].caption, QStringLiteral("Quillstead - Copy"));
    QCOMPARE(notice.seen[0].buttons, (QList<int>{PromptOk}));
    QCOMPARE(notice.seen[0].text,
             Q("Copying was cancelled: " + std::to_string(copied) +
               (copied == 1 ? " file or folder was" : " files and folders were") + " copied (" +
               std::to_string(copied) + (copied == 1 ? " byte" : " bytes") +
               "); 1 of 1 item was left undone, " + rig.tree / "source/many" + " in part."));
    QVERIFY(rig.window.findChild<QDialog*>(QStringLiteral("fileOperationProgress")) == nullptr);
}

// The boxes are pointed at another pair of folders after the run, and that pair has an only.txt of
// its own. The command must still use the folders the messages came from, which the copied text
// shows: "only here" and not "other".
void FileActionsWindowTest::theListActsOnTheRootsOfItsOwnRun() {
    Rig rig;
    QVERIFY(rig.Run());
    rig.tree.Build("other-source/only.txt=other\nother-target/\n");
    rig.SetBoxes(rig.tree / "other-source", rig.tree / "other-target");
    rig.Select({"only.txt"});
    // No Answers object is set up, since no question is due: the target folder exists and holds no
    // only.txt.
    QVERIFY(rig.window.Command(kCmdCopySourceToTarget));
    QCOMPARE(Contents(rig.tree / "target/only.txt"), std::string("only here"));
    QVERIFY(Names(rig.tree / "other-target").empty());
}

// The message stays although its file has left the source, because a command does not compare
// again.
void FileActionsWindowTest::movingKeepsTheMessagesInTheList() {
    Rig rig;
    QVERIFY(rig.Run());
    const int rows = rig.window.List().Model().rowCount();
    rig.Select({"only.txt"});
    QVERIFY(rig.window.Command(kCmdMoveSourceToTarget));
    QVERIFY(!Exists(rig.tree / "source/only.txt"));
    QCOMPARE(Contents(rig.tree / "target/only.txt"), std::string("only here"));
    QCOMPARE(rig.window.List().Model().rowCount(), rows);
}

// The dialog's menu acts on the message shown with the same questions and the same batch
// as the list's commands.
void FileActionsWindowTest::thePropertiesMenuCopiesAndDeletesThroughTheBatch() {
    Rig rig;
    QVERIFY(rig.Run());
    rig.Select({"changed.txt"});
    // Both start at values that fail the checks at the end, so the test cannot pass if the queued
    // steps did not run.
    std::string copied;
    bool sourceKept = true;
    // Gives false when the dialog has no action with that id. A disabled action ignores trigger(),
    // which would show in the files and the count of dialogs.
    auto trigger = [](QDialog* dialog, int id) {
        for (QAction* action : dialog->findChildren<QAction*>()) {
            if (ControlIdOf(action) == id) {
                action->trigger();
                return true;
            }
        }
        return false;
    };
    Answers answers({
        [&](QDialog* dialog) {
            QVERIFY(qobject_cast<PropertiesDialog*>(dialog) != nullptr);
            // Acted on from the dialog's own loop, where the questions can be answered.
            QTimer::singleShot(0, dialog, [&, dialog] {
                // The copy comes first, as the second step removes the file it reads. Each
                // question is answered within its trigger() call, so the files can be checked on
                // the next line.
                QVERIFY(trigger(dialog, kPropertiesCopySourceToTarget));
                copied = Contents(rig.tree / "target/changed.txt");
                QVERIFY(trigger(dialog, kPropertiesDeleteSource));
                sourceKept = Exists(rig.tree / "source/changed.txt");
                // The properties command returns only after this, with both questions already
                // behind it.
                dialog->done(0);
            });
        },
        Press(PromptYes),  // replace target/changed.txt
        Press(PromptYes),  // delete source/changed.txt
    });
    QVERIFY(rig.window.Command(kCmdFileProperties));
    QStringList captions;
    for (const SeenDialog& dialog : answers.seen) {
        captions.append(dialog.caption + QStringLiteral(": ") + dialog.text);
    }
    // The properties dialog is the first of the three, followed by the replace and delete
    // questions. The joined captions show what came instead if the count is off.
    QVERIFY2(answers.seen.size() == 3, qPrintable(captions.join(QStringLiteral(" | "))));
    QCOMPARE(answers.seen[1].caption, QStringLiteral("Quillstead - Copy"));
    QCOMPARE(answers.seen[1].text,
             Q("The destination already exists:\n" + rig.tree / "target/changed.txt" +
               "\nReplace it with the copied item?"));
    QCOMPARE(answers.seen[2].caption, QStringLiteral("Quillstead - Delete"));
    QCOMPARE(answers.seen[2].text, Q("Permanently delete " + rig.tree / "source/changed.txt" +
                                     "?\nIt cannot be restored."));
    QCOMPARE(copied, std::string("before"));
    QVERIFY(!sourceKept);
}

void FileActionsWindowTest::withoutAThreadTheBatchRunsHereAndStillAsks() {
    Rig rig;
    const ThreadStarter refuse = [](const std::function<void()>&) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    DialogFileOperationUi ui(rig.window.Prompts(), &rig.window, "Delete", refuse);
    Answers answers({Press(PromptYes)});
    std::thread::id ranOn;
    // A question asked by the batch on the window thread is shown there, not waited for
    // from a thread that does not exist.
    const bool result = ui.Run([&] {
        ranOn = std::this_thread::get_id();
        return ui.ConfirmDelete({DeleteItem{rig.tree / "source/only.txt"}});
    });
    QVERIFY(result);
    QVERIFY(ranOn == std::this_thread::get_id());
    QCOMPARE(answers.seen.size(), std::size_t{1});
    QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - Delete"));
    QVERIFY(ui.ProgressDialog() == nullptr);
}

// The pair goes to the program the settings name, each path one argument with its spaces,
// its quotes and its byte that is not UTF-8, nothing in it run by a shell.
void FileActionsWindowTest::compareWithOpensThePairInTheNamedProgramWithNoShell() {
    FakePrograms fake;
    fake.Add("fakediff");
    Rig rig;
    const std::string name = "sp  ace 'q' $(touch pwned) \xff.txt";
    rig.tree.WriteFile("source/" + name, "one");
    rig.tree.WriteFile("target/" + name, "two");
    rig.session.settings.CompareCommand = "fakediff --label 'two words' %s %t";
    QVERIFY(rig.Run());
    rig.Select({name});
    QCOMPARE(rig.window.List().SelectedRows().size(), std::size_t{1});
    QString text;
    bool enabled = false;
    Answers none({});
    WithContextAction(rig, kCmdCompareWith, [&](QAction* action) {
        if (action != nullptr) {
            text = action->text();
            enabled = action->isEnabled();
            action->trigger();
        }
    });
    QCOMPARE(text, QStringLiteral("Compare &With..."));
    QVERIFY(enabled);
    QCOMPARE(fake.Arguments(),
             (std::vector<std::string>{"--label", "two words", rig.tree / "source/" + name,
                                       rig.tree / "target/" + name}));
    QVERIFY(none.seen.empty());
    QVERIFY(!Exists(rig.tree / "start/pwned") && !Exists("pwned"));
}

void FileActionsWindowTest::compareWithIsGreyUnlessBothEntriesExist() {
    Rig rig;
    QVERIFY(rig.Run());
    // Target not found, and two rows at once.
    for (const std::vector<std::string>& rows :
         {std::vector<std::string>{"only.txt"},
          std::vector<std::string>{"changed.txt", "only.txt"}}) {
        rig.Select(rows);
        QCOMPARE(ContextActionEnabled(rig, kCmdCompareWith), std::optional<bool>(false));
    }
    rig.Select({"changed.txt"});
    QCOMPARE(ContextActionEnabled(rig, kCmdCompareWith), std::optional<bool>(true));
}

void FileActionsWindowTest::compareWithSaysSoWhenNoProgramIsInstalled() {
    FakePrograms fake;
    fake.Alone();
    Rig rig;
    QVERIFY(rig.Run());
    rig.Select({"changed.txt"});
    Answers answers({Press(PromptOk)});
    QVERIFY(rig.window.Command(kCmdCompareWith));
    QCOMPARE(answers.seen.size(), std::size_t{1});
    QCOMPARE(answers.seen[0].caption, QStringLiteral("Quillstead - Compare With"));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("No comparison program was found.\nInstall meld, kdiff3, kompare or "
                            "diffuse, or name the program to use on the Files page of Options > "
                            "Settings."));
    QCOMPARE(answers.seen[0].buttons, (QList<int>{PromptOk}));
}

void FileActionsWindowTest::thePropertiesCompareWithUsesTheFirstUsualProgram() {
    FakePrograms fake;
    fake.Alone();
    fake.Add("kdiff3");
    fake.Add("diffuse");
    Rig rig;
    QVERIFY(rig.Run());
    rig.Select({"changed.txt"});
    bool enabled = false;
    Answers answers({[&](QDialog* dialog) {
        QVERIFY(qobject_cast<PropertiesDialog*>(dialog) != nullptr);
        QTimer::singleShot(0, dialog, [&, dialog] {
            for (QAction* action : dialog->findChildren<QAction*>()) {
                if (ControlIdOf(action) == kPropertiesCompareWith) {
                    enabled = action->isEnabled();
                    action->trigger();
                }
            }
            dialog->done(0);
        });
    }});
    QVERIFY(rig.window.Command(kCmdFileProperties));
    QVERIFY(enabled);
    QCOMPARE(answers.seen.size(), std::size_t{1});
    QCOMPARE(fake.Arguments(), (std::vector<std::string>{rig.tree / "source/changed.txt",
                                                         rig.tree / "target/changed.txt"}));
}

}  // namespace qs::test

// Supplies main() with the application object. The .moc include has to follow, because a class
// with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(qs::test::FileActionsWindowTest)
#include "file_actions_window_test.moc"
