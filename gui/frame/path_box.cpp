// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/path_box.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "gui/common/control_id.h"
#include "gui/frame/box_text.h"
#include "platform/path_limits.h"

namespace qs {

namespace {

// The display form of a byte text, from which the bytes come back whole.
QString DisplayText(const std::string& bytes) {
    return BoxText(bytes);
}

}  // namespace

PathBoxWidget::PathBoxWidget(int id, const QString& objectName, const QString& accessibleName,
                             QWidget* parent)
    : QComboBox(parent) {
    setEditable(true);
    // Nothing goes into the list behind the model's back, and nothing is completed for
    // the user: a run must take exactly the text that was typed.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lineEdit()->setMaxLength(static_cast<int>(kPathMaxChars));
    // Drops are taken by the main dialog, which knows which box they land on.
    setAcceptDrops(false);
    lineEdit()->setAcceptDrops(false);
    SetControlId(this, id, objectName, accessibleName);
    connect(this, &QComboBox::editTextChanged, this, &PathBoxWidget::TakeEditText);
}

void PathBoxWidget::TakeEditText(const QString& shown) {
    if (refreshing_ || shown == DisplayText(model_.text)) {
        return;
    }
    // An entry picked from the list keeps its own bytes.
    for (const std::string& entry : model_.list.Entries()) {
        if (shown == DisplayText(entry)) {
            model_.text = entry;
            return;
        }
    }
    model_.text = BoxBytes(shown);
}

void PathBoxWidget::SetText(const std::string& text) {
    model_.text = text;
    const QSignalBlocker blocker(this);
    setEditText(DisplayText(text));
}

void PathBoxWidget::SelectText() {
    lineEdit()->selectAll();
}

void PathBoxWidget::PushEntry(const std::string& text, std::size_t length) {
    if (text.empty()) {
        return;
    }
    model_.list.Push(text, length);
    model_.text = text;
    Refresh();
}

void PathBoxWidget::RecordPathText(std::size_t length) {
    model_.list.RecordPathText(model_.text, length);
    Refresh();
}

void PathBoxWidget::RecordFilterText(std::size_t length) {
    model_.list.RecordFilterText(model_.text, length);
    Refresh();
}

void PathBoxWidget::Refresh() {
    refreshing_ = true;
    {
        const QSignalBlocker blocker(this);
        clear();
        for (const std::string& entry : model_.list.Entries()) {
            addItem(DisplayText(entry));
        }
        const int current = model_.list.Find(model_.text);
        setCurrentIndex(current);
        setEditText(DisplayText(model_.text));
    }
    refreshing_ = false;
}

void PathBoxWidget::keyPressEvent(QKeyEvent* event) {
    const bool listOpen = view() != nullptr && view()->isVisible();
    // Enter and Escape typed into a box stay in the box: they neither compare nor close the
    // program (Ctrl+C and the toolbar compare).
    if (!listOpen && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                      event->key() == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

QPushButton* MakeBrowseButton(BrowseKind kind, int id, const QString& objectName,
                              const QString& accessibleName, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(kind == BrowseKind::Folder
                              ? QStringLiteral(":/icons/buttons/closed-folder.svg")
                              : QStringLiteral(":/icons/buttons/file.svg")));
    button->setIconSize(QSize(16, 16));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SetControlId(button, id, objectName, accessibleName);
    return button;
}

}  // namespace qs
