// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Paints one cell of the message list from its record: in the "File" column the row's icon
// and the path, in the "Result" column the message text, each ended with an ellipsis 6
// pixels inside its column's right edge. A selected row takes the palette's highlight
// colours, any other the list's base and text colours. The focus frame is the list view's
// (it spans the row); this delegate draws none.
//
// Errors: a cell whose record is gone (the store was reset and the model has not polled
// yet) is painted empty; an icon the cache does not have is left out.
//
// Threads: GUI thread only.
#pragma once

#include <QStyledItemDelegate>

namespace qs {

class FileIcons;

class MessageDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    explicit MessageDelegate(FileIcons& icons, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

    // The uniform row height for `widget`'s font and style: the text height, at least the
    // small icon height + 2.
    [[nodiscard]] static int RowHeight(const QWidget* widget);
    // The small icon's edge in device-independent pixels.
    [[nodiscard]] static int IconSize(const QWidget* widget);

    // Gaps of the row's layout: the icon sits kIconLeft inside the row, the path begins
    // kTextGap after the icon, and each text ends kTextGap before its column's edge.
    static constexpr int kIconLeft = 2;
    static constexpr int kTextGap = 6;

  private:
    FileIcons& icons_;
};

}  // namespace qs
