// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The window program's side of the batch file operation: its questions through the
// program's prompts ("Quillstead - Copy" and so on as captions), a progress dialog with a
// Cancel button that appears when a batch lasts longer than half a second, and one error
// prompt per failed item with the system's error text, whose Yes goes on with the other
// items and whose No stops the batch as Cancel does. The progress bar follows bytes and
// entries as well as items; a batch the user stopped ends with a notice that says what was
// done and what was left.
// Run executes the batch on a worker thread and waits in a local event loop, so that the
// windows keep painting; the worker's questions and error reports are carried to the GUI
// thread and wait for their answer there. When no thread can be made the batch runs on the
// GUI thread without the progress dialog. Construct, run and destroy on the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <mutex>
#include <string>

#include "actions/file_operation.h"
#include "gui/common/background_work.h"
#include "gui/common/prompt_context.h"

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace qs {

class DialogFileOperationUi final : public FileOperationUi {
  public:
    // `action` names the operation in the captions: "Copy", "Move" or "Delete".
    DialogFileOperationUi(PromptContext& context, QWidget* owner, std::string action,
                          ThreadStarter starter = StartThread);
    ~DialogFileOperationUi() override;
    DialogFileOperationUi(const DialogFileOperationUi&) = delete;
    DialogFileOperationUi& operator=(const DialogFileOperationUi&) = delete;

    bool Run(const std::function<bool()>& work) override;
    [[nodiscard]] bool ConfirmReplace(FileOperation operation,
                                      const std::vector<ReplaceItem>& destinations) override;
    [[nodiscard]] bool ConfirmCreateFolders(const std::vector<std::string>& folders) override;
    [[nodiscard]] bool ConfirmDelete(const std::vector<DeleteItem>& items) override;
    void ShowProgress(const OperationProgress& progress) override;
    // The program's end stops a batch as Cancel does.
    [[nodiscard]] bool Cancelled() override { return cancelled_.load() || context_.Ending(); }
    void ReportError(const OperationError& error) override;
    void Ended(const OperationProgress& progress, bool cancelled) override;

    // The progress dialog, for tests and pictures: made by Run, gone after it.
    [[nodiscard]] QDialog* ProgressDialog() const { return progress_; }
    // Makes the progress dialog and shows it at once, without a batch (for pictures).
    QDialog* ShowProgressDialogNow(const OperationProgress& progress);

  private:
    // Shows a prompt on the GUI thread, from whichever thread asks.
    int Ask(const std::string& text, const std::string& details, int buttons,
            const std::string& caption);
    void MakeProgressDialog();
    void RefreshProgress();

    PromptContext& context_;
    QPointer<QWidget> owner_;
    std::string action_;
    QObject guiThreadObject_;
    QPointer<QDialog> progress_;
    BackgroundWork background_;
    QLabel* progressPath_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressCounts_ = nullptr;
    std::atomic<bool> cancelled_{false};
    std::mutex progressLock_;
    OperationProgress latest_;
    bool endedCancelled_ = false;
};

}  // namespace qs
