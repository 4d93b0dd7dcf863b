// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/common/wait_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/common/control_id.h"

namespace qs {

// Builds a modal window of fixed size around one label and refuses to end until Finish sets
// finished_, which both reject and closeEvent test.
WaitDialog::WaitDialog(QWidget* owner, const WaitText& text) : QDialog(owner) {
    SetControlId(this, 0, text.windowId, text.windowName);
    setWindowTitle(text.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* label = new QLabel(text.text, this);
    label->setAlignment(Qt::AlignCenter);
    SetControlId(label, 0, text.textId, label->text());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(label);
    setFixedSize(sizeHint());
}

void WaitDialog::Finish() {
    // Set before accept, so that a close request from here on is no longer refused.
    finished_ = true;
    accept();
}

void WaitDialog::reject() {
    // QDialog turns Escape into a reject call, so dropping the call keeps the window open.
    if (finished_) {
        QDialog::reject();
    }
}

void WaitDialog::closeEvent(QCloseEvent* event) {
    if (!finished_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace qs
