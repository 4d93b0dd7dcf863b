// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/actions/file_operation_dialogs.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "actions/operation_texts.h"
#include "engine/host.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/prompts/show_prompt.h"
#include "platform/date_time_text.h"
#include "platform/visible_name.h"

namespace qs {

namespace {

// A batch shorter than this shows no progress dialog.
constexpr int kProgressDelayMs = 500;
// ShowProgress merely stores the worker's figures, so this period, not the worker's pace, sets how
// often the widgets change: about ten times a second.
constexpr int kProgressRefreshMs = 100;

// "Copying", "Moving", "Deleting".
std::string Gerund(const std::string& action) {
    // An empty action is returned as it is, because back() needs at least one character. A final
    // "e" is dropped first: of the 6 characters of "Delete" 5 are kept, giving "Deleting", while
    // "Copy" keeps its 4.
    return action.empty()
               ? action
               : action.substr(0, action.size() - (action.back() == 'e' ? 1 : 0)) + "ing";
}

// Just a count of 1 takes the singular, so an empty folder reads "0 files and 0 folders".
std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A path as a question shows it: two names that differ must look different (a byte that
// is not UTF-8 is not shown as U+FFFD), and a line end in a name must not split the text.
std::string Shown(const std::string& path) {
    return VisibleName(path, VisibleFor::Screen);
}

// `paths` are shown already.
std::string ListOf(const std::vector<std::string>& paths) {
    // The line end goes before a path, not after it, so the text has none at its end. No paths
    // give an empty string, for which Ask passes no details.
    std::string list;
    for (const std::string& path : paths) {
        list += (list.empty() ? "" : "\r\n") + path;
    }
    return list;
}

// Keeps order and count, so a line of the details stands for the path at the same place.
std::vector<std::string> ShownAll(const std::vector<std::string>& paths) {
    std::vector<std::string> shown;
    shown.reserve(paths.size());
    for (const std::string& path : paths) {
        shown.push_back(Shown(path));
    }
    return shown;
}

// Both counts come with the item; nothing is read from the disk here.
std::string DeleteItemText(const DeleteItem& item) {
    if (item.kind != EntryKind::Folder) {
        return Shown(item.path);
    }
    return Shown(item.path) + " (a folder holding " + Plural(item.files, "file", "files") +
           " and " + Plural(item.folders, "folder", "folders") + ")";
}

// The Cancel of the progress dialog, also on Escape and the close box.
class ProgressWindow final : public QDialog {
  public:
    // The flag belongs to the DialogFileOperationUi that makes the window, so the window must be
    // gone before that object's members are; Run and the destructor see to it.
    ProgressWindow(QWidget* owner, std::atomic<bool>& cancelled)
        : QDialog(owner), cancelled_(cancelled) {}
    // QDialog::reject is not called, so Escape and the close box leave the window open. It stays
    // until the batch has come to an end and Run deletes it.
    void reject() override { cancelled_.store(true); }

  private:
    std::atomic<bool>& cancelled_;
};

}  // namespace

// guiThreadObject_ gets the thread this constructor runs in, and Ask takes that thread for the GUI
// thread. Constructing the object elsewhere would send the prompts there.
DialogFileOperationUi::DialogFileOperationUi(PromptContext& context, QWidget* owner,
                                             std::string action, ThreadStarter starter)
    : context_(context),
      owner_(owner),
      action_(std::move(action)),
      background_(std::move(starter)) {}

// The pointer is a QPointer: when the owner has already destroyed the dialog as its child it is
// null, and nothing is deleted twice.
DialogFileOperationUi::~DialogFileOperationUi() {
    delete progress_.data();
}

// On the GUI thread the prompt is called directly, since a blocking queued call to one's own
// thread would deadlock. From the worker the call is queued to the GUI thread, whose event loop
// must be running, and the worker blocks until the answer is there; that is also why the lambdas
// may hold references to its locals. The answer starts as PromptNo, so a call that could not be
// delivered counts as a refusal.
int DialogFileOperationUi::Ask(const std::string& text, const std::string& details, int buttons,
                               const std::string& caption) {
    int answer = PromptNo;
    auto ask = [&] {
        // The progress dialog owns the prompt only while it is on the screen. Before it appears,
        // and for the closing notice after Run has deleted it, the prompt lies over the owner's
        // window.
        QWidget* owner = progress_ && progress_->isVisible() ? progress_.data() : owner_.data();
        answer = ShowPrompt(context_, text, details.empty() ? nullptr : &details, owner, buttons,
                            caption);
    };
    // While a question waits for its answer the progress dialog does not appear: its time
    // counts from the last answer.
    auto askWithoutProgress = [&] {
        // ResumeShowing is called only after a PauseShowing that returned true, so the two stay
        // paired.
        const bool waiting = background_.PauseShowing();
        ask();
        if (waiting) {
            background_.ResumeShowing();
        }
    };
    if (QThread::currentThread() == guiThreadObject_.thread()) {
        askWithoutProgress();
    } else {
        QMetaObject::invokeMethod(&guiThreadObject_, askWithoutProgress,
                                  Qt::BlockingQueuedConnection);
    }
    return answer;
}

// Nothing but PromptYes agrees; whatever else the prompt returns refuses the replacement. The same
// holds for the two questions below.
bool DialogFileOperationUi::ConfirmReplace(FileOperation operation,
                                           const std::vector<ReplaceItem>& destinations) {
    const ReplaceQuestion question = MakeReplaceQuestion(operation, destinations);
    return Ask(question.text, question.details, PromptYes | PromptNo | PromptDetails,
               "Quillstead - " + action_) == PromptYes;
}

// A single folder is named in the question itself; for several the question gives their number and
// the details name them, one to a line.
bool DialogFileOperationUi::ConfirmCreateFolders(const std::vector<std::string>& folders) {
    const std::string text =
        folders.size() == 1 ? "The destination folder does not exist:\r\n" +
                                  Shown(folders.front()) + "\r\nCreate it?"
                            : Plural(folders.size(), "destination folder", "destination folders") +
                                  " do not exist.\r\nCreate them?";
    return Ask(text, ListOf(ShownAll(folders)), PromptYes | PromptNo | PromptDetails,
               "Quillstead - " + action_) == PromptYes;
}

// The lines are made first because they serve twice: as the details, and, for a single item, as
// the question's own text. Three items give "Permanently delete these 3 items?" with three lines
// of details.
bool DialogFileOperationUi::ConfirmDelete(const std::vector<DeleteItem>& items) {
    std::vector<std::string> lines;
    for (const DeleteItem& item : items) {
        lines.push_back(DeleteItemText(item));
    }
    const std::string text =
        items.size() == 1 ? "Permanently delete " + lines.front() + "?\r\nIt cannot be restored."
                          : "Permanently delete these " + std::to_string(items.size()) +
                                " items?\r\nThey cannot be restored.";
    return Ask(text, ListOf(lines), PromptYes | PromptNo | PromptDetails,
               "Quillstead - " + action_) == PromptYes;
}

// The reason is the one given with the error, else the system's text for the code, else the bare
// number, as in "Error 5.". Line ends at its end are cut off, because the prompt adds its own
// blank line before the question.
void DialogFileOperationUi::ReportError(const OperationError& error) {
    std::string reason = error.reason;
    if (reason.empty() && !SystemErrorText(error.code, reason)) {
        reason = "Error " + std::to_string(error.code) + ".";
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
        reason.pop_back();
    }
    // Yes goes on with the rest of the batch; No stops it before its next step, so that a
    // full disk does not ask once for every file left.
    const int answer =
        Ask("Unable to " + error.action + "\r\n" + Shown(error.path) + "\r\n" + reason +
                "\r\n\r\nContinue with the other items?",
            std::string(), PromptYes | PromptNo, "Quillstead - '" + action_ + "' Error");
    if (answer == PromptNo) {
        cancelled_.store(true);
    }
}

// Touches no widget, so the worker may call it; RefreshProgress picks the figures up on the GUI
// thread.
void DialogFileOperationUi::ShowProgress(const OperationProgress& progress) {
    const std::lock_guard<std::mutex> lock(progressLock_);
    latest_ = progress;
}

// Leaves the final figures and the outcome for Run, which reads both once the work has returned
// and then decides on the closing notice.
void DialogFileOperationUi::Ended(const OperationProgress& progress, bool cancelled) {
    const std::lock_guard<std::mutex> lock(progressLock_);
    latest_ = progress;
    endedCancelled_ = cancelled;
}

// Builds the dialog without showing it. The labels and the bar are its children, so the three
// member pointers are valid just as long as progress_ is not null.
void DialogFileOperationUi::MakeProgressDialog() {
    auto* dialog = new ProgressWindow(owner_, cancelled_);
    dialog->setWindowTitle(QString::fromStdString("Quillstead - " + action_));
    dialog->setObjectName(QStringLiteral("fileOperationProgress"));
    dialog->setAccessibleName(dialog->windowTitle());
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(QString::fromStdString(Gerund(action_) + " ..."), dialog);
    heading->setObjectName(QStringLiteral("progressHeading"));
    heading->setAccessibleName(heading->text());
    progressPath_ = new QLabel(dialog);
    progressPath_->setObjectName(QStringLiteral("progressPath"));
    progressPath_->setAccessibleName(QStringLiteral("Item"));
    progressPath_->setMinimumWidth(dialog->fontMetrics().averageCharWidth() * 60);
    progressCounts_ = new QLabel(dialog);
    progressCounts_->setObjectName(QStringLiteral("progressCounts"));
    progressCounts_->setAccessibleName(QStringLiteral("Done"));
    progressBar_ = new QProgressBar(dialog);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setAccessibleName(QStringLiteral("Progress"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("progressCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    // The click sets the flag that Cancelled() reports and ends nothing by itself; the greyed
    // button shows that it was taken.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this, cancel] {
        cancelled_.store(true);
        cancel->setEnabled(false);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addWidget(heading);
    layout->addWidget(progressPath_);
    layout->addWidget(progressBar_);
    layout->addWidget(progressCounts_);
    layout->addLayout(buttons);
    progress_ = dialog;
}

// Without a dialog the label pointers may point at deleted widgets, hence the test at the start.
// The figures are copied under the lock and shown after its release, so the worker does not wait
// for painting.
void DialogFileOperationUi::RefreshProgress() {
    if (!progress_) {
        return;
    }
    OperationProgress now;
    {
        const std::lock_guard<std::mutex> lock(progressLock_);
        now = latest_;
    }
    // Shown for reading only: a name that is not UTF-8 keeps its bytes everywhere else.
    const std::string shown = Shown(now.current);
    const QString path = QString::fromUtf8(shown.data(), qsizetype(shown.size()));
    progressPath_->setText(
        progressPath_->fontMetrics().elidedText(path, Qt::ElideMiddle, progressPath_->width()));
    // Bytes and entries as well as items: one large folder does not stay at 0 %.
    progressBar_->setRange(0, 1000);
    // The range of 1000 matches a value in thousandths: 250 fills a quarter of the bar and reads
    // 25 %.
    progressBar_->setValue(ProgressPerMille(now));
    std::string counts = FormatSizeText(now.entriesDone) +
                         (now.entriesDone == 1 ? " file or folder" : " files and folders");
    if (action_ != "Delete") {
        counts += ", " + FormatSizeText(now.bytesDone) + " bytes";
    }
    progressCounts_->setText(QString::fromStdString("Done: " + counts));
}

// ShowProgress comes before RefreshProgress, which reads what it stored. The dialog returned stays
// the property of this object.
QDialog* DialogFileOperationUi::ShowProgressDialogNow(const OperationProgress& progress) {
    if (!progress_) {
        MakeProgressDialog();
    }
    ShowProgress(progress);
    progress_->show();
    CentreWindow(progress_, owner_);
    RefreshProgress();
    return progress_;
}

// Both flags are reset before the worker starts, so a cancel in an earlier batch does not stop
// this one. The dialog is made at once but shown by the second callback after the delay; a short
// batch ends with it unseen. The return value is that of the work, whether or not a notice
// follows.
bool DialogFileOperationUi::Run(const std::function<bool()>& work) {
    cancelled_.store(false);
    endedCancelled_ = false;
    MakeProgressDialog();
    QTimer refresh;
    // With the dialog as its context the connection ends when the dialog is deleted.
    QObject::connect(&refresh, &QTimer::timeout, progress_, [this] { RefreshProgress(); });
    refresh.start(kProgressRefreshMs);
    bool result = false;
    background_.Run([&result, &work] { result = work(); },
                    [this] {
                        progress_->show();
                        CentreWindow(progress_, owner_);
                        RefreshProgress();
                    },
                    kProgressDelayMs);
    delete progress_.data();
    // What was done and what was left, once the progress window is gone.
    OperationProgress last;
    bool stopped = false;
    {
        const std::lock_guard<std::mutex> lock(progressLock_);
        last = latest_;
        stopped = endedCancelled_;
    }
    if (stopped) {
        // An action other than "Delete" or "Move" is worded as a copy.
        const ActionKind kind = action_ == "Delete" ? ActionKind::Delete
                                : action_ == "Move" ? ActionKind::Move
                                                    : ActionKind::Copy;
        static_cast<void>(
            Ask(CancelledText(kind, last), std::string(), PromptOk, "Quillstead - " + action_));
    }
    return result;
}

}  // namespace qs
