// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What every prompt dialog shares: it is modal, centres itself over the main window when
// first shown, cannot be closed by the close box or Alt+F4 (only by its buttons), and
// offers "Stay On &Top" in its context menu (the nearest form of a system menu here),
// checked by the StayOnTop setting; choosing it toggles that setting through the main
// window and the dialog follows it. GUI thread only.
#pragma once

#include <QDialog>
#include <optional>

#include "gui/common/prompt_context.h"

class QAction;

namespace qs {

// The command number of "Stay On &Top", shared with the main window's menus.
inline constexpr int StayOnTopCommand = 112;

class PromptWindow : public QDialog {
    Q_OBJECT
  public:
    PromptWindow(PromptContext& context, QWidget* owner);

    // The item of the context menu; the dialog owns it.
    [[nodiscard]] QAction* StayOnTopAction() const { return stayOnTop_; }

    // The help context F1 opens in this dialog; none (the default) leaves F1 without help.
    void SetHelpTopic(int context) { helpTopic_ = context; }
    [[nodiscard]] int HelpTopic() const { return helpTopic_; }

    // The result a question gets when the program ends while it is open (EndOpenPrompts);
    // a window without one (the default) is left until the event loop ends.
    void SetEndingAnswer(int answer) { endingAnswer_ = answer; }
    [[nodiscard]] std::optional<int> EndingAnswer() const { return endingAnswer_; }

  protected:
    // Dialog units of the dialog's font, the measure the layouts are made in.
    [[nodiscard]] int UnitsX(int units) const;
    [[nodiscard]] int UnitsY(int units) const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // F1 opens the dialog's help page, Shift+F1 the What's This mode.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ChooseStayOnTop();
    void FollowStayOnTop();

    PromptContext& context_;
    QAction* stayOnTop_;
    bool centred_ = false;
    int helpTopic_ = -1;
    std::optional<int> endingAnswer_;
};

}  // namespace qs
