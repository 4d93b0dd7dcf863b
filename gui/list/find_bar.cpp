// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/list/find_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "gui/common/control_id.h"

namespace qs {

namespace {

// Holds a text box and a kind list, and announces their combined state as a filter through
// findChanged; the filtering is left to whoever is connected. A change in either control sends
// both values, read afresh through Text and Kind. Close, reached by the button or by Escape,
// resets both, announces that once, hides the bar and then emits closed.
struct KindItem {
    const char* text;
    MessageKind kind;
};

// Any must stay first: Close returns to index 0 to mean no restriction.
constexpr KindItem kKinds[] = {
    {"All Kinds", MessageKind::Any},         {"Missing", MessageKind::Missing},
    {"Contents", MessageKind::Contents},     {"Size", MessageKind::Size},
    {"Attributes", MessageKind::Attributes}, {"Times", MessageKind::Times},
    {"Errors", MessageKind::Errors},
};

}  // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent),
      text_(new QLineEdit(this)),
      kind_(new QComboBox(this)),
      close_(new QToolButton(this)) {
    SetControlId(this, kControlId, QStringLiteral("findBar"), QStringLiteral("Find"));
    SetControlId(text_, kTextId, QStringLiteral("findText"), QStringLiteral("Find text"));
    SetControlId(kind_, kKindId, QStringLiteral("findKind"), QStringLiteral("Kind of message"));
    SetControlId(close_, kCloseId, QStringLiteral("findClose"), QStringLiteral("Close Find"));
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    label->setBuddy(text_);
    text_->setClearButtonEnabled(true);
    text_->setPlaceholderText(QStringLiteral("Text in the path"));
    text_->setWhatsThis(
        QStringLiteral("Shows only the messages whose path holds this text, in capitals or not."));
    for (const KindItem& item : kKinds) {
        // The kind travels as the item's data, so Kind does not depend on the item's position or
        // wording.
        kind_->addItem(QString::fromLatin1(item.text), static_cast<int>(item.kind));
    }
    kind_->setWhatsThis(QStringLiteral("Shows only the messages of this kind."));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setAutoRaise(true);
    close_->setToolTip(QStringLiteral("Close Find (Esc)"));
    close_->setWhatsThis(QStringLiteral("Closes the find box and shows every message again."));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(text_, 1);
    row->addWidget(kind_);
    row->addWidget(close_);

    // Connected only after the list is filled, because adding the first item to an empty combo box
    // changes its current index and would emit findChanged during construction.
    connect(text_, &QLineEdit::textChanged, this, [this] { Q_EMIT findChanged(Text(), Kind()); });
    connect(kind_, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT findChanged(Text(), Kind()); });
    connect(close_, &QToolButton::clicked, this, &FindBar::Close);
    text_->installEventFilter(this);
    kind_->installEventFilter(this);
    // An explicit hide keeps the bar from appearing along with its parent; Open shows it.
    hide();
}

void FindBar::Open() {
    show();
    text_->setFocus(Qt::ShortcutFocusReason);
    // Typing then replaces any text left from before.
    text_->selectAll();
}

void FindBar::Close() {
    // One announcement for the whole clearing, so the list is filtered once.
    {
        // The blockers end with this block, so later edits are announced again.
        const QSignalBlocker textBlocker(text_);
        const QSignalBlocker kindBlocker(kind_);
        text_->clear();
        kind_->setCurrentIndex(0);
    }
    Q_EMIT findChanged(Text(), Kind());
    hide();
    Q_EMIT closed();
}

QString FindBar::Text() const {
    return text_->text();
}

MessageKind FindBar::Kind() const {
    return static_cast<MessageKind>(kind_->currentData().toInt());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Escape is caught before the focused control sees it, and returning true stops it there.
    // Other keys pass through.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        (watched == text_ || watched == kind_)) {
        Close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qs
