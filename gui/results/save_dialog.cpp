// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/results/save_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "engine/host.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/prompts/show_prompt.h"
#include "platform/error_codes.h"
#include "platform/find_data.h"
#include "platform/path_parts.h"
#include "results/comparison_report.h"
#include "results/message_fields.h"

namespace qs {
namespace {

// The help's contents page.
constexpr int kHelpContents = 0;

const QString kTextFilter = QStringLiteral("Text Files (*.txt)");
const QString kAllFilter = QStringLiteral("All Files (*)");

constexpr const char* kSaveErrorCaption = "Quillstead - 'Save' Error";

// What stands at a path the user named, followed through links.
enum class TargetKind { None, File, Folder, Special };

TargetKind KindAt(FileSystem& fs, const std::string& path) {
    uint32_t attributes = 0;
    if (fs.GetAttributes(path, attributes) != ERROR_SUCCESS) {
        return TargetKind::None;  // nothing there, a link that leads nowhere, or unreadable
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return TargetKind::Folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? TargetKind::Special : TargetKind::File;
}

// The error a failed save shows: the file, the system's sentence for the code and, for
// something that is no file, what it is.
std::string SaveErrorText(const std::string& path, ErrorCode code, TargetKind kind) {
    std::string reason;
    if (!SystemErrorText(code, reason)) {
        reason = "System Error " + std::to_string(code);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
        reason.pop_back();
    }
    if (kind == TargetKind::Folder) {
        reason += " It is a folder, not a file.";
    } else if (kind == TargetKind::Special) {
        reason += " It is a FIFO, socket or device, not a file.";
    }
    return "Unable to save to " + Utf8DisplayForm(path) + "\r\n" + reason;
}

void ShowSaveError(PromptContext& prompts, const std::string& path, ErrorCode code, TargetKind kind,
                   QWidget* owner) {
    ShowPrompt(prompts, SaveErrorText(path, code, kind), nullptr, owner, PromptOk,
               kSaveErrorCaption);
}

// Why a file cannot go into `folder`; empty when the folder is there.
std::string MissingFolderText(FileSystem& fs, const std::string& folder) {
    uint32_t attributes = 0;
    const ErrorCode code = fs.GetAttributes(folder, attributes);
    const std::string named = "The folder " + Utf8DisplayForm(folder);
    if (code == ERROR_SUCCESS) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                   ? std::string()
                   : named + " does not exist: a file has that name.";
    }
    if (IsNotFound(code)) {
        return named + " does not exist.";
    }
    std::string reason;
    if (!SystemErrorText(code, reason)) {
        reason = "System Error " + std::to_string(code);
    }
    return named + " cannot be reached.\r\n" + reason;
}

// The save dialog shows itself modally over its owner and gives the confirmed path.
bool RunSaveDialog(SaveFileDialog& dialog, const SaveRequest& request, std::string& path) {
    if (request.prompts.WindowMinimised()) {
        request.prompts.RestoreMainWindow();
    }
    if (const QScreen* screen = dialog.screen()) {
        dialog.resize(dialog.sizeHint().boundedTo(screen->availableGeometry().size()));
    }
    CentreWindow(&dialog, request.prompts.MainWindow());
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    path = dialog.ChosenPath();
    if (path.empty()) {
        return false;
    }
    if (request.lastFolder != nullptr) {
        *request.lastFolder = FolderOf(path);
    }
    return true;
}

}  // namespace

SaveOptionsStrip::SaveOptionsStrip(bool anySelected, bool summaryAvailable, PromptContext& prompts,
                                   QWidget* parent)
    : QWidget(parent) {
    SetControlId(this, 0, QStringLiteral("saveOptionsStrip"), QStringLiteral("Save options"));
    summary_ = new QCheckBox(QStringLiteral("Include Summary"), this);
    SetControlId(summary_, kSaveIncludeSummaryId, QStringLiteral("includeSummaryCheck"),
                 QStringLiteral("Include Summary"));
    all_ = new QRadioButton(QStringLiteral("Save All"), this);
    SetControlId(all_, kSaveAllId, QStringLiteral("saveAllRadio"), QStringLiteral("Save All"));
    selected_ = new QRadioButton(QStringLiteral("Save Selected"), this);
    SetControlId(selected_, kSaveSelectedId, QStringLiteral("saveSelectedRadio"),
                 QStringLiteral("Save Selected"));
    help_ = new QPushButton(QStringLiteral("Help"), this);
    SetControlId(help_, kSaveHelpId, QStringLiteral("saveHelpButton"), QStringLiteral("Help"));
    // Enter in the file name box saves; it must not press Help.
    help_->setAutoDefault(false);

    all_->setChecked(true);
    all_->setEnabled(anySelected);
    selected_->setEnabled(anySelected);
    summary_->setChecked(summaryAvailable);
    summary_->setEnabled(summaryAvailable);
    connect(help_, &QPushButton::clicked, this,
            [&prompts] { prompts.ShowHelpTopic(kHelpContents); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(summary_);
    row->addSpacing(fontMetrics().averageCharWidth() * 2);
    row->addWidget(all_);
    row->addWidget(selected_);
    row->addStretch(1);
    row->addWidget(help_);
}

MessageScope SaveOptionsStrip::Scope() const {
    return selected_->isChecked() ? MessageScope::SelectedMessages : MessageScope::AllMessages;
}

bool SaveOptionsStrip::IncludeSummary() const {
    return summary_->isChecked();
}

SaveFileDialog::SaveFileDialog(const SaveRequest& request, const QString& title, QWidget* owner)
    : QFileDialog(owner), request_(request) {
    // Our own widgets, so that the strip can join them; our own overwrite question.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setObjectName(QStringLiteral("saveFileDialog"));
    setAccessibleName(title);
    setWindowTitle(title);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app/quillstead-16.svg")));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({kTextFilter, kAllFilter});
    selectNameFilter(kTextFilter);
    setDefaultSuffix(QStringLiteral("txt"));
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        setDefaultSuffix(filter == kTextFilter ? QStringLiteral("txt") : QString());
    });
    const bool saved = request.lastFolder != nullptr && !request.lastFolder->empty();
    setDirectory(QFile::decodeName(QByteArray::fromStdString(
        saved ? *request.lastFolder : request.ctx.settings.StartDirectory)));
    selectFile(QString::fromLatin1(kSaveDefaultName));
}

void SaveFileDialog::AddStrip(SaveOptionsStrip* strip) {
    strip_ = strip;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (grid == nullptr) {
        // Not the dialog's own layout: below whatever it holds.
        layout()->addWidget(strip);
        return;
    }
    grid->addWidget(strip, grid->rowCount(), 0, 1, grid->columnCount());
    request_.prompts.ApplyControlHelp(this);
}

std::string SaveFileDialog::ChosenPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString();
}

void SaveFileDialog::accept() {
    const std::string path = ChosenPath();
    // The folder must be there before the dialog closes: the user can still correct the
    // name, and nothing is ever made on the way to it.
    if (!path.empty()) {
        if (const std::string missing = MissingFolderText(request_.ctx.fs, FolderOf(path));
            !missing.empty()) {
            ShowPrompt(request_.prompts,
                       "Unable to save to " + Utf8DisplayForm(path) + "\r\n" + missing, nullptr,
                       this, PromptOk, kSaveErrorCaption);
            return;
        }
    }
    const TargetKind kind = path.empty() ? TargetKind::None : KindAt(request_.ctx.fs, path);
    if (kind == TargetKind::Special) {
        // Never written to, and the user may choose another name at once.
        ShowSaveError(request_.prompts, path, ERROR_ACCESS_DENIED, kind, this);
        return;
    }
    // A link that leads nowhere is replaced itself, so it is asked about as a file is; a
    // folder is opened by the dialog.
    FindData entry;
    const bool replaces =
        kind == TargetKind::File || (kind == TargetKind::None && !path.empty() &&
                                     request_.ctx.fs.Lookup(path, entry) == ERROR_SUCCESS);
    if (replaces) {
        const std::string question =
            Utf8DisplayForm(path) + " already exists.\r\nDo you want to replace it?";
        if (ShowPrompt(request_.prompts, question, nullptr, this, PromptYes | PromptNo,
                       windowTitle().toStdString()) != PromptYes) {
            return;
        }
    }
    QFileDialog::accept();
}

void SaveFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Help sits in the column of the dialog's own buttons, as wide as they are.
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* save = box == nullptr ? nullptr
                        : box->button(QDialogButtonBox::Save) != nullptr
                            ? box->button(QDialogButtonBox::Save)
                            : box->button(QDialogButtonBox::Open);
    if (strip_ != nullptr && save != nullptr) {
        strip_->HelpButton()->setFixedWidth(save->width());
        layout()->activate();
    }
    // Its frame is known only now: centred over a small or low main window it would run
    // off the screen.
    if (const QScreen* screen = this->screen()) {
        move(KeptOnScreen(frameGeometry(), screen->availableGeometry()));
    }
}

SaveOutcome SaveReportAs(const SaveRequest& request, const std::string& path, MessageScope scope,
                         bool includeSummary, const std::vector<int>& selectedRows,
                         QWidget* owner) {
    std::vector<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    ReportSelection selection;
    selection.selectedCount = rows.size();
    selection.isSelected = [&rows](std::size_t row) {
        return std::binary_search(rows.begin(), rows.end(), static_cast<int>(row));
    };
    // Checked before anything is opened: a FIFO is never opened (a reader on it would see
    // the open), and a folder gets its own words. The writer refuses both again, should
    // one appear after this look.
    if (const TargetKind kind = KindAt(request.ctx.fs, path);
        kind == TargetKind::Folder || kind == TargetKind::Special) {
        ShowSaveError(request.prompts, path, ERROR_ACCESS_DENIED, kind, owner);
        return SaveOutcome::Failed;
    }
    ErrorCode failure = ERROR_SUCCESS;
    ReportRequest report;
    report.commandLine = request.commandLine;
    report.selection = &selection;
    report.saveInProgress = true;
    report.callerReportsFailure = true;
    report.failure = &failure;
    std::string fileName = path;
    const ReportOutcome outcome =
        WriteComparisonReport(request.ctx, fileName, scope, includeSummary, report);
    if (outcome == ReportOutcome::Written || outcome == ReportOutcome::NothingToWrite) {
        return SaveOutcome::Saved;
    }
    ShowSaveError(request.prompts, path, failure, KindAt(request.ctx.fs, path), owner);
    return SaveOutcome::Failed;
}

SaveOutcome SaveList(const SaveRequest& request, const std::vector<int>& selectedRows,
                     bool summaryAvailable, QWidget* owner) {
    SaveFileDialog dialog(request, QStringLiteral("Quillstead - Save Message List"), owner);
    auto* strip =
        new SaveOptionsStrip(!selectedRows.empty(), summaryAvailable, request.prompts, &dialog);
    dialog.AddStrip(strip);
    std::string path;
    if (!RunSaveDialog(dialog, request, path)) {
        return SaveOutcome::Cancelled;
    }
    return SaveReportAs(request, path, strip->Scope(), strip->IncludeSummary(), selectedRows,
                        owner);
}

SaveOutcome SaveSummary(const SaveRequest& request, QWidget* owner) {
    SaveFileDialog dialog(request, QStringLiteral("Quillstead - Save Comparison Summary"), owner);
    std::string path;
    if (!RunSaveDialog(dialog, request, path)) {
        return SaveOutcome::Cancelled;
    }
    return SaveReportAs(request, path, MessageScope::NoMessages, true, {}, owner);
}

}  // namespace qs
