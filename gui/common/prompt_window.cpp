// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/common/prompt_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWhatsThis>
#include <QWindow>

#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/common/stay_on_top.h"

namespace qs {

// Gives the prompts their shared behaviour on top of QDialog: window flags, layout measures,
// centring, help keys and the stay-on-top item. The stay-on-top state belongs to the context; the
// check mark and the window flag are copies, taken at construction and refreshed after a toggle.
// The flags are set here, before the dialog is shown, because setWindowFlag would hide a visible
// window.
PromptWindow::PromptWindow(PromptContext& context, QWidget* owner)
    : QDialog(owner), context_(context), stayOnTop_(new QAction(tr("Stay On &Top"), this)) {
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, context_.StayOnTop());
    stayOnTop_->setCheckable(true);
    stayOnTop_->setChecked(context_.StayOnTop());
    SetControlId(stayOnTop_, StayOnTopCommand, QStringLiteral("stayOnTopAction"),
                 QStringLiteral("Stay On Top"));
    connect(stayOnTop_, &QAction::triggered, this, &PromptWindow::ChooseStayOnTop);
}

int PromptWindow::UnitsX(int units) const {
    // The average width of the Latin letters, as dialog units are defined.
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
    // rounds it. An advance of 364 gives 14, then 15 / 2 = 7, so 50 units come to 50 * 7 / 4 = 87
    // pixels.
    const int base = (fontMetrics().horizontalAdvance(letters) / 26 + 1) / 2;
    return units * base / 4;
}

int PromptWindow::UnitsY(int units) const {
    return units * fontMetrics().height() / 8;
}

void PromptWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!centred_) {
        // A later show leaves the window where the user may have dragged it.
        centred_ = true;
        CentreWindow(this, context_.MainWindow());
        context_.ApplyControlHelp(this);
    }
}

void PromptWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (helpTopic_ >= 0) {
            context_.ShowHelpTopic(helpTopic_);
        }
        // Plain F1 ends here even without a topic, so QDialog does not see it.
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::ShiftModifier) {
        QWhatsThis::enterWhatsThisMode();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PromptWindow::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 are swallowed: a prompt ends only through its buttons.
    event->ignore();
}

void PromptWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The setting may have changed since the dialog was built, so the mark is read again at each
    // opening.
    stayOnTop_->setChecked(context_.StayOnTop());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("systemMenu"));
    menu.setAccessibleName(QStringLiteral("Window menu"));
    menu.addAction(stayOnTop_);
    menu.exec(event->globalPos());
}

void PromptWindow::ChooseStayOnTop() {
    // Triggering has already flipped the check mark of the action; FollowStayOnTop then sets mark
    // and window flag from the setting, whatever the toggle led to.
    context_.ToggleStayOnTop();
    FollowStayOnTop();
    activateWindow();
}

void PromptWindow::FollowStayOnTop() {
    const bool onTop = context_.StayOnTop();
    stayOnTop_->setChecked(onTop);
    SetStaysOnTop(this, onTop);
}

}  // namespace qs
