// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// SUMMARYDIALOG1, "Quillstead - Summary Of Last Comparison": the record of the last run on
// one modal page. What was compared (source and target shortened in the middle when they do
// not fit, never wrapped; the filter), the general counts, and the file and directory
// difference counts. A count whose check was off for that run is greyed with its label (the
// run's own copies of the switches decide, not the current settings); after a file pair the
// filter, the subdirectories line and the whole Directory Differences group are greyed. The
// message limit is greyed, showing the limit the run did not use, when the run had none.
// Everything is read from the record when the dialog is made and not refreshed.
//
// Close Summary, Escape and the close box close it; Save Summary saves the summary through
// the given save function, with the dialog as the owner, and the dialog stays open (with no
// save function the button is greyed). The context menu offers "Stay On &Top" as every
// prompt does.
//
// Errors: none. Threads: GUI thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "gui/common/prompt_window.h"

class QPushButton;

namespace qs {

struct ComparisonStats;

// The control ids of the buttons.
inline constexpr int kSummarySaveId = 1150;
inline constexpr int kSummaryCloseId = 1115;

// A path on one line, shortened in the middle with an ellipsis when it does not fit; the
// whole path is its tool tip and accessible description.
class ElidedPathText : public QWidget {
    Q_OBJECT

  public:
    ElidedPathText(const QString& path, QWidget* parent);

    [[nodiscard]] const QString& Path() const { return path_; }
    void SetPath(const QString& path);
    // The text as drawn at the current width.
    [[nodiscard]] QString ShownText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString path_;
};

class SummaryDialog final : public PromptWindow {
    Q_OBJECT

  public:
    // `save` saves the summary with the dialog as the owner; may be empty.
    using SaveFunction = std::function<void(QWidget* owner)>;

    SummaryDialog(const ComparisonStats& stats, PromptContext& context, QWidget* owner,
                  SaveFunction save = {});

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
};

// Runs the dialog modally over `owner` and returns when it is closed.
void ShowSummary(const ComparisonStats& stats, PromptContext& context, QWidget* owner,
                 SummaryDialog::SaveFunction save = {});

}  // namespace qs
