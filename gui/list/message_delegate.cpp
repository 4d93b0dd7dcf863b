// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/list/message_delegate.h"

#include <algorithm>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "engine/message_record.h"
#include "gui/list/file_icons.h"
#include "gui/list/message_model.h"

namespace qs {

namespace {

// Draws the cells of the message list and gives their size. paint follows the index through the
// proxies to the MessageModel, takes the row's record, fills the cell in the colour group from
// GroupOf and sends each text through DrawElided. The row height and the icon's place both rest on
// IconSize, so they follow the same style measure.
QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

void DrawElided(QPainter* painter, const QStyleOptionViewItem& option, int left, int right,
                const QString& text) {
    // `right` is the first pixel past the text, so 22 to 94 gives a box 72 wide; a column too
    // narrow for its gaps gives zero or less, and nothing is drawn.
    const QRect box(left, option.rect.top(), right - left, option.rect.height());
    if (box.width() <= 0) {
        return;
    }
    // Single line: a name may hold a line break, which must not push the text down.
    const QString shown =
        option.fontMetrics.elidedText(text, Qt::ElideRight, box.width(), Qt::TextSingleLine);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace

MessageDelegate::MessageDelegate(FileIcons& icons, QObject* parent)
    : QStyledItemDelegate(parent), icons_(icons) {}

int MessageDelegate::IconSize(const QWidget* widget) {
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
}

int MessageDelegate::RowHeight(const QWidget* widget) {
    const QFontMetrics metrics =
        widget != nullptr ? widget->fontMetrics() : QFontMetrics(QApplication::font());
    // Both measures get two pixels before the larger wins: text 15 high and an icon of 16 give
    // max(17, 18) = 18.
    return std::max(metrics.height() + 2, IconSize(widget) + 2);
}

QSize MessageDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The height does not depend on the cell's content, because the view sets its fixed row height
    // from the same RowHeight.
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight(option.widget)};
}

void MessageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // A find shows the model through a filter: the record is the model's row behind it.
    QModelIndex shown = index;
    // An invalid index has no model, so the loop ends there too and the cell counts as one without
    // a record.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(shown.model())) {
        shown = proxy->mapToSource(shown);
    }
    const auto* model = qobject_cast<const MessageModel*>(shown.model());
    const MessageRecord* record = model != nullptr ? model->RecordAt(shown.row()) : nullptr;
    const QPalette::ColorGroup group = GroupOf(option);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QRect& cell = option.rect;

    painter->save();
    // Filled before the record is tested, so that a row without one still gets its background.
    painter->fillRect(cell,
                      option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    if (record == nullptr) {
        painter->restore();
        return;
    }
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // Not QRect::right(), which is one pixel less than left + width: a cell from 0, 100 wide, ends
    // its text at 94.
    const int right = cell.left() + cell.width() - kTextGap;
    if (index.column() == MessageModel::FileColumn) {
        const int iconSize = IconSize(option.widget);
        const QIcon& icon = icons_.IconFor(*record);
        if (!icon.isNull()) {
            const int top = cell.top() + std::max(0, (cell.height() - iconSize) / 2);
            const QIcon::Mode mode = group == QPalette::Disabled ? QIcon::Disabled : QIcon::Normal;
            icon.paint(painter, QRect(cell.left() + kIconLeft, top, iconSize, iconSize),
                       Qt::AlignCenter, mode);
        }
        // The icon's room is kept even when there is no icon, so the paths line up: with an icon
        // size of 16 in a cell from 0, they start at 22.
        DrawElided(painter, option, cell.left() + iconSize + kTextGap, right,
                   MessageModel::DisplayText(record->path));
    } else if (index.column() == MessageModel::VerdictColumn) {
        DrawElided(painter, option, cell.left() + kTextGap, right,
                   MessageModel::VerdictText(record->verdict));
    } else {
        DrawElided(painter, option, cell.left() + kTextGap, right,
                   MessageModel::DisplayText(record->message));
    }
    painter->restore();
}

}  // namespace qs
