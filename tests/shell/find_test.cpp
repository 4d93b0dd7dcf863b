// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Find in the message list: which rows a text and a kind leave shown, that every row the list
// hands out is still the store's record (selection, double-click, a delete), that new rows
// and a new order keep the find, and in the main window "/" and Edit > Find with the count
// in the status bar.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/event_flags.h"
#include "engine/session.h"
#include "gui/common/control_id.h"
#include "gui/frame/command_table.h"
#include "gui/frame/main_dialog.h"
#include "gui/frame/path_box.h"
#include "gui/frame/status_bar.h"
#include "gui/list/find_bar.h"
#include "gui/list/message_filter.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"
#include "gui/main_window/main_window.h"
#include "gui/prompts/prompt_dialog.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"
#include "tests/shell/message_list_fixture.h"

// Checks the find against a list view alone over a hand-filled store, then inside a whole main
// window after a real comparison of a temporary tree. Expected values are mostly row numbers of
// the store: each shown row is mapped back through the filter, so the order in which a test adds
// its rows is part of what it expects. The window tests share a rig that must be built and then
// run before its list has messages to find. The kind is registered as a metatype so that the
// data-driven test can carry it in a table column.
Q_DECLARE_METATYPE(qs::MessageKind)

namespace qs::test {
namespace {

using Rows = std::vector<int>;

constexpr int kRunTimeoutMs = 20000;

// One message of every kind, each path telling what it is.
void FillEveryKind(MessageStore& store) {
    AddRow(store, "/t/Photos/a.jpg", " Contents Different", false, EF_CONTENTS);          // 0
    // Two flags on one row, so it must turn up both under Contents (rows 0 and 1) and under Size
    // (row 1 alone).
    AddRow(store, "/t/photos/b.jpg", " Size Different", false, EF_SIZE | EF_CONTENTS);    // 1
    AddRow(store, "/t/docs/c.txt", " Target File Not Found", false, EF_FILE_NOT_FOUND);   // 2
    AddRow(store, "/t/docs/sub", " Target Directory Not Found", true, EF_DIR_NOT_FOUND);  // 3
    AddRow(store, "/t/docs/d.txt", " Times Different", false,
           EF_MOD_TIME | EF_ACCESS_TIME);                                                    // 4
    AddRow(store, "/t/e.bin", " Attributes Different", false, EF_ATTRIBUTES);                // 5
    AddRow(store, "/t/locked", " System Error 13", false, EF_SYSTEM_ERROR | EF_SKIPPED);     // 6
    AddRow(store, "/t/new.txt", " Source File Not Found", false, EF_SOURCE_FILE_NOT_FOUND);  // 7
    // The escape ends at the dot, so the path holds the single byte 0xff, which is never valid in
    // UTF-8.
    AddRow(store, "/t/x\xff.jpg", " Creation Time Different", false, EF_CREATION_TIME);      // 8
    AddRow(store, "/t/read.me", " File Error", false, EF_FILE_ERROR);                        // 9
}

// The store rows behind the rows the list shows, in the order shown.
Rows ShownStoreRows(const MessageListView& list) {
    Rows rows;
    const auto& filter = list.Filter();
    for (int row = 0; row < filter.rowCount(); ++row) {
        // The filter's own row numbers count only what is shown. With rows 1, 3 and 5 left, shown
        // row 1 maps back to store row 3.
        rows.push_back(filter.mapToSource(filter.index(row, 0)).row());
    }
    return rows;
}

// Takes a shown row, not a store row. The point is in viewport coordinates, so a click there has
// to be sent to the list's viewport.
QPoint RowCentre(MessageListView& list, int shownRow) {
    return list.visualRect(list.model()->index(shownRow, 0)).center();
}

// A main window over a run with five messages: under keep/ a contents and a contents and
// size difference; two files and a folder not found.
struct WindowRig {
    WindowRig() : window(session) {
        tree.Build(
            "source/same.txt=same\n"
            "source/keep/changed.txt=before\n"
            "source/keep/longer.txt=ab\n"
            "source/only.txt=only here\n"
            "source/folder/inner.txt=x\n"
            "target/same.txt=same\n"
            "target/keep/changed.txt=BEFORE\n"
            "target/keep/longer.txt=abc\n");
        tree.MakeDir("start");
        session.settings.ConfirmExit = 0;
        ReportFlags& report = session.settings.report;
        // Starts from the default report flags, then turns off times and attributes. The files of
        // the two sides are written separately, so their times could differ and add messages to
        // the five the tests count on.
        report = ReportFlags{};
        report.CheckFileCreationTime = report.CheckFileAccessTime = report.CheckFileModTime = 0;
        report.CheckDirCreationTime = report.CheckDirAccessTime = report.CheckDirModTime = 0;
        report.CheckFileAttributes = report.CheckDirAttributes = 0;
        // The settings were written straight into the session, so the window is told to take them
        // over only once they are all set.
        window.ApplyLoadedSettings();
        window.Dialog().WriteBoxText(Box::Source, tree / "source");
        window.Dialog().WriteBoxText(Box::Target, tree / "target");
        window.Dialog().WriteBoxText(Box::Filter, "*.*");
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    bool Run() {
        // The spy exists before the comparison starts, so an end signalled during the call is
        // counted too. Waiting sees only later signals, which is why the count is looked at first.
        QSignalSpy finished(&window, &MainWindow::runFinished);
        window.Compare();
        return finished.count() > 0 || finished.wait(kRunTimeoutMs);
    }

    // Looks the bar up by type and object name; null if the window has no such child.
    FindBar* Find() const { return window.findChild<FindBar*>(QStringLiteral("findBar")); }
    QString Count() const { return window.Status().PartText(StatusPart::Count); }

    // Members are built in this order and destroyed in reverse: the session needs the tree's path,
    // the file system and the clock, and the window needs the session, so the window must stay
    // last.
    TempDir tree;
    RealFileSystem fs;
    RealClock clock;
    Session session{fs, clock, tree / "start"};
    MainWindow window;
};

}  // namespace

class FindTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // QTest pairs this slot by its suffix with the one of the same name and runs that test once
    // for each row added here.
    void aTextAndAKindLeaveTheirRowsShown_data();
    void aTextAndAKindLeaveTheirRowsShown();
    void selectionAndDoubleClickGiveTheStoresRows();
    void newRowsAndANewOrderKeepTheFind();
    void slashAndEditFindOpenTheBoxAndTheStatusBarCounts();
    void aCommandActsOnTheSelectedShownMessagesOnly();
};

void FindTest::aTextAndAKindLeaveTheirRowsShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<Rows>("shown");
    QTest::newRow("nothing set") << QString() << MessageKind::Any
                                 << Rows{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("a text, any case") << QStringLiteral("PHOTOS") << MessageKind::Any << Rows{0, 1};
    QTest::newRow("a text that no path holds")
        << QStringLiteral("zzz") << MessageKind::Any << Rows{};
    // Five of the messages contain this word but no path does, so the empty result shows that the
    // find looks at paths only.
    QTest::newRow("a text in the message only")
        << QStringLiteral("Different") << MessageKind::Any << Rows{};
    // The text typed is the five characters x, backslash, x, f, f: it has to match the path as
    // displayed, not its raw byte.
    QTest::newRow("a byte that is not UTF-8, as the list shows it")
        << QStringLiteral("x\\xff") << MessageKind::Any << Rows{8};
    QTest::newRow("missing: both sides' files and folders")
        << QString() << MessageKind::Missing << Rows{2, 3, 7};
    QTest::newRow("contents, also beside a size")
        << QString() << MessageKind::Contents << Rows{0, 1};
    QTest::newRow("size") << QString() << MessageKind::Size << Rows{1};
    QTest::newRow("attributes") << QString() << MessageKind::Attributes << Rows{5};
    // Row 4 carries the modification and access flags, row 8 the creation flag; one kind covers
    // all three.
    QTest::newRow("every time") << QString() << MessageKind::Times << Rows{4, 8};
    QTest::newRow("system and file errors") << QString() << MessageKind::Errors << Rows{6, 9};
    // Both conditions must hold: the text alone would leave 2, 3 and 4, the kind alone 2, 3 and 7.
    QTest::newRow("a text and a kind together")
        << QStringLiteral("docs") << MessageKind::Missing << Rows{2, 3};
}

void FindTest::aTextAndAKindLeaveTheirRowsShown() {
    QFETCH(QString, text);
    QFETCH(MessageKind, kind);
    QFETCH(Rows, shown);
    MessageStore store;
    FillEveryKind(store);
    MessageListView list(store);
    list.EnableMessageList();
    QSignalSpy changed(&list, &MessageListView::shownRowsChanged);
    list.SetFind(text, kind);
    QCOMPARE(ShownStoreRows(list), shown);
    QCOMPARE(list.ShownRows(), int(shown.size()));
    // A find counts as active by what was asked, not by its result, so a text that matches nothing
    // is active as well.
    QCOMPARE(list.FindActive(), !text.isEmpty() || kind != MessageKind::Any);
    QVERIFY(changed.count() > 0);
    // The rows show their own records' texts.
    for (int row = 0; row < list.ShownRows(); ++row) {
        // Two numberings meet here: the record is fetched by store row, the displayed text by
        // shown row. For the size case, shown row 0 is compared with record 1.
        const MessageRecord* record = list.Model().RecordAt(shown[std::size_t(row)]);
        QCOMPARE(list.model()->index(row, 0).data().toString(),
                 MessageModel::DisplayText(record->path));
    }
    // Taking the find away shows every row again.
    list.SetFind(QString(), MessageKind::Any);
    QCOMPARE(list.ShownRows(), 10);
}

void FindTest::selectionAndDoubleClickGiveTheStoresRows() {
    MessageStore store;
    for (int i = 0; i < 6; ++i) {
        // Odd numbers go under keep/, so the find for it must leave store rows 1, 3 and 5.
        AddRow(store, (i % 2 == 1 ? "/t/keep/" : "/t/drop/") + std::to_string(i) + ".txt",
               " Size Different");
    }
    MessageListView list(store);
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.EnableMessageList();
    list.SetFind(QStringLiteral("keep"), MessageKind::Any);
    QCOMPARE(ShownStoreRows(list), (Rows{1, 3, 5}));

    list.selectAll();
    QCOMPARE(list.SelectedRows(), (Rows{1, 3, 5}));
    QSignalSpy properties(&list, &MessageListView::filePropertiesRequested);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, 1));
    QCOMPARE(properties.count(), 1);
    // The signal carries the store row: the second row shown is record 3, not 1.
    QCOMPARE(properties.at(0).at(0).toInt(), 3);

    // A narrower find leaves the rows it hides unselected; a wider one selects none again.
    list.selectAll();
    QSignalSpy selection(&list, &MessageListView::selectionStateChanged);
    list.SetFind(QStringLiteral("keep/5"), MessageKind::Any);
    QCOMPARE(list.SelectedRows(), (Rows{5}));
    QVERIFY(selection.count() > 0);
    list.SetFind(QString(), MessageKind::Any);
    QCOMPARE(list.SelectedRows(), (Rows{5}));
    QCOMPARE(list.ShownRows(), 6);
}

void FindTest::newRowsAndANewOrderKeepTheFind() {
    MessageStore store;
    AddRow(store, "/t/a-keep.txt", " Size Different");
    AddRow(store, "/t/b.txt", " Size Different");
    MessageListView list(store);
    list.StartPolling();
    list.SetFind(QStringLiteral("keep"), MessageKind::Any);
    QCOMPARE(ShownStoreRows(list), (Rows{0}));
    // Rows a run adds are found as they come.
    AddRow(store, "/t/c.txt", " Size Different");
    AddRow(store, "/t/d-keep.txt", " Size Different");
    // No events are processed between the adds and this call, so no timer can bring the rows in
    // first; the model must hold all four once it returns.
    list.StopPolling();
    QCOMPARE(list.Model().rowCount(), 4);
    QCOMPARE(ShownStoreRows(list), (Rows{0, 3}));

    // A sort swaps in another order: the find shows the same records at their new rows.
    std::vector<const MessageRecord*> order;
    StoreView view;
    QVERIFY(store.OrderCopy(order, view));
    std::reverse(order.begin(), order.end());
    // The reversed pointers go back with the same view they were copied with; the records
    // themselves are not changed.
    QVERIFY(store.ApplyOrder(order, view));
    list.Model().OrderChanged();
    // Reversed, the store reads d-keep, c, b, a-keep, so the matches sit at 0 and 3 again. The
    // numbers alone would not show the change, hence the texts checked next.
    QCOMPARE(ShownStoreRows(list), (Rows{0, 3}));
    QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("/t/d-keep.txt"));
    QCOMPARE(list.model()->index(1, 0).data().toString(), QStringLiteral("/t/a-keep.txt"));

    // A new run's reset keeps the find for the rows that come.
    store.ResetMessageStore();
    AddRow(store, "/t/e.txt", " Size Different");
    list.Model().Poll();
    // The new path lacks the text, so nothing is shown although the store has a row.
    QCOMPARE(list.ShownRows(), 0);
    QVERIFY(list.FindActive());
}

void FindTest::slashAndEditFindOpenTheBoxAndTheStatusBarCounts() {
    WindowRig rig;
    QVERIFY(rig.Run());
    MessageListView& list = rig.window.List();
    QCOMPARE(list.Model().rowCount(), 5);
    const QString allCount = rig.Count();
    QCOMPARE(allCount, QStringLiteral("5 Messages"));
    FindBar* find = rig.Find();
    QVERIFY(find != nullptr);
    QVERIFY(!find->isVisible());

    // "/" typed in a path box is a character of the path.
    PathBoxWidget* source = rig.window.Dialog().BoxWidget(Box::Source);
    const std::string typed = rig.window.Dialog().ReadBoxText(Box::Source);
    source->setFocus();
    // The cursor goes to the end first, so that the slash is appended and the expected text is
    // exactly the old one plus "/".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Slash);
    QVERIFY(!find->isVisible());
    QCOMPARE(rig.window.Dialog().ReadBoxText(Box::Source), typed + "/");

    // In the list it opens the find box with the focus in its text.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Slash);
    QVERIFY(find->isVisible());
    QCOMPARE(QApplication::focusWidget(), find->TextBox());
    QTest::keyClicks(find->TextBox(), QStringLiteral("keep"));
    QCOMPARE(list.ShownRows(), 2);
    QCOMPARE(rig.Count(), QStringLiteral("2 of 5 Messages"));
    find->KindBox()->setCurrentIndex(find->KindBox()->findText(QStringLiteral("Size")));
    // Only longer.txt differs in size, 2 bytes against 3; both versions of changed.txt have 6.
    QCOMPARE(list.ShownRows(), 1);
    QCOMPARE(rig.Count(), QStringLiteral("1 of 5 Messages"));
    QVERIFY(list.model()->index(0, 0).data().toString().endsWith(QStringLiteral("longer.txt")));

    // Escape closes it: every row and the run's own count come back.
    QTest::keyClick(find->TextBox(), Qt::Key_Escape);
    QVERIFY(!find->isVisible());
    // Escape must end at the find bar and not close the window as well.
    QVERIFY(rig.window.isVisible());
    QCOMPARE(list.ShownRows(), 5);
    QCOMPARE(rig.Count(), allCount);

    // Edit > Find opens it again, empty.
    QVERIFY(rig.window.Command(kCmdFind));
    QVERIFY(find->isVisible());
    QVERIFY(find->Text().isEmpty());
    // An open bar with an empty find keeps the plain count, not "5 of 5".
    QCOMPARE(rig.Count(), allCount);
}

void FindTest::aCommandActsOnTheSelectedShownMessagesOnly() {
    WindowRig rig;
    QVERIFY(rig.Run());
    MessageListView& list = rig.window.List();
    QVERIFY(rig.window.Command(kCmdFind));
    QTest::keyClicks(rig.Find()->TextBox(), QStringLiteral("changed"));
    QCOMPARE(list.ShownRows(), 1);
    // Select All selects what is shown, and is then grayed.
    QVERIFY(rig.window.Command(kCmdSelectAll));
    QCOMPARE(list.SelectedRows().size(), std::size_t{1});
    QVERIFY(!IsCommandEnabled(kCmdSelectAll, rig.window.State()));

    QStringList questions;
    // The delete command does not return while its question is open, so the answer has to come
    // from a timer that fires inside the dialog's own event loop.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            auto* label = qobject_cast<QLabel*>(FindControl(dialog, MessageTextId));
            // A dialog without the message label is recorded by its title, so an unexpected window
            // also makes the final comparison fail.
            questions.append(label != nullptr ? label->text() : dialog->windowTitle());
            dialog->done(PromptNo);
        }
    });
    answer.start();
    QVERIFY(rig.window.Command(kCmdDeleteTarget));
    answer.stop();
    const std::string changed = rig.tree / "target/keep/changed.txt";
    // The whole list is compared: exactly one question, for the one shown message, and none for
    // the four the find hides.
    QCOMPARE(questions, QStringList{QString::fromStdString("Permanently delete " + changed +
                                                           "?\nIt cannot be restored.")});
}

}  // namespace qs::test

QTEST_MAIN(qs::test::FindTest)
#include "find_test.moc"
