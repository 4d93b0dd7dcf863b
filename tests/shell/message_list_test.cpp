// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Drives the message list on real widgets offscreen: rows that another thread adds arrive
// in batches, a new run resets the model, a sort's swapped order, column sizing, enabling,
// the selection, double-click, column-click and Tab signals, the focus frame, the icon
// cache and text that is not valid UTF-8.
#include <atomic>
#include <thread>

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>

#include "engine/message_record.h"
#include "gui/common/control_id.h"
#include "gui/list/file_icons.h"
#include "gui/list/message_delegate.h"
#include "gui/list/message_model.h"
#include "message_list_fixture.h"

namespace qs::test {

namespace {

// Fits the list so that its client area is exactly `width` by `height` pixels.
void SetClientSize(MessageListView& list, int width, int height) {
    // A scroll bar that came and went with the number of rows would take its space from the client
    // area and make the size inexact.
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // frameWidth() is the width of one side, hence the factor of two. With a frame of 1, a client
    // area of 500 by 200 needs a widget 502 wide and 202 plus the header high. The header's size
    // hint is used because the list may not have been shown and laid out yet.
    const int frame = 2 * list.frameWidth();
    list.resize(width + frame, height + frame + list.horizontalHeader()->sizeHint().height());
}

// The point is in the viewport's coordinates, so mouse events that use it must be sent to
// list.viewport(), not to the list itself.
QPoint RowCentre(MessageListView& list, int row, int column = 0) {
    return list.visualRect(list.model()->index(row, column)).center();
}

}  // namespace

// QtTest runs the private slots in the order they are declared, and a slot whose name ends in
// _data fills the table of rows for the slot of the same name. Each test builds its own store
// before the view made on it, so the store is destroyed last and no state passes from one test to
// the next.
class MessageListTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void rowsArriveInBatchesWhileAnotherThreadAdds();
    void newEpochResetsTheModel();
    void swappedOrderKeepsSelectionByPosition();
    void fitColumns_data();
    void fitColumns();
    void dragStopsAtTheShortestColumnWidth();
    void enableMessageList_data();
    void enableMessageList();
    void selectionAndDoubleClickSignals();
    void tabHooks_data();
    void tabHooks();
    void focusFrameFollowsTheFocus();
    void focusFrameStandsOutOnASelectedRow();
    void enterAndEscapeStayInTheList_data();
    void enterAndEscapeStayInTheList();
    void columnClickLeavesTheSortMarkToTheOwner();
    void iconCacheLooksUpEachTypeOnce();
    void namesAreShownInTheirVisibleFormAndKeptInTheRecord_data();
    void namesAreShownInTheirVisibleFormAndKeptInTheRecord();
    void longTextIsCutInsideItsColumn();
    void verdictColumnIsShownOnlyWhenAsked();
};

// A run judged against a baseline shows each message's verdict in a column of its own,
// which a run without one does not show; the verdict is no sort key.
void MessageListTest::verdictColumnIsShownOnlyWhenAsked() {
    MessageStore store;
    MessageListView list(store);
    list.resize(600, 300);
    list.show();
    const int row = static_cast<int>(store.Count());
    // Calls StoreInsert directly because AddRow has no parameter for a verdict. The row added
    // after it with AddRow leaves the verdict at its default, which must show as empty text.
    QVERIFY(store.StoreInsert(row, "/t/a", " Contents Different (Target Changed Since Baseline)",
                              row + 1, 0, 0x400, nullptr, nullptr, {},
                              BaselineVerdict::TargetChanged) >= 0);
    AddRow(store, "/t/b", " Size Different");
    list.EnableMessageList();
    MessageModel& model = list.Model();
    QVERIFY(list.isColumnHidden(MessageModel::VerdictColumn));
    // The model answers for the verdict column even while the view hides it; showing and hiding is
    // the view's business alone.
    QCOMPARE(model.data(model.index(0, MessageModel::VerdictColumn), Qt::DisplayRole).toString(),
             QStringLiteral("Target Changed"));
    QCOMPARE(model.data(model.index(1, MessageModel::VerdictColumn), Qt::DisplayRole).toString(),
             QString());
    QCOMPARE(
        model.headerData(MessageModel::VerdictColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("Baseline"));

    list.ShowVerdictColumn(true);
    QVERIFY(!list.isColumnHidden(MessageModel::VerdictColumn));
    QCOMPARE(list.columnWidth(MessageModel::VerdictColumn), list.MinimumColumnWidth() * 2);
    QSignalSpy clicks(&list, &MessageListView::columnClicked);
    // Emits the header's own signal, so the check does not depend on where the column lies or
    // whether it has room on screen. The view must drop the click instead of passing it on as
    // columnClicked.
    Q_EMIT list.horizontalHeader()->sectionClicked(MessageModel::VerdictColumn);
    QCOMPARE(clicks.count(), 0);
    list.ShowVerdictColumn(false);
    QVERIFY(list.isColumnHidden(MessageModel::VerdictColumn));
}

void MessageListTest::rowsArriveInBatchesWhileAnotherThreadAdds() {
    MessageStore store;
    MessageListView list(store);
    list.resize(600, 300);
    list.show();
    MessageModel& model = list.Model();

    // Every announcement must continue exactly where the last one ended.
    int announced = 0;
    int batches = 0;
    bool contiguous = true;
    bool recordsThere = true;
    // With the list as context the lambda runs on the GUI thread, so plain variables will do for
    // the counters. If a first batch covers rows 0 to 99, `announced` becomes 100 and the next
    // batch must begin at 100: a gap or an overlap clears `contiguous` for good.
    connect(&model, &QAbstractItemModel::rowsInserted, &list,
            [&](const QModelIndex&, int first, int last) {
                contiguous = contiguous && first == announced && last >= first;
                // The last row of a batch is the one most likely to be announced too early, so its
                // record must be readable at once, while the other thread is still adding.
                recordsThere = recordsThere && model.RecordAt(last) != nullptr;
                announced = last + 1;
                ++batches;
            });
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    constexpr int kRows = 20000;
    std::atomic<bool> done{false};
    list.StartPolling();
    std::thread adder([&] {
        for (int i = 0; i < kRows; ++i) {
            AddRow(store, "/t/dir/file" + std::to_string(i) + ".txt", " Size Different");
            // The 20 pauses, at i = 0, 1000 and so on up to 19000, stretch the adding over at
            // least 400 ms. Without them the thread could finish before the list had polled more
            // than once.
            if (i % 1000 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        done = true;
    });
    // The waiting macro keeps the event loop running, so that polling goes on while the thread
    // adds. Joining straight away would block the GUI thread, and no rows would arrive until the
    // end.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
    adder.join();
    // No event loop runs between here and the row count below, so rows added since the last poll
    // must be in the model by the time StopPolling returns.
    list.StopPolling();

    QCOMPARE(model.rowCount(), kRows);
    QCOMPARE(announced, kRows);
    QVERIFY(contiguous);
    QVERIFY(recordsThere);
    // A single batch would mean that nothing showed until the run was over, and 20000 batches
    // would mean one announcement a row. Fewer than 200 batches for 20000 rows is more than 100
    // rows a batch on average.
    QVERIFY2(batches >= 2 && batches < 200, qPrintable(QString::number(batches)));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(model.data(model.index(kRows - 1, 0), Qt::DisplayRole).toString(),
             QStringLiteral("/t/dir/file19999.txt"));
    QVERIFY(!list.Polling());
}

void MessageListTest::newEpochResetsTheModel() {
    MessageStore store;
    MessageListView list(store);
    for (int i = 0; i < 5; ++i) {
        AddRow(store, "/old/" + std::to_string(i), " Target File Not Found");
    }
    list.EnableMessageList();
    list.selectRow(2);
    MessageModel& model = list.Model();
    QCOMPARE(model.rowCount(), 5);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    // Made after selectRow(2), so the only signal it can count is the one for the selection that
    // the reset takes away.
    QSignalSpy selection(&list, &MessageListView::selectionStateChanged);
    // The store now belongs to a new run, while the model still counts the five rows of the old
    // one. The model has not been told, and polling was never started here, so nothing changes
    // until Poll is called below.
    store.ResetMessageStore();
    AddRow(store, "/new/a", " Size Different");
    AddRow(store, "/new/b", " Size Different");
    // Until the model polls, the old rows show nothing rather than the new run's records.
    QCOMPARE(model.RecordAt(0), nullptr);
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());

    model.Poll();
    QCOMPARE(resets.count(), 1);
    // Both new rows come in as part of the reset. Announcing them as inserted too would make the
    // views count them twice.
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.RecordAt(1)->path, std::string("/new/b"));
    QVERIFY(list.SelectedRows().empty());
    // Losing the selection to a reset must still be reported, once and with false, so that
    // whatever depends on a selection can follow.
    QCOMPARE(selection.count(), 1);
    QCOMPARE(selection.at(0).at(0).toBool(), false);

    model.Poll();  // nothing new: nothing announced
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
}

void MessageListTest::swappedOrderKeepsSelectionByPosition() {
    MessageStore store;
    MessageListView list(store);
    for (const char* path : {"/t/a", "/t/b", "/t/c"}) {
        AddRow(store, path, " Size Different");
    }
    list.EnableMessageList();
    list.selectRow(0);
    MessageModel& model = list.Model();

    std::vector<const MessageRecord*> order;
    StoreView view;
    // OrderCopy hands out the record pointers together with a view of the store, and ApplyOrder
    // takes that same view back with the new order. Here a, b, c becomes c, b, a.
    QVERIFY(store.OrderCopy(order, view));
    std::reverse(order.begin(), order.end());
    QVERIFY(store.ApplyOrder(order, view));
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The store does not tell the model about the swap, so the caller must. The model answers with
    // a layout change rather than a reset, which would have cleared the selection.
    model.OrderChanged();

    QCOMPARE(layout.count(), 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("/t/c"));
    QCOMPARE(model.RecordAt(2)->path, std::string("/t/a"));
    // Row 0 stays selected although it now shows /t/c instead of /t/a: the selection belongs to
    // the position, not to the message.
    QCOMPARE(list.SelectedRows(), std::vector<int>{0});
}

void MessageListTest::fitColumns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fits");
    QTest::newRow("501 pixels") << 501 << true;
    QTest::newRow("1000 pixels") << 1000 << true;
    QTest::newRow("333 pixels") << 333 << true;
    // Narrower than two shortest columns: neither goes below that width.
    QTest::newRow("40 pixels") << 40 << false;
}

void MessageListTest::fitColumns() {
    QFETCH(int, width);
    QFETCH(bool, fits);
    MessageStore store;
    MessageListView list(store);
    SetClientSize(list, width, 200);
    list.show();
    // Confirms SetClientSize first, since the expected widths below are worked out from this exact
    // width.
    QCOMPARE(list.viewport()->width(), width);
    list.FitColumns();
    const int least = list.MinimumColumnWidth();
    // The shortest width is that of eight capital R's in the header's font, so it follows the font
    // and is not a fixed number of pixels.
    QCOMPARE(least,
             list.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("RRRRRRRR")));
    // The columns share the width the rows get once the vertical scroll bar shows: 0.6 of
    // it, truncated, and the rest.
    const int room = width - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For 501 pixels and a scroll bar of 15, room is 486, 0.6 of it is 291.6 and the first column
    // gets 291. The second gets the remaining 195; truncating 0.4 of 486 on its own would give 194
    // and leave a pixel unused.
    const int first = static_cast<int>(room * 0.6);
    QCOMPARE(list.columnWidth(0), fits ? first : least);
    QCOMPARE(list.columnWidth(1), fits ? room - first : least);
}

void MessageListTest::dragStopsAtTheShortestColumnWidth() {
    MessageStore store;
    MessageListView list(store);
    SetClientSize(list, 500, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The store is empty, so EnableMessageList would leave the list disabled, and a disabled
    // widget gets no mouse events. The same holds in the column click test.
    list.setEnabled(true);
    list.FitColumns();
    QHeaderView* header = list.horizontalHeader();
    const int y = header->height() / 2;
    // The last pixel of the first section, where a press takes hold of the border for resizing
    // instead of clicking the column.
    const QPoint border(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, border);
    // Dragging to x = 5 asks for a column only a few pixels wide, far below the shortest width, so
    // it is the limit that decides the result.
    QTest::mouseMove(header->viewport(), QPoint(5, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    QCOMPARE(list.columnWidth(0), list.MinimumColumnWidth());
}

void MessageListTest::enableMessageList_data() {
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty store") << 0 << false;
    QTest::newRow("one message") << 1 << true;
    QTest::newRow("many messages") << 50 << true;
}

void MessageListTest::enableMessageList() {
    QFETCH(int, messages);
    QFETCH(bool, enabled);
    MessageStore store;
    MessageListView list(store);
    QVERIFY(!list.isEnabled());  // disabled and empty from the start
    for (int i = 0; i < messages; ++i) {
        AddRow(store, "/t/" + std::to_string(i), " Size Different");
    }
    // Nothing polls in this test, so EnableMessageList itself has to bring the waiting rows into
    // the model before it decides whether to enable the list.
    list.EnableMessageList();
    QCOMPARE(list.isEnabled(), enabled);
    QCOMPARE(list.Model().rowCount(), messages);
    if (enabled) {
        QCOMPARE(list.currentIndex().row(), 0);
        QVERIFY(list.SelectedRows().empty());  // focused, not selected
    }

    // A cleared store disables the list again.
    store.ResetMessageStore();
    list.EnableMessageList();
    QVERIFY(!list.isEnabled());
}

void MessageListTest::selectionAndDoubleClickSignals() {
    MessageStore store;
    for (int i = 0; i < 3; ++i) {
        AddRow(store, "/t/" + std::to_string(i) + ".txt", " Size Different");
    }
    MessageListView list(store);
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.EnableMessageList();
    QSignalSpy selection(&list, &MessageListView::selectionStateChanged);
    QSignalSpy properties(&list, &MessageListView::filePropertiesRequested);
    QWidget* area = list.viewport();

    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, RowCentre(list, 1));
    QCOMPARE(selection.count(), 1);
    // takeFirst also empties the spy, so the checks that follow see only later signals.
    QCOMPARE(selection.takeFirst().at(0).toBool(), true);
    // Shift extends the selection from row 1, the row clicked before. The click lands in the
    // second column to show that a click in either column selects the whole row.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, RowCentre(list, 2, 1));
    QCOMPARE(list.SelectedRows(), (std::vector<int>{1, 2}));
    // Reads the latest signal without fixing how many came, as extending a selection may be
    // reported in more than one step.
    QCOMPARE(selection.takeLast().at(0).toBool(), true);
    list.clearSelection();
    QCOMPARE(selection.takeLast().at(0).toBool(), false);

    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, RowCentre(list, 2, 1));
    QCOMPARE(properties.count(), 1);
    // The argument is the row, 2, although the double-click was made in column 1.
    QCOMPARE(properties.at(0).at(0).toInt(), 2);
    // Empty space below the last row opens nothing.
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(20, area->height() - 5));
    QCOMPARE(properties.count(), 1);

    QCOMPARE(ControlIdOf(&list), MessageListView::kControlId);
    QCOMPARE(list.accessibleName(), QStringLiteral("Message list"));
}

void MessageListTest::tabHooks_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focused");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << QStringLiteral("filter");
    // Going back can arrive as its own Backtab key or as Tab with Shift held, depending on the
    // platform. Both must lead to the Target box.
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                             << QStringLiteral("target");
    QTest::newRow("Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ShiftModifier)
                               << QStringLiteral("target");
}

void MessageListTest::tabHooks() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focused);
    MessageStore store;
    AddRow(store, "/t/a", " Size Different");
    AddRow(store, "/t/b", " Size Different");
    ListWindow window(store);
    window.window.show();
    // Keyboard focus is given only inside the active window, so waiting until the window is merely
    // exposed would not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window.window));
    window.list->EnableMessageList();
    window.list->setFocus(Qt::OtherFocusReason);
    QVERIFY(window.list->hasFocus());

    // A table view by default uses Tab to step through its own cells. The list has to pass the key
    // to its hooks instead, which ListWindow sets to focus one of its two line edits.
    QTest::keyClick(window.list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(window.list->currentIndex().row(), 0);  // Tab moved no row
}

void MessageListTest::focusFrameFollowsTheFocus() {
    MessageStore store;
    AddRow(store, "/t/a", " Size Different");
    ListWindow window(store);
    window.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.window));
    MessageListView& list = *window.list;
    list.EnableMessageList();
    QVERIFY(!list.FocusFrameShown());

    list.setFocus(Qt::MouseFocusReason);
    QVERIFY(list.FocusFrameShown());
    // Another window taking the focus leaves the frame where the focus will return.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!list.hasFocus());
    QVERIFY(list.FocusFrameShown());
    window.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.window));
    // The focus may come back a little after the window becomes active, hence the retrying check.
    QTRY_VERIFY(list.hasFocus());
    // Tabbing to the Filter box takes it away at once.
    QTest::keyClick(&list, Qt::Key_Tab);
    // No waiting here: the key is delivered and the focus moved within keyClick, and the frame
    // must be gone by then.
    QVERIFY(window.filter->hasFocus());
    QVERIFY(!list.FocusFrameShown());
}

// On a selected row the frame must differ plainly from the highlight it is drawn over.
void MessageListTest::focusFrameStandsOutOnASelectedRow() {
    MessageStore store;
    AddRow(store, "/t/a", " Size Different");
    AddRow(store, "/t/b", " Size Different");
    ListWindow window(store);
    window.window.resize(600, 300);
    window.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.window));
    MessageListView& list = *window.list;
    list.EnableMessageList();
    list.setFocus(Qt::TabFocusReason);
    list.selectRow(0);
    QVERIFY(list.FocusFrameShown());
    const QImage image = list.viewport()->grab().toImage();
    // The two visible cells joined give the whole row, since visualRect covers just one cell.
    const QRect row =
        list.visualRect(list.model()->index(0, MessageModel::FileColumn))
            .united(list.visualRect(list.model()->index(0, MessageModel::ResultColumn)));
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    const qreal ratio = image.devicePixelRatio();
    // The top edge of the row's right half, where no text is drawn.
    int samples = 0;
    int standingOut = 0;
    for (int x = row.center().x(); x < row.right() - 4; ++x) {
        // Widget coordinates are logical and the image is in device pixels, so the point is
        // scaled: at a ratio of 2, the point (300, 1) is read at (600, 2).
        const QColor pixel = image.pixelColor(QPoint(x, row.top() + 1) * ratio);
        // The sum of the differences in red, green and blue runs from 0 for the same colour to 765
        // between black and white. More than 150 counts as plainly different.
        const int distance = std::abs(pixel.red() - highlight.red()) +
                             std::abs(pixel.green() - highlight.green()) +
                             std::abs(pixel.blue() - highlight.blue());
        ++samples;
        standingOut += distance > 150 ? 1 : 0;
    }
    // Guards the next check, which would pass with no samples at all, as 0 * 4 >= 0 holds.
    QVERIFY(samples > 20);
    // A quarter is enough, so that a dotted or dashed frame passes too: of 100 samples, 25 must
    // stand out.
    QVERIFY2(standingOut * 4 >= samples,
             qPrintable(QStringLiteral("%1 of %2").arg(standingOut).arg(samples)));
}

void MessageListTest::enterAndEscapeStayInTheList_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void MessageListTest::enterAndEscapeStayInTheList() {
    QFETCH(int, key);
    MessageStore store;
    AddRow(store, "/t/a", " Size Different");
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new MessageListView(store);
    auto* compare = new QPushButton(QStringLiteral("Compare"));
    // A dialog clicks its default button for a Return or Enter that the focused widget leaves
    // unhandled, and closes on such an Escape. The list must therefore take all three keys itself.
    compare->setDefault(true);
    layout->addWidget(list);
    layout->addWidget(compare);
    QSignalSpy pressed(compare, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    list->EnableMessageList();
    list->setFocus(Qt::OtherFocusReason);

    QTest::keyClick(list, Qt::Key(key));
    // This catches Return and Enter reaching the button; the check after it catches Escape closing
    // the dialog.
    QCOMPARE(pressed.count(), 0);
    QVERIFY(dialog.isVisible());
}

void MessageListTest::columnClickLeavesTheSortMarkToTheOwner() {
    MessageStore store;
    MessageListView list(store);
    SetClientSize(list, 500, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setEnabled(true);
    list.FitColumns();
    QHeaderView* header = list.horizontalHeader();
    MessageModel& model = list.Model();
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("File"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Result"));

    list.ShowSortMark(1, false);
    // The second column's title depends on the sort mark: it reads Result before the mark is set
    // and Event once the mark is on that column.
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Event"));
    QVERIFY(header->isSortIndicatorShown());
    QSignalSpy clicks(&list, &MessageListView::columnClicked);
    for (int column : {0, 1}) {
        // Twenty pixels in from the section's left edge keeps the click off the borders, where it
        // would start a resize.
        const QPoint centre(header->sectionViewportPosition(column) + 20, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.takeFirst().at(0).toInt(), column);
        // A header that shows a sort mark moves it by itself when clicked. Clicking column 0 must
        // leave it on column 1, ascending, until the owner of the list calls ShowSortMark.
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }
    list.ShowSortMark(0, true);
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void MessageListTest::iconCacheLooksUpEachTypeOnce() {
    MessageStore store;
    const char* suffixes[] = {".txt", ".pdf", ".png", ".tar.gz", ""};
    for (int i = 0; i < 1000; ++i) {
        // None of these exists: the icon comes from the name alone.
        AddRow(store, "/no/such/place/f" + std::to_string(i) + suffixes[i % 5], " Size");
    }
    AddRow(store, "/no/such/place/folder.d/", " Target Folder Not Found", true);
    AddRow(store, "/no/such/place/.profile", " Size");

    MessageListView list(store);
    // Far taller than usual, so that each grab paints many rows and puts the cache to work from
    // the painting side as well.
    list.resize(600, 5000);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.EnableMessageList();
    FileIcons& icons = list.Icons();
    std::vector<int> index(store.Count());
    // Three passes over the same rows show that results are kept: looking up each of the four
    // suffixes afresh in every pass would count 12.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < store.Count(); ++i) {
            index[i] = icons.IconIndex(*store.At(i));
        }
        (void)list.grab();  // and every visible row painted
    }
    // One database lookup per suffix (txt, pdf, png, gz); names without one need none.
    QCOMPARE(icons.TypeLookups(), 4);
    QCOMPARE(index[0], index[5]);  // same type, same icon
    QCOMPARE(index[1000], 0);      // the folder
    QCOMPARE(index[4], 1);         // no suffix: the generic file icon
    QCOMPARE(index[1001], 1);      // a dot that begins the name is no suffix
    QVERIFY(!icons.Icon(index[0]).isNull());
    QVERIFY(!icons.Icon(0).isNull());
    QVERIFY(icons.Icon(-1).isNull());
    // IconCount() is the first index past the end. Like -1, it must give a null icon rather than
    // read outside the cache.
    QVERIFY(icons.Icon(icons.IconCount()).isNull());
}

void MessageListTest::namesAreShownInTheirVisibleFormAndKeptInTheRecord_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // A byte that is not UTF-8 is not U+FFFD, which a name may hold itself.
    QTest::newRow("Latin-1 byte") << QByteArray("/t/caf\xe9.txt")
                                  << QStringLiteral("/t/caf\\xe9.txt");
    QTest::newRow("U+FFFD itself")
        << QByteArray("/t/caf\xef\xbf\xbd.txt") << QStringLiteral("/t/caf\uFFFD.txt");
    QTest::newRow("lone continuation") << QByteArray("/t/\x80x") << QStringLiteral("/t/\\x80x");
    QTest::newRow("cut sequence at end")
        << QByteArray("/t/a\xe2\x82") << QStringLiteral("/t/a\\xe2\\x82");
    // The doubled backslashes are the expected text itself: the line end shows as the four
    // characters \x0a, followed by the letter b of the name.
    QTest::newRow("line end and escape")
        << QByteArray("/t/a\nb\x1b[1m") << QStringLiteral("/t/a\\x0ab\\x1b[1m");
    // The bytes c2 85 are valid UTF-8 for U+0085, yet that is a control character, so both bytes
    // are shown escaped.
    QTest::newRow("C1 control") << QByteArray("/t/a\xc2\x85") << QStringLiteral("/t/a\\xc2\\x85");
    QTest::newRow("valid UTF-8") << QByteArray("/t/caf\xc3\xa9") << QStringLiteral("/t/caf\u00e9");
}

void MessageListTest::namesAreShownInTheirVisibleFormAndKeptInTheRecord() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const std::string path = bytes.toStdString();
    MessageStore store;
    // Each path in the table begins with /t/, so substr(3) puts the bare name into the result text
    // as well. The second column is then checked against the same visible form, with mid(3)
    // dropping the same three characters.
    AddRow(store, path, " Size Different " + path.substr(3));
    MessageListView list(store);
    list.show();
    list.EnableMessageList();
    MessageModel& model = list.Model();
    const QString text = model.data(model.index(0, 0), Qt::DisplayRole).toString();
    QCOMPARE(text, shown);
    QVERIFY(model.data(model.index(0, 1), Qt::DisplayRole).toString().endsWith(shown.mid(3)));
    // Only what is displayed is escaped. The record must keep the raw bytes, as the escaped text
    // no longer names the same file.
    QCOMPARE(model.RecordAt(0)->path, path);
    (void)list.grab();  // painting does not touch the record either
    QCOMPARE(store.At(0)->path, path);
}

void MessageListTest::longTextIsCutInsideItsColumn() {
    MessageStore store;
    // Much wider than either column of a 500 pixel list, so both texts have to be cut.
    const std::string longText(400, 'W');
    AddRow(store, "/t/" + longText, " " + longText);
    MessageListView list(store);
    SetClientSize(list, 500, 100);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.FitColumns();
    list.EnableMessageList();
    const QImage image = list.viewport()->grab().toImage();
    const QColor base = list.palette().color(QPalette::Active, QPalette::Base);
    const QRect row = list.visualRect(list.model()->index(0, 0));
    // Tells whether any pixel from `left` up to but not including `right` differs from the
    // background. The row's first and last pixel lines are left out, so that something drawn along
    // its edges is not taken for text.
    const auto inkBetween = [&](int left, int right) {
        for (int x = left; x < right; ++x) {
            for (int y = row.top() + 1; y < row.bottom(); ++y) {
                if (image.pixelColor(x, y) != base) {
                    return true;
                }
            }
        }
        return false;
    };
    for (int column : {0, 1}) {
        const int end = list.columnViewportPosition(column) + list.columnWidth(column);
        const int gap = MessageDelegate::kTextGap;
        // The text must reach the last 30 pixels before the gap, or a column drawn empty would
        // pass the next check, which wants the gap itself blank. For a column ending at x = 300
        // with a gap of 4, ink is needed from 266 to 295 and forbidden from 296 to 299.
        QVERIFY2(inkBetween(end - gap - 30, end - gap), qPrintable(QString::number(column)));
        QVERIFY2(!inkBetween(end - gap, end), qPrintable(QString::number(column)));
    }
}

}  // namespace qs::test

// Supplies main, which creates the application object that widgets need before it runs the test
// slots.
QTEST_MAIN(qs::test::MessageListTest)
#include "message_list_test.moc"
