// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Saving results as a report file: the message list (Save List, from the main window) and
// the summary alone (Save Summary, from the summary dialog), each through the program's own
// save dialog: the non-native file dialog with the filter pair "Text Files (*.txt)" and
// "All Files (*)", the name "QSSave.txt", ".txt" added to a name without extension while
// Text Files is chosen, opening in the folder of the last save (at first the start
// directory), and asking before an existing file is replaced. For Save List an options strip below
// the standard controls chooses "Include Summary" and "Save All" or "Save Selected", and has a Help
// button (the help's contents): with no row selected both radio buttons are greyed and Save All is
// checked; with no summary available Include Summary is unchecked and greyed.
//
// A save replaces the chosen file as a whole (written aside, synced and renamed into
// place; never written in place) and leaves the process's current directory alone. A FIFO,
// socket or device is never opened: named in the dialog, it is refused there, and the
// dialog stays open. So is a name whose folder is not there (missing, a file, or out of
// reach): the error names the folder, and nothing is made on the way to it. A save that
// fails (a folder, a FIFO, a folder that takes no file, a read-only or full disk) is put to
// the user with the system's error text; then nothing was written: no dump file, no error
// file entry, an existing file unchanged.
//
// Threads: GUI thread only.
#pragma once

#include <QFileDialog>
#include <string>
#include <vector>

#include "engine/comparison_context.h"
#include "gui/common/prompt_context.h"
#include "results/report_text.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qs {

// The control ids of the options strip.
inline constexpr int kSaveIncludeSummaryId = 1512;
inline constexpr int kSaveAllId = 1111;
inline constexpr int kSaveSelectedId = 1112;
inline constexpr int kSaveHelpId = 1113;

inline constexpr const char* kSaveDefaultName = "QSSave.txt";

// What a save works with: the session's context on the window thread, the prompts, the
// command line the report's header shows (null: "None"), and the folder of the last name
// confirmed in a save dialog (null or empty: none yet), which the next dialog opens in and
// a confirmed name updates, so that the current directory need not move for it.
struct SaveRequest {
    ComparisonContext& ctx;
    PromptContext& prompts;
    const std::string* commandLine = nullptr;
    std::string* lastFolder = nullptr;
};

enum class SaveOutcome {
    Cancelled,  // the dialog was closed without a name: nothing written
    Saved,      // the report replaced the chosen file
    Failed,     // the user was told why; nothing was written
};

// The options strip of Save List.
class SaveOptionsStrip final : public QWidget {
    Q_OBJECT

  public:
    SaveOptionsStrip(bool anySelected, bool summaryAvailable, PromptContext& prompts,
                     QWidget* parent);

    [[nodiscard]] MessageScope Scope() const;
    [[nodiscard]] bool IncludeSummary() const;
    [[nodiscard]] QPushButton* HelpButton() const { return help_; }

  private:
    QCheckBox* summary_ = nullptr;
    QRadioButton* all_ = nullptr;
    QRadioButton* selected_ = nullptr;
    QPushButton* help_ = nullptr;
};

// The save dialog; with a strip for Save List.
class SaveFileDialog final : public QFileDialog {
    Q_OBJECT

  public:
    SaveFileDialog(const SaveRequest& request, const QString& title, QWidget* owner);

    // Puts `strip` below the standard controls, across the dialog.
    void AddStrip(SaveOptionsStrip* strip);
    [[nodiscard]] SaveOptionsStrip* Strip() const { return strip_; }
    // The confirmed file's path, as bytes.
    [[nodiscard]] std::string ChosenPath() const;

  public Q_SLOTS:
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const SaveRequest& request_;
    SaveOptionsStrip* strip_ = nullptr;
};

// Command 102: the list, all of it or the rows `selectedRows` (store indices), with the
// summary when `summaryAvailable` and the strip says so. `owner` is the main window.
SaveOutcome SaveList(const SaveRequest& request, const std::vector<int>& selectedRows,
                     bool summaryAvailable, QWidget* owner);

// The summary dialog's Save Summary: the summary alone. `owner` is the summary dialog.
SaveOutcome SaveSummary(const SaveRequest& request, QWidget* owner);

// Writes the report into `path`, replacing the file; a failure is put to the user in a
// prompt owned by `owner`. `selectedRows` is read only for SelectedMessages.
SaveOutcome SaveReportAs(const SaveRequest& request, const std::string& path, MessageScope scope,
                         bool includeSummary, const std::vector<int>& selectedRows, QWidget* owner);

}  // namespace qs
