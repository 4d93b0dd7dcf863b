// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/list/message_list_view.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionFocusRect>

#include "gui/common/control_id.h"
#include "gui/list/message_delegate.h"
#include "gui/list/message_filter.h"
#include "gui/list/message_model.h"

namespace qs {

// Shows the store's messages in a table and turns keys, clicks and finds into signals. Records
// pass from the store through model_ and filter_ to the table, where delegate_ paints them with
// icons_. The poll timer makes the model take new rows, and its resets, inserts and order changes
// come back through the filter as shownRowsChanged. Row numbers handed out are first mapped back
// to the model's rows. frameShown_ links the focus events to paintEvent, and the remembered sort
// column and direction let a header click's own mark be undone.
MessageListView::MessageListView(const MessageStore& store, QWidget* parent)
    : QTableView(parent),
      model_(new MessageModel(store, this)),
      filter_(new MessageFilter(*model_, this)),
      delegate_(new MessageDelegate(icons_, this)) {
    SetControlId(this, kControlId, QStringLiteral("messageList"), QStringLiteral("Message list"));
    // Must come before the column sizes and the connections below: setModel creates the selection
    // model, and the header has no sections until a model gives it columns.
    setModel(filter_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = horizontalHeader();
    columns->setObjectName(QStringLiteral("messageListHeader"));
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(true);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UpdateMetrics();
    columns->resizeSection(MessageModel::FileColumn, 100);
    columns->resizeSection(MessageModel::ResultColumn, 100);
    columns->resizeSection(MessageModel::VerdictColumn, MinimumColumnWidth() * 2);
    setColumnHidden(MessageModel::VerdictColumn, true);

    connect(columns, &QHeaderView::sectionClicked, this, &MessageListView::OnSectionClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT selectionStateChanged(selectionModel()->hasSelection()); });
    // A reset clears the selection without the selection model saying so.
    connect(filter_, &QAbstractItemModel::modelReset, this,
            [this] { Q_EMIT selectionStateChanged(false); });
    const auto shownChanged = [this] { Q_EMIT shownRowsChanged(); };
    connect(filter_, &QAbstractItemModel::modelReset, this, shownChanged);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, shownChanged);
    connect(filter_, &QAbstractItemModel::rowsInserted, this, shownChanged);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, shownChanged);
    pollTimer_.setInterval(kPollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, model_, &MessageModel::Poll);
    setEnabled(false);
}

MessageListView::~MessageListView() = default;

int MessageListView::MinimumColumnWidth() const {
    return horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("RRRRRRRR"));
}

void MessageListView::FitColumns() {
    // Room for the vertical scroll bar is kept even while it is hidden, so that the columns
    // still fit once the rows of a run make it appear.
    const int scrollBar =
        verticalScrollBar()->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = std::max(0, viewport()->width() - scrollBar);
    // With 484 to share and a shortest width of 60, the first column gets 290 (290.4 cut off) and
    // the second 194, or 74 once the verdict column takes its 120.
    const int first = static_cast<int>(width * 0.6);
    const int least = MinimumColumnWidth();
    setUpdatesEnabled(false);
    horizontalHeader()->resizeSection(MessageModel::FileColumn, std::max(first, least));
    const int verdict = isColumnHidden(MessageModel::VerdictColumn) ? 0 : least * 2;
    // No column goes below the shortest width, so in a very narrow list the columns together can
    // be wider than the view.
    horizontalHeader()->resizeSection(MessageModel::ResultColumn,
                                      std::max(width - first - verdict, least));
    if (verdict > 0) {
        horizontalHeader()->resizeSection(MessageModel::VerdictColumn, verdict);
    }
    setUpdatesEnabled(true);
}

void MessageListView::ShowVerdictColumn(bool shown) {
    // Hidden differs from `shown` when the column is already as asked, for example hidden false
    // and shown true. Returning then also keeps widths the user has dragged, which FitColumns
    // would replace.
    if (isColumnHidden(MessageModel::VerdictColumn) != shown) {
        return;
    }
    setColumnHidden(MessageModel::VerdictColumn, !shown);
    FitColumns();
}

void MessageListView::EnableMessageList() {
    model_->Poll();
    // Asks the model, not the filter: a find that matches nothing must not disable a list that
    // holds messages.
    if (model_->rowCount() == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    if (filter_->rowCount() > 0) {
        // NoUpdate makes the first shown row current without selecting it.
        selectionModel()->setCurrentIndex(filter_->index(0, 0), QItemSelectionModel::NoUpdate);
    }
}

void MessageListView::SetTabHooks(std::function<void()> toFilter, std::function<void()> toTarget) {
    tabToFilter_ = std::move(toFilter);
    tabToTarget_ = std::move(toTarget);
}

void MessageListView::StartPolling() {
    // Takes what is there already instead of waiting for the first tick.
    model_->Poll();
    pollTimer_.start();
}

void MessageListView::StopPolling() {
    pollTimer_.stop();
    // Picks up the rows added since the latest tick.
    model_->Poll();
}

void MessageListView::ShowSortMark(int column, bool descending) {
    // Any column but ResultColumn is marked as FileColumn. The mark is kept in the members so that
    // OnSectionClicked can put it back.
    sortColumn_ = column == MessageModel::ResultColumn ? MessageModel::ResultColumn
                                                       : MessageModel::FileColumn;
    sortDescending_ = descending;
    sortMarkShown_ = true;
    model_->SetColumnTitles(QStringLiteral("File"), QStringLiteral("Event"));
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(sortColumn_,
                                         descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

std::vector<int> MessageListView::SelectedRows() const {
    std::vector<int> rows;
    // With a find showing model rows 3, 8 and 12, selecting the first and the last gives 3 and 12.
    // The ranges come in no fixed order and may name a row more than once; unique drops only equal
    // neighbours, so the sort must come first.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(filter_->mapToSource(filter_->index(row, 0)).row());
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void MessageListView::SetFind(const QString& text, MessageKind kind) {
    filter_->SetFind(text, kind);
    // Both signals are sent even when the filter had nothing to change, so a receiver must bear
    // repeats.
    Q_EMIT shownRowsChanged();
    Q_EMIT selectionStateChanged(selectionModel()->hasSelection());
}

bool MessageListView::FindActive() const {
    return filter_->Active();
}

int MessageListView::ShownRows() const {
    return filter_->rowCount();
}

void MessageListView::OnSectionClicked(int section) {
    // The verdict is no sort key.
    if (section == MessageModel::VerdictColumn) {
        // Before the first ShowSortMark no mark is visible, so there is none to put back.
        if (sortMarkShown_) {
            horizontalHeader()->setSortIndicator(
                sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        return;
    }
    // The header flips its own mark on a click; the mark follows the sort instead.
    if (sortMarkShown_) {
        horizontalHeader()->setSortIndicator(
            sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    Q_EMIT columnClicked(section);
}

bool MessageListView::event(QEvent* event) {
    // Tab must be caught here, because QWidget::event uses it to move the focus before
    // keyPressEvent would see it.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift.
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        const bool forward = key->key() == Qt::Key_Tab && !back;
        const std::function<void()>& hook = back ? tabToTarget_ : tabToFilter_;
        if (plain && (back || forward) && hook) {
            hook();
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void MessageListView::keyPressEvent(QKeyEvent* event) {
    // Checked before the base class, whose type-ahead search would take the character. Shift is
    // allowed, since some keyboards need it to type a slash.
    if (event->key() == Qt::Key_Slash &&
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
        event->accept();
        Q_EMIT findRequested();
        return;
    }
    QTableView::keyPressEvent(event);
    // The base class may leave these keys ignored, and an ignored key goes on to the parent
    // widget; accepting comes after the base call to have the last word.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            break;
        default:
            break;
    }
}

void MessageListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        UpdateMetrics();
    }
}

void MessageListView::UpdateMetrics() {
    // The rows have a fixed height that does not come from their content, so it must be set anew
    // when the font or style changes.
    const int height = MessageDelegate::RowHeight(this);
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setMinimumSectionSize(MinimumColumnWidth());
    setIconSize(QSize(MessageDelegate::IconSize(this), MessageDelegate::IconSize(this)));
}

void MessageListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    frameShown_ = true;
    viewport()->update();
}

void MessageListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    // Another window taking over (a dialog, another program) leaves the frame where the
    // focus will come back to; a move within the window takes it away.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        frameShown_ = false;
    }
    viewport()->update();
}

void MessageListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The table's own double-click handling (editing, activation) never runs.
    event->accept();
    // The event and indexAt both use the viewport's coordinates; space below the last row gives an
    // invalid index.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        Q_EMIT filePropertiesRequested(filter_->mapToSource(index).row());
    }
}

void MessageListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The frame spans the row, not only the cell that became current.
    UpdateRow(previous.row());
    UpdateRow(current.row());
}

void MessageListView::UpdateRow(int row) {
    // An invalid index has row -1, as `previous` does when no cell was current before.
    if (row < 0) {
        return;
    }
    const QRect first = visualRect(filter_->index(row, MessageModel::FileColumn));
    const QRect last = visualRect(filter_->index(row, MessageModel::ResultColumn));
    viewport()->update(first.united(last));
}

void MessageListView::paintEvent(QPaintEvent* event) {
    // The cells are painted first, since their fill would cover the frame.
    QTableView::paintEvent(event);
    const QModelIndex current = currentIndex();
    // Goes by frameShown_ rather than hasFocus(), so the frame survives a switch to another
    // window.
    if (!frameShown_ || !current.isValid()) {
        return;
    }
    const QRect row =
        visualRect(filter_->index(current.row(), MessageModel::FileColumn))
            .united(visualRect(filter_->index(current.row(), MessageModel::ResultColumn)));
    if (row.isEmpty() || !row.intersects(event->rect())) {
        return;
    }
    QPainter painter(viewport());
    DrawFocusFrame(painter, row, selectionModel()->isRowSelected(current.row(), QModelIndex()));
}

void MessageListView::DrawFocusFrame(QPainter& painter, const QRect& row, bool selected) {
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    if (selected) {
        // The style's frame is drawn in a shade of the highlight, which it nearly matches
        // on a selected row: a dotted line in the selected text's colour stands out there.
        QPen pen(palette().color(group, QPalette::HighlightedText));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height:
        // in a row 200 wide this draws from 1 to 198, one pixel inside on each side.
        painter.drawRect(row.adjusted(1, 1, -2, -2));
        return;
    }
    // An outline in the list's own colour sets the frame off from the fill, then the
    // style's focus frame over it.
    painter.setPen(palette().color(group, QPalette::Base));
    // In a row 200 wide this runs from 0 to 199, on the row's outermost pixels.
    painter.drawRect(row.adjusted(0, 0, -1, -1));
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = row;
    // Some styles draw no focus rectangle without State_KeyboardFocusChange, which would leave the
    // frame out after a mouse click.
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    frame.backgroundColor = palette().color(group, selected ? QPalette::Highlight : QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

}  // namespace qs
