// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Saving the list and the summary through the real file dialog over real files: the strip's
// defaults and greying, what each choice writes, the overwrite question, the extension,
// and the faults that must end in an error with nothing written.
#include "gui/results/save_dialog.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "engine/add_message.h"
#include "engine/event_flags.h"
#include "engine/session.h"
#include "gui/common/control_id.h"
#include "gui/results/summary_dialog.h"
#include "platform/clock.h"
#include "platform/error_codes.h"
#include "platform/real_file_system.h"
#include "platform/unique_fd.h"
#include "support/fault_file_system.h"
#include "support/scripted_host.h"
#include "support/temp_tree.h"
#include "tests/prompts/prompt_answerer.h"
#include "tests/prompts/test_prompt_context.h"

namespace qs::test {
namespace {

// Ends every modal dialog still open after a while, so that a test whose answer never
// came fails instead of hanging.
class Watchdog {
  public:
    // The timer repeats, so a dialog opened after one round is caught by the next one 15 seconds
    // later. It needs a running event loop, which a modal dialog provides.
    Watchdog() {
        timer_.setInterval(15000);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            // Modal dialogs nest, for example an error over the file dialog. Closing the top one
            // makes the one below it active, so a single round can end up to eight of them.
            for (int i = 0; i < 8; ++i) {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    // -1 is neither Accepted nor Rejected, so a test that compares the result can
                    // tell this ending from a real answer.
                    dialog->done(-1);
                }
            }
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

bool IsFileDialog(QDialog* dialog) {
    return qobject_cast<QFileDialog*>(dialog) != nullptr;
}

// Every dialog that is not the file dialog counts, so this matches the replace question as well as
// an error. Tests that must tell those apart use the two narrower checks below.
bool IsPrompt(QDialog* dialog) {
    return !IsFileDialog(dialog);
}

// A prompt without the label gives an empty string, so the text checks simply fail to match
// instead of following a null pointer.
QString PromptText(QDialog* prompt) {
    auto* label = prompt->findChild<QLabel*>(QStringLiteral("text"));
    return label != nullptr ? label->text() : QString();
}

// Recognised by its wording, because the question carries the same window title as the save dialog
// it belongs to.
bool IsReplaceQuestion(QDialog* dialog) {
    return IsPrompt(dialog) && PromptText(dialog).contains(QStringLiteral("already exists"));
}

bool IsSaveError(QDialog* dialog) {
    return IsPrompt(dialog) && dialog->windowTitle() == QStringLiteral("Quillstead - 'Save' Error");
}

// Types `name` into the dialog's file name box and presses its Save button.
void TypeAndSave(QDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // A failed QVERIFY returns only from this helper. The test is marked as failed, but its caller
    // carries on, and so do the lambdas that use it.
    QVERIFY(edit != nullptr && box != nullptr);
    // The accepting button may be registered as Save or as Open in the button box, so both are
    // tried.
    QPushButton* save = box->button(QDialogButtonBox::Save) != nullptr
                            ? box->button(QDialogButtonBox::Save)
                            : box->button(QDialogButtonBox::Open);
    QVERIFY(save != nullptr);
    edit->setText(name);
    // Checked after the text is set, since a mouse click on a disabled button would do nothing and
    // the test would wait for a save that never starts.
    QVERIFY(save->isEnabled());
    // A question or an error raised by the name runs inside this click. Its answerer must
    // therefore exist before the call, and the click returns once the prompt is closed.
    QTest::mouseClick(save, Qt::LeftButton);
}

// `button` is a control id such as PromptYes. The press goes through a real mouse click, so the
// prompt ends the way it does for a user.
void Press(QDialog* prompt, int button) {
    QWidget* control = FindControl(prompt, button);
    QVERIFY(control != nullptr);
    QTest::mouseClick(control, Qt::LeftButton);
}

// Reads in binary mode, so line ends come back as they were written. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists one level only, files and folders alike. The set makes comparisons independent of the
// order in which the directory is read.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What the strip showed when the dialog opened.
struct StripState {
    bool summaryChecked = false;
    bool summaryEnabled = false;
    bool allChecked = false;
    bool allEnabled = false;
    bool selectedEnabled = false;
    bool below = false;  // the strip lies below the file type box
};

StripState ReadStrip(QDialog* dialog) {
    StripState state;
    auto* summary = qobject_cast<QCheckBox*>(FindControl(dialog, kSaveIncludeSummaryId));
    auto* all = qobject_cast<QRadioButton*>(FindControl(dialog, kSaveAllId));
    auto* selected = qobject_cast<QRadioButton*>(FindControl(dialog, kSaveSelectedId));
    auto* types = dialog->findChild<QWidget*>(QStringLiteral("fileTypeCombo"));
    // With a control missing, the state stays all false, and the test's checks on `allChecked` and
    // `below` then fail instead of crashing here.
    if (summary == nullptr || all == nullptr || selected == nullptr || types == nullptr) {
        return state;
    }
    state.summaryChecked = summary->isChecked();
    state.summaryEnabled = summary->isEnabled();
    state.allChecked = all->isChecked();
    state.allEnabled = all->isEnabled();
    state.selectedEnabled = selected->isEnabled();
    // Both edges are converted to the dialog's coordinates, because the strip and the file type
    // box need not share a parent and their own positions could not be compared.
    const int typesBottom = types->mapTo(dialog, QPoint(0, types->height())).y();
    state.below = summary->mapTo(dialog, QPoint(0, 0)).y() >= typesBottom;
    return state;
}

// A session over real folders with three messages in the list; the file system fails
// what a test asks it to.
struct SaveRig {
    // The body runs after all members below are initialised, so `ctx` is ready for AddMessage. The
    // session has been given the path of "start" before the folder itself is made here.
    SaveRig() {
        tree.MakeDir("start");
        tree.MakeDir("out");
        // Neither source/ nor target/ is created. They only serve as text for the summary and the
        // message paths.
        session.stats.sourcePath = tree / "source/";
        session.stats.targetPath = tree / "target/";
        session.stats.filter = "*.*";
        session.stats.sourceFilesFound = 3;
        for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"}) {
            (void)AddMessage(ctx, tree / "target/" + name, " Target File Not Found", false,
                             EF_FILE_NOT_FOUND);
        }
        // Set by hand to agree with the three messages added above.
        session.stats.messagesWritten = 3;
    }

    // Marks the summary as ready, as after a finished run. A rig where this was not called stands
    // for a list saved before there is a summary.
    void EndRun() { session.stats.summaryReady = 1; }

    [[nodiscard]] std::string Out(const std::string& name) const { return tree / "out/" + name; }
    // No dump file and no error file: a failed save writes nothing else.
    [[nodiscard]] bool NothingElseWritten() const {
        return !std::filesystem::exists(tree / "start/qs_dump.txt") &&
               !std::filesystem::exists(tree / "start/qs_error.txt");
    }

    // The order of these members matters, since they are built from top to bottom and destroyed in
    // reverse. The session needs `fs`, `clock` and `tree`, the context needs the session and the
    // host, and the request points at the context, the prompts and the command line.
    Watchdog watchdog;
    TempDir tree;
    RealFileSystem real;
    // The session sees the disk only through this wrapper, so a test can make a chosen call on a
    // chosen path fail while other calls reach the real files.
    FaultFileSystem fs{real};
    RealClock clock;
    Session session{fs, clock, tree / "start"};
    ScriptedHost host{session.settings};
    ComparisonContext ctx = session.Context(host);
    TestPromptContext prompts;
    std::string commandLine = "/S:a /T:b";
    SaveRequest request{ctx, prompts, &commandLine};
};

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row. Every test builds its own SaveRig, so
// no files or settings carry over between tests or rows.
class SaveDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theStripFollowsTheSelectionAndTheSummary_data();
    void theStripFollowsTheSelectionAndTheSummary();
    void theDialogOpensInTheStartDirectoryWithItsNameAndFilters();
    void theNextDialogOpensWhereTheLastSaveWent();
    void anExistingFileIsAskedAboutAndReplacedWhole();
    void answeringNoToReplaceKeepsTheDialogOpen();
    void aNameWithoutExtensionGetsTxtOnlyWithTheTextFilter();
    void aFailedSaveTellsTheUserAndWritesNothing_data();
    void aFailedSaveTellsTheUserAndWritesNothing();
    void aFolderNameOpensTheFolder();
    void aNameInAMissingFolderKeepsTheDialogOpen();
    void cancellingWritesNothing();
    void theDialogStaysOnTheScreenOverALowMainWindow();
    void helpOpensTheContents();
    void saveSummaryWritesTheSummaryAloneFromTheSummaryDialog();
};

void SaveDialogTest::theStripFollowsTheSelectionAndTheSummary_data() {
    // Zero-based rows of the message list, so 0 is alpha.txt, 1 is beta.txt and 2 is gamma.txt.
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("summaryReady");
    QTest::addColumn<bool>("chooseSelected");
    QTest::addColumn<bool>("uncheckSummary");
    QTest::addColumn<QString>("heading");
    // Names in `written` must occur in the report, and names in `left` must not.
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("left");
    const QStringList all{QStringLiteral("alpha.txt"), QStringLiteral("beta.txt"),
                          QStringLiteral("gamma.txt")};
    QTest::newRow("nothing selected: every message")
        << QList<int>{} << true << false << false << QStringLiteral("3 of 3") << all
        << QStringList{};
    QTest::newRow("two selected, Save Selected")
        << QList<int>{0, 2} << true << true << false << QStringLiteral("Selected 2 of 3")
        << QStringList{QStringLiteral("alpha.txt"), QStringLiteral("gamma.txt")}
        << QStringList{QStringLiteral("beta.txt")};
    // The same selection as the row above, but Save Selected is not clicked. A selection alone
    // must not narrow the report, so all three messages are expected.
    QTest::newRow("two selected, Save All kept")
        << QList<int>{0, 2} << true << false << false << QStringLiteral("3 of 3") << all
        << QStringList{};
    QTest::newRow("summary left out")
        << QList<int>{1} << true << true << true << QStringLiteral("Selected 1 of 3")
        << QStringList{QStringLiteral("beta.txt")} << QStringList{QStringLiteral("alpha.txt")};
    // Without a finished run the summary box must be both unchecked and disabled, and the report
    // must hold no summary.
    QTest::newRow("no summary yet") << QList<int>{} << false << false << false
                                    << QStringLiteral("3 of 3") << all << QStringList{};
}

void SaveDialogTest::theStripFollowsTheSelectionAndTheSummary() {
    QFETCH(QList<int>, selected);
    QFETCH(bool, summaryReady);
    QFETCH(bool, chooseSelected);
    QFETCH(bool, uncheckSummary);
    QFETCH(QString, heading);
    QFETCH(QStringList, written);
    QFETCH(QStringList, left);
    SaveRig rig;
    if (summaryReady) {
        rig.EndRun();
    }
    StripState strip;
    QString title;
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
        title = shown->windowTitle();
        // The strip is read before any click, so `strip` holds the defaults and not the choices
        // made below.
        strip = ReadStrip(shown);
        if (chooseSelected) {
            QTest::mouseClick(FindControl(shown, kSaveSelectedId), Qt::LeftButton);
        }
        if (uncheckSummary) {
            QTest::mouseClick(FindControl(shown, kSaveIncludeSummaryId), Qt::LeftButton);
        }
        TypeAndSave(shown, QString::fromStdString(rig.Out("list.txt")));
    });
    const std::vector<int> rows(selected.begin(), selected.end());
    // Blocks until the handler above has pressed Save. The handler only collects what it saw, and
    // the comparisons follow once the dialog is gone.
    QCOMPARE(SaveList(rig.request, rows, summaryReady, rig.prompts.MainWindow()),
             SaveOutcome::Saved);
    QVERIFY(dialog.Seen());
    QCOMPARE(title, QStringLiteral("Quillstead - Save Message List"));
    QVERIFY2(strip.below, "the strip lies below the standard controls");
    QVERIFY(strip.allChecked);
    // With nothing selected there is nothing to choose between, so both radio buttons are expected
    // to be greyed while Save All stays checked.
    QCOMPARE(strip.allEnabled, !selected.isEmpty());
    QCOMPARE(strip.selectedEnabled, !selected.isEmpty());
    QCOMPARE(strip.summaryChecked, summaryReady);
    QCOMPARE(strip.summaryEnabled, summaryReady);

    const std::string report = ReadFile(rig.Out("list.txt"));
    // The summary belongs in the report exactly when it was ready and its box was left checked.
    QCOMPARE(report.find("COMPARISON SUMMARY") != std::string::npos,
             summaryReady && !uncheckSummary);
    // The heading is matched directly after the dash, so "Selected 3 of 3" would not pass for "3
    // of 3".
    QVERIFY2(report.find("COMPARISON MESSAGES - " + heading.toStdString()) != std::string::npos,
             report.c_str());
    for (const QString& name : written) {
        QVERIFY2(report.find(name.toStdString()) != std::string::npos, qPrintable(name));
    }
    for (const QString& name : left) {
        QVERIFY2(report.find(name.toStdString()) == std::string::npos, qPrintable(name));
    }
    QVERIFY(rig.NothingElseWritten());
}

void SaveDialogTest::theDialogOpensInTheStartDirectoryWithItsNameAndFilters() {
    SaveRig rig;
    QString folder;
    QString name;
    QStringList filters;
    QString filter;
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
        auto* files = qobject_cast<QFileDialog*>(shown);
        folder = files->directory().absolutePath();
        name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        filters = files->nameFilters();
        filter = files->selectedNameFilter();
        // The helpers find the name box, the type box and the buttons by their object names, which
        // works only in Qt's own dialog and not in the platform's.
        QVERIFY(files->testOption(QFileDialog::DontUseNativeDialog));
        // A relative name is the start directory's.
        TypeAndSave(shown, QStringLiteral("relative.txt"));
    });
    QCOMPARE(SaveList(rig.request, {}, false, rig.prompts.MainWindow()), SaveOutcome::Saved);
    QCOMPARE(folder, QString::fromStdString(rig.tree / "start"));
    QCOMPARE(name, QStringLiteral("QSSave.txt"));
    QCOMPARE(filters,
             (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}));
    QCOMPARE(filter, QStringLiteral("Text Files (*.txt)"));
    // The file must land in the session's start directory, which is not the current directory of
    // the test process.
    QVERIFY(std::filesystem::exists(rig.tree / "start/relative.txt"));
}

// The next save dialog, of either command, opens in the folder of the last confirmed name;
// the process's current directory stays where it was, so that relative names keep their
// meaning.
void SaveDialogTest::theNextDialogOpensWhereTheLastSaveWent() {
    SaveRig rig;
    rig.EndRun();
    // Owned by the test and only pointed to by the request, so it outlives a single save and hands
    // the folder from the first command to the second.
    std::string lastFolder;
    rig.request.lastFolder = &lastFolder;
    const std::filesystem::path current = std::filesystem::current_path();
    QStringList opened;
    for (int save = 0; save < 2; ++save) {
        PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
            opened << qobject_cast<QFileDialog*>(shown)->directory().absolutePath();
            // The names have no extension, and the text filter is in force, so saved0 and saved1
            // arrive on disk as saved0.txt and saved1.txt.
            TypeAndSave(shown, QString::fromStdString(rig.Out("saved" + std::to_string(save))));
        });
        const SaveOutcome outcome = save == 0
                                        ? SaveList(rig.request, {}, true, rig.prompts.MainWindow())
                                        : SaveSummary(rig.request, rig.prompts.MainWindow());
        QCOMPARE(outcome, SaveOutcome::Saved);
    }
    // The first dialog finds `lastFolder` empty and uses the start directory. The second, from the
    // other command, opens in "out", where the first file went.
    QCOMPARE(opened, (QStringList{QString::fromStdString(rig.tree / "start"),
                                  QString::fromStdString(rig.tree / "out")}));
    QCOMPARE(lastFolder, rig.tree / "out");
    QCOMPARE(std::filesystem::current_path(), current);
    QCOMPARE(NamesIn(rig.tree / "out"), (std::set<std::string>{"saved0.txt", "saved1.txt"}));
}

void SaveDialogTest::anExistingFileIsAskedAboutAndReplacedWhole() {
    SaveRig rig;
    rig.session.settings.AppendLog = 1;  // a save replaces whatever AppendLog says
    // Far longer than the new report, so if the old file were only overwritten from its beginning,
    // a tail of x characters would remain and be found below.
    const std::string old(100000, 'x');
    rig.tree.WriteFile("out/old.txt", old);
    QString question;
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
        // Created inside the file dialog's handler and before the click, because the question
        // comes up while that click is still being handled.
        PromptAnswerer ask(IsPrompt, [&](QDialog* prompt) {
            question = PromptText(prompt);
            QCOMPARE(prompt->windowTitle(), QStringLiteral("Quillstead - Save Message List"));
            Press(prompt, PromptYes);
        });
        TypeAndSave(shown, QString::fromStdString(rig.Out("old.txt")));
        QVERIFY(ask.Seen());
    });
    QCOMPARE(SaveList(rig.request, {}, false, rig.prompts.MainWindow()), SaveOutcome::Saved);
    QVERIFY2(question.contains(QStringLiteral("already exists")), qPrintable(question));
    const std::string report = ReadFile(rig.Out("old.txt"));
    // Twenty x characters in a row stand for any remainder of the old contents, while a single x
    // in the report, as in ".txt", does no harm.
    QVERIFY(report.find(std::string(20, 'x')) == std::string::npos);
    QVERIFY(report.size() < old.size());
    QVERIFY2(!report.starts_with("\r\n"), "not appended: no CRLF CRLF in front");
    QVERIFY(report.find("gamma.txt") != std::string::npos);
}

void SaveDialogTest::answeringNoToReplaceKeepsTheDialogOpen() {
    SaveRig rig;
    rig.tree.WriteFile("out/keep.txt", "kept");
    bool stillOpen = false;
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
        PromptAnswerer ask(IsPrompt, [&](QDialog* prompt) { Press(prompt, PromptNo); });
        TypeAndSave(shown, QString::fromStdString(rig.Out("keep.txt")));
        QVERIFY(ask.Seen());
        // Read before reject() closes the dialog. The Cancelled outcome below comes from that
        // reject, not from the answer No.
        stillOpen = shown->isVisible();
        shown->reject();
    });
    QCOMPARE(SaveList(rig.request, {}, false, rig.prompts.MainWindow()), SaveOutcome::Cancelled);
    QVERIFY(stillOpen);
    QCOMPARE(ReadFile(rig.Out("keep.txt")), std::string("kept"));
}

void SaveDialogTest::aNameWithoutExtensionGetsTxtOnlyWithTheTextFilter() {
    SaveRig rig;
    // The text filter goes first and produces report.txt. The second pass then writes plain
    // "report", a name that is still free, so neither pass raises the replace question.
    for (const bool textFilter : {true, false}) {
        PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
            auto* files = qobject_cast<QFileDialog*>(shown);
            if (!textFilter) {
                auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                QVERIFY(types != nullptr);
                // As the user picks it: the dialog hears only a choice made in the box.
                QTest::keyClick(types, Qt::Key_Down);
                QCOMPARE(files->selectedNameFilter(), QStringLiteral("All Files (*)"));
            }
            TypeAndSave(shown, QString::fromStdString(rig.Out("report")));
        });
        QCOMPARE(SaveList(rig.request, {}, false, rig.prompts.MainWindow()), SaveOutcome::Saved);
    }
    QVERIFY(std::filesystem::exists(rig.Out("report.txt")));
    QVERIFY(std::filesystem::exists(rig.Out("report")));
}

// Each bad target is named in the real dialog, except a folder, which the dialog opens
// instead of accepting: that one is handed to the save as a race could hand it.
void SaveDialogTest::aFailedSaveTellsTheUserAndWritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // True means that the dialog refuses the name while it is still open. False means that the
    // dialog accepted it, or was not used, and the save itself failed afterwards.
    QTest::addColumn<bool>("dialogStaysOpen");  // the error came while the name was typed
    const QString denied = QStringLiteral("Access is denied.");
    const QString special = denied + QStringLiteral(" It is a FIFO, socket or device, not a file.");
    QTest::newRow("a folder") << QStringLiteral("folder")
                              << denied + QStringLiteral(" It is a folder, not a file.") << false;
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << special << true;
    QTest::newRow("a link to a FIFO with a reader")
        << QStringLiteral("fifo link") << special << true;
    // "{out}" stands for the folder the test saves in.
    QTest::newRow("a folder that does not exist")
        << QStringLiteral("missing folder")
        << QStringLiteral("The folder {out}/missing does not exist.") << true;
    QTest::newRow("a folder that cannot be looked at")
        << QStringLiteral("unreachable folder")
        << QStringLiteral("The folder {out}/locked cannot be reached.\nAccess is denied.") << true;
    QTest::newRow("a path under a regular file")
        << QStringLiteral("under file")
        << QStringLiteral("The folder {out}/old.txt does not exist: a file has that name.") << true;
    QTest::newRow("a folder that takes no file") << QStringLiteral("unwritable") << denied << false;
    QTest::newRow("a read-only file system")
        << QStringLiteral("read-only") << QStringLiteral("The media is write protected.") << false;
    QTest::newRow("a full disk") << QStringLiteral("full")
                                 << QStringLiteral("There is not enough space on the disk.")
                                 << false;
}

void SaveDialogTest::aFailedSaveTellsTheUserAndWritesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, dialogStaysOpen);
    SaveRig rig;
    // The temporary folder's path is known only at run time, so the table carries a placeholder
    // for it.
    reason.replace(QStringLiteral("{out}"), QString::fromStdString(rig.tree / "out"));
    rig.EndRun();
    // Present in every row, so that each failure can also be checked for leaving an existing file
    // alone.
    rig.tree.WriteFile("out/old.txt", "old contents");
    // The unwritable, read-only and full rows keep this path, so they fail while replacing a file
    // that already exists.
    std::string path = rig.Out("old.txt");
    UniqueFd reader;
    if (kind == QStringLiteral("folder")) {
        rig.tree.MakeDir("out/folder");
        path = rig.Out("folder");
    } else if (kind == QStringLiteral("fifo")) {
        rig.tree.MakeFifo("out/pipe.txt");
        path = rig.Out("pipe.txt");
    } else if (kind == QStringLiteral("fifo link")) {
        rig.tree.MakeFifo("out/pipe");
        rig.tree.Symlink("pipe", "out/link.txt");
        // With O_NONBLOCK, opening a FIFO for reading succeeds although there is no writer. While
        // this end is open, opening the FIFO for writing would succeed too, so the save cannot
        // rely on that open failing and has to notice what kind of file the link leads to.
        reader.Reset(::open(rig.Out("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        QVERIFY(reader.Valid());
        path = rig.Out("link.txt");
    } else if (kind == QStringLiteral("missing folder")) {
        path = rig.Out("missing/list.txt");
    } else if (kind == QStringLiteral("unreachable folder")) {
        rig.tree.MakeDir("out/locked");
        path = rig.Out("locked/list.txt");
        // What a user without search access to the folder above gets.
        rig.fs.FailCall(FsOp::GetAttributes, rig.Out("locked"), 0, ERROR_ACCESS_DENIED);
    } else if (kind == QStringLiteral("under file")) {
        // Uses the regular file old.txt as if it were a folder in the path.
        path = rig.Out("old.txt/list.txt");
    } else if (kind == QStringLiteral("unwritable")) {
        // Takes away write permission but leaves the folder readable, so the listing below still
        // works. The permission is put back after the save.
        rig.tree.Chmod("out", 0555);
        if (::geteuid() == 0) {
            // Root passes the folder's permissions; what a user gets is made up here (the
            // platform's own tests refuse a real folder to a user who is not root).
            rig.fs.FailCall(FsOp::OpenForWriting, path, 0, ERROR_ACCESS_DENIED);
        }
    } else if (kind == QStringLiteral("read-only")) {
        rig.fs.FailCall(FsOp::OpenForWriting, path, 0, ERROR_WRITE_PROTECT);
    } else {
        // This branch serves the "full" row. The report is longer than 100 bytes, so the failure
        // comes after writing has begun, and the old file must still be whole afterwards.
        rig.fs.FillDiskAfter(path, 100);
    }
    // Taken after the setup, so the folders and FIFOs made above are part of it. Any additional
    // name after the save, such as a partial file, makes the comparison fail.
    const std::set<std::string> before = NamesIn(rig.tree / "out");
    QString error;
    bool openDuringError = false;
    // The old file is replaced only after the user agreed.
    PromptAnswerer question(IsReplaceQuestion, [](QDialog* shown) { Press(shown, PromptYes); });
    // Lives outside the file dialog's handler because the error may come either while that dialog
    // is open or after it has closed.
    PromptAnswerer prompt(IsSaveError, [&](QDialog* shown) {
        error = PromptText(shown);
        // The error's parent tells the two cases apart. It is the visible file dialog when the
        // name was refused there, and something else when the save failed later. A missing parent
        // gives a null cast, and the && stops there.
        openDuringError = qobject_cast<QFileDialog*>(shown->parentWidget()) != nullptr &&
                          shown->parentWidget()->isVisible();
        Press(shown, PromptOk);
    });
    SaveOutcome outcome = SaveOutcome::Saved;
    if (kind == QStringLiteral("folder")) {
        outcome = SaveReportAs(rig.request, path, MessageScope::AllMessages, true, {},
                               rig.prompts.MainWindow());
    } else {
        PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
            TypeAndSave(shown, QString::fromStdString(path));
            // Still visible means that the name was refused, and rejecting the dialog gives
            // Cancelled. An accepted name has already closed it, so the outcome is left to the
            // save.
            if (shown->isVisible()) {
                shown->reject();
            }
        });
        outcome = SaveList(rig.request, {}, true, rig.prompts.MainWindow());
        QVERIFY(dialog.Seen());
    }
    // Comes before the checks, because a failing QCOMPARE returns at once and would leave a folder
    // whose contents cannot be deleted with the temporary tree.
    rig.tree.Chmod("out", 0755);
    QCOMPARE(outcome, dialogStaysOpen ? SaveOutcome::Cancelled : SaveOutcome::Failed);
    QVERIFY(prompt.Seen());
    QCOMPARE(openDuringError, dialogStaysOpen);
    // Only a target that already exists raises the question, which means just the rows that kept
    // old.txt as their path.
    QCOMPARE(question.Seen(), path == rig.Out("old.txt"));
    QVERIFY2(error.contains(QString::fromStdString(path)), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(rig.NothingElseWritten());
    QCOMPARE(ReadFile(rig.Out("old.txt")), std::string("old contents"));
    QCOMPARE(NamesIn(rig.tree / "out"), before);
    if (reader.Valid()) {
        char byte = 0;
        // With no writer the read gives 0, and with a writer that sent nothing it gives -1. Only a
        // result of 1 would mean that a byte got through.
        QVERIFY2(::read(reader.Get(), &byte, 1) < 1, "nothing reached the FIFO");
    }
}

// Typing a folder's name opens that folder, as in any file dialog; nothing is written.
void SaveDialogTest::aFolderNameOpensTheFolder() {
    SaveRig rig;
    rig.tree.MakeDir("out/inner");
    QString opened;
    bool stillOpen = false;
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
        TypeAndSave(shown, QString::fromStdString(rig.Out("inner")));
        // The state is read before reject(), which would hide the dialog and turn this into false.
        stillOpen = shown->isVisible();
        opened = qobject_cast<QFileDialog*>(shown)->directory().absolutePath();
        shown->reject();
    });
    QCOMPARE(SaveList(rig.request, {}, false, rig.prompts.MainWindow()), SaveOutcome::Cancelled);
    QVERIFY(stillOpen);
    QCOMPARE(opened, QString::fromStdString(rig.Out("inner")));
    QCOMPARE(NamesIn(rig.tree / "out"), std::set<std::string>{"inner"});
    QVERIFY(std::filesystem::is_empty(rig.Out("inner")));
}

// A name in a folder that is not there is refused while the dialog is open, with the folder
// named, so that the user can correct it; nothing is made on the way.
void SaveDialogTest::aNameInAMissingFolderKeepsTheDialogOpen() {
    SaveRig rig;
    rig.EndRun();
    QString error;
    bool openDuringError = false;
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
        PromptAnswerer refusal(IsSaveError, [&](QDialog* prompt) {
            error = PromptText(prompt);
            // The error must belong to this very file dialog and appear while it is visible, not
            // after it has given way to the main window.
            openDuringError = prompt->parentWidget() == shown && shown->isVisible();
            Press(prompt, PromptOk);
        });
        TypeAndSave(shown, QString::fromStdString(rig.Out("missing/deeper/list.txt")));
        QVERIFY(refusal.Seen());
        QVERIFY2(shown->isVisible(), "the dialog stays open for another name");
        // The second name goes into the same open dialog, so a single SaveList call covers both
        // the refusal and the successful save.
        TypeAndSave(shown, QString::fromStdString(rig.Out("list.txt")));
    });
    QCOMPARE(SaveList(rig.request, {}, true, rig.prompts.MainWindow()), SaveOutcome::Saved);
    QVERIFY(openDuringError);
    // The message names the complete parent folder of the typed name, missing/deeper, and not just
    // the first part that does not exist.
    QVERIFY2(error.contains(QStringLiteral("The folder %1 does not exist.")
                                .arg(QString::fromStdString(rig.Out("missing/deeper")))),
             qPrintable(error));
    QVERIFY(ReadFile(rig.Out("list.txt")).find("gamma.txt") != std::string::npos);
    // Neither "missing" nor "deeper" may have been created along the way.
    QCOMPARE(NamesIn(rig.tree / "out"), std::set<std::string>{"list.txt"});
    QVERIFY(rig.NothingElseWritten());
}

void SaveDialogTest::cancellingWritesNothing() {
    SaveRig rig;
    PromptAnswerer dialog(IsFileDialog, [](QDialog* shown) { shown->reject(); });
    // A selected row and a summary are passed so that there would be something to write if the
    // cancel were ignored.
    QCOMPARE(SaveList(rig.request, {0}, true, rig.prompts.MainWindow()), SaveOutcome::Cancelled);
    QVERIFY(std::filesystem::is_empty(rig.tree / "out"));
    // QSSave.txt is the name the dialog proposes, so this makes sure that the proposal was not
    // written to the start directory.
    QVERIFY(!std::filesystem::exists(rig.tree / "start/QSSave.txt"));
}

// Centred over a small main window near the screen's corner, the large dialog would run off
// the screen: it is kept within the screen's free area.
void SaveDialogTest::theDialogStaysOnTheScreenOverALowMainWindow() {
    SaveRig rig;
    QWidget* main = rig.prompts.MainWindow();
    const QRect area = main->screen()->availableGeometry();
    // On an 800 by 600 area starting at 0,0 the window begins at 599,499 and its centre lies near
    // 674,539. A dialog 500 wide centred there would reach from 424 to 924, past the right edge at
    // 799.
    main->setGeometry(area.right() - 200, area.bottom() - 100, 150, 80);
    QRect shown;
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* files) {
        // The frame geometry includes the title bar and borders, which have to stay on the screen
        // too.
        shown = files->frameGeometry();
        files->reject();
    });
    QCOMPARE(SaveList(rig.request, {}, false, main), SaveOutcome::Cancelled);
    QVERIFY(dialog.Seen());
    QVERIFY2(area.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(shown.x())
                                                  .arg(shown.y())
                                                  .arg(shown.width())
                                                  .arg(shown.height())));
}

void SaveDialogTest::helpOpensTheContents() {
    SaveRig rig;
    rig.prompts.helpTopics.clear();
    PromptAnswerer dialog(IsFileDialog, [&](QDialog* shown) {
        QWidget* help = FindControl(shown, kSaveHelpId);
        QVERIFY(help != nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        QVERIFY2(shown->isVisible(), "Help leaves the dialog open");
        shown->reject();
    });
    QCOMPARE(SaveList(rig.request, {}, false, rig.prompts.MainWindow()), SaveOutcome::Cancelled);
    // Exactly one request for topic 0 is expected, so a second call or another topic fails as
    // well.
    QCOMPARE(rig.prompts.helpTopics, std::vector<int>{0});
}

void SaveDialogTest::saveSummaryWritesTheSummaryAloneFromTheSummaryDialog() {
    SaveRig rig;
    rig.EndRun();
    bool stripShown = true;
    QString title;
    bool summaryStillOpen = false;
    // The summary dialog does not save by itself but calls this function with the widget that is
    // to own the file dialog. The check on the parent below confirms that it is the summary and
    // not the main window.
    SummaryDialog summary(rig.session.stats, rig.prompts, rig.prompts.MainWindow(),
                          [&](QWidget* owner) { SaveSummary(rig.request, owner); });
    PromptAnswerer files(IsFileDialog, [&](QDialog* shown) {
        title = shown->windowTitle();
        // The list's save has this check box in its strip, so finding none shows that the strip is
        // absent here.
        stripShown = FindControl(shown, kSaveIncludeSummaryId) != nullptr;
        QCOMPARE(shown->parentWidget(), &summary);
        TypeAndSave(shown, QString::fromStdString(rig.Out("summary")));
    });
    // Queued before exec() and run by its event loop, when the summary is open. The click on Save
    // then blocks until the file dialog has been answered, so the visibility read after it
    // describes the state after the save.
    QTimer::singleShot(0, &summary, [&] {
        auto* save = qobject_cast<QPushButton*>(FindControl(&summary, kSummarySaveId));
        QVERIFY(save != nullptr && save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        summaryStillOpen = summary.isVisible();
        summary.done(QDialog::Accepted);
    });
    // A way out if the steps above stop early. It ends the summary with -1, which fails the
    // comparison below, and it comes before the watchdog's 15 seconds. The timer is tied to the
    // summary and does not fire once that is destroyed.
    QTimer::singleShot(10000, &summary, [&summary] { summary.done(-1); });
    QCOMPARE(summary.exec(), int(QDialog::Accepted));
    QVERIFY(files.Seen());
    QVERIFY(summaryStillOpen);
    QCOMPARE(title, QStringLiteral("Quillstead - Save Comparison Summary"));
    QVERIFY2(!stripShown, "the summary's save has no options");
    // The typed name "summary" has received .txt from the text filter, as in the list's save.
    const std::string report = ReadFile(rig.Out("summary.txt"));
    QVERIFY(report.find("COMPARISON SUMMARY") != std::string::npos);
    QVERIFY(report.find("COMPARISON MESSAGES") == std::string::npos);
    QVERIFY(report.find("alpha.txt") == std::string::npos);
}

}  // namespace qs::test

// Supplies main() with the application object that the widgets need. The .moc file has to be
// included here because a class with Q_OBJECT is defined in a .cpp file, and without its
// meta-object code the program would not link.
QTEST_MAIN(qs::test::SaveDialogTest)
#include "save_dialog_test.moc"
