// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Drives the toolbar and the status bar for real on the offscreen platform: the twelve
// entries with their pictures, states and command numbers, the Filter area, and the
// status bar's parts after resizes.
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "gui/common/control_id.h"
#include "gui/frame/command_table.h"
#include "gui/frame/path_box.h"
#include "gui/frame/status_bar.h"
#include "gui/frame/toolbar.h"

namespace qs::test {

// Checks the toolbar and the status bar as built, through Qt's own actions, labels and simulated
// clicks. The toolbar tests compare entries with a table of expected numbers and states, press the
// buttons and compare the emitted commands, and change states by command number. The status bar
// tests resize a real window and measure where the parts end, then see how a passing message and
// the state text share one part. Tests that depend on clicks or layout put the bar into a main
// window, which takes ownership of it, and wait until that window is exposed.
class ToolBarTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void entries_data();
    void entries();
    void buttonsEmitTheirCommands();
    void setButtonState();
    void filterArea();
    void statusBarPartsKeepTheirProportions_data();
    void statusBarPartsKeepTheirProportions();
    void menuHelpTextsFitTheStatePart();
};

void ToolBarTest::entries_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("command");  // 0: the separator
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("tip");

    // `index` is not stored here: it comes from the row's place in the table, so the rows must
    // stay in toolbar order, with the separator counted.
    struct Row {
        int command;
        bool checkable, enabled, checked;
        const char* tip;
    };
    const Row rows[] = {
        {121, false, true, false, "Start Comparing"},
        {0, false, false, false, ""},
        {40017, true, true, true, "Compare Files In Subdirectories"},
        {40002, false, true, false, "Program Settings"},
        {40015, false, false, false, "Last Comparison Summary"},
        {102, false, false, false, "Save The Message List"},
        {40016, false, false, false, "Clear The Message List"},
        {122, false, false, false, "File Properties"},
        {135, false, true, false, "Fit Columns To List Window"},
        {112, true, true, false, "Stay On Top"},
        {304, false, true, false, "Help for Quillstead"},
        {253, false, true, false, "Help on individual controls"},
    };
    int index = 0;
    for (const Row& row : rows) {
        // Names the row by place and number, such as "2: 40017", which keeps the names distinct.
        QTest::addRow("%d: %d", index, row.command)
            << index << row.command << row.checkable << row.enabled << row.checked
            << QString::fromLatin1(row.tip);
        ++index;
    }
}

void ToolBarTest::entries() {
    QFETCH(int, index);
    QFETCH(int, command);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(QString, tip);
    ToolBar toolbar;
    const QList<QAction*> actions = toolbar.actions();
    // Also guards the lookup below: a failed comparison leaves the test before a wrong index is
    // used.
    QCOMPARE(actions.size(), 13);  // the twelve entries and the Filter area
    QAction* action = actions[index];
    if (command == 0) {
        QVERIFY(action->isSeparator());
        // A separator has no command, picture or button, so the other columns of its row are not
        // looked at.
        return;
    }
    QCOMPARE(action->data().toInt(), command);
    // The lookup by number must give the very same action that stands at this place.
    QCOMPARE(toolbar.Action(command), action);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->isChecked(), checked);
    QCOMPARE(action->toolTip(), tip);
    QVERIFY(!action->icon().pixmap(QSize(16, 16)).isNull());
    QWidget* button = toolbar.widgetForAction(action);
    QCOMPARE(ControlIdOf(button), command);
    QVERIFY(!button->accessibleName().isEmpty());
    // Without focus, pressing a button leaves the keyboard where it was.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
}

void ToolBarTest::buttonsEmitTheirCommands() {
    QMainWindow window;
    auto* toolbar = new ToolBar;
    window.addToolBar(toolbar);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(toolbar, &ToolBar::command);

    QList<int> pressed;
    for (QAction* action : toolbar->actions()) {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        // The separator and the Filter area have no tool button and are passed over.
        if (button == nullptr) {
            continue;
        }
        // Disabled buttons are clicked too; they must emit nothing, so just the enabled ones are
        // noted as pressed.
        QTest::mouseClick(button, Qt::LeftButton);
        if (action->isEnabled()) {
            pressed.append(action->data().toInt());
        }
    }
    QList<int> emitted;
    for (const QList<QVariant>& arguments : spy) {
        emitted.append(arguments.at(0).toInt());
    }
    // Checked against fixed numbers as well as against `pressed`; otherwise a button that is
    // wrongly disabled would be missing from both lists and go unnoticed.
    QCOMPARE(emitted, (QList<int>{121, 40017, 40002, 135, 112, 304, 253}));
    QCOMPARE(emitted, pressed);
    // A check button turns over when pressed, as the user sees it.
    QVERIFY(!toolbar->Action(40017)->isChecked());
    QVERIFY(toolbar->Action(112)->isChecked());
}

void ToolBarTest::setButtonState() {
    ToolBar toolbar;
    toolbar.SetButtonState(toolbar_command::Summary, true);
    QVERIFY(toolbar.Action(40015)->isEnabled());
    // The third argument asks for a check mark, which must have no visible effect on an entry that
    // cannot be checked.
    toolbar.SetButtonState(toolbar_command::Summary, false, true);
    QVERIFY(!toolbar.Action(40015)->isEnabled());
    QVERIFY(!toolbar.Action(40015)->isChecked());  // not a check button

    toolbar.SetButtonState(toolbar_command::StayOnTop, true, true);
    QVERIFY(toolbar.Action(112)->isChecked());
    // Changes the check mark alone; the entry stays enabled.
    toolbar.SetButtonChecked(toolbar_command::Subdirectories, false);
    QVERIFY(!toolbar.Action(40017)->isChecked());
    QVERIFY(toolbar.Action(40017)->isEnabled());
    toolbar.SetButtonState(toolbar_command::Compare, false);
    QVERIFY(!toolbar.Action(121)->isEnabled());

    // Numbers the toolbar does not have change nothing.
    toolbar.SetButtonState(0, false);
    toolbar.SetButtonState(9999, false);
    QVERIFY(toolbar.Action(9999) == nullptr);
    // Zero stands for the separator in the table above, but it cannot be looked up as a command.
    QVERIFY(toolbar.Action(0) == nullptr);
}

void ToolBarTest::filterArea() {
    QMainWindow window;
    auto* toolbar = new ToolBar;
    window.addToolBar(toolbar);
    window.resize(900, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QLabel* label = toolbar->FilterLabel();
    PathBoxWidget* box = toolbar->FilterBox();
    QCOMPARE(label->text(), QStringLiteral("Filter: "));
    QCOMPARE(ControlIdOf(label), 2300);
    QCOMPARE(ControlIdOf(box), 2200);
    QVERIFY(box->isEditable());
    // The width follows the label's font: if the text measures 40 pixels, the box must be 160
    // wide.
    QCOMPARE(box->width(), 4 * label->fontMetrics().horizontalAdvance(QStringLiteral("Filter: ")));
    // At the right of the buttons, label first, on the toolbar's middle line.
    const QWidget* lastButton = toolbar->widgetForAction(toolbar->Action(253));
    // Positions are mapped to the toolbar because a widget's own geometry is relative to its
    // direct parent, which may be a container inside the toolbar.
    const QPoint labelAt = label->mapTo(toolbar, QPoint(0, 0));
    const QPoint boxAt = box->mapTo(toolbar, QPoint(0, 0));
    // QRect::right() is the last pixel inside the button, one less than its left edge plus its
    // width, so a label that touches the button passes.
    QVERIFY(labelAt.x() >= lastButton->geometry().right());
    QVERIFY(boxAt.x() >= labelAt.x() + label->width() - 1);
    // Compares middle lines, with two pixels allowed for the rounding of the halves.
    QVERIFY(qAbs(boxAt.y() + box->height() / 2 - toolbar->height() / 2) <= 2);
    // Giving the toolbar the focus must put the cursor in the Filter box.
    QCOMPARE(toolbar->focusProxy(), box);
}

void ToolBarTest::statusBarPartsKeepTheirProportions_data() {
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("grow") << QList<int>{400, 640, 1001};
    // Widths that do not divide evenly test the rounding: 533 gives 199 and 399, and 321 gives 120
    // and 240.
    QTest::newRow("shrink") << QList<int>{1200, 533, 321};
}

void ToolBarTest::statusBarPartsKeepTheirProportions() {
    QFETCH(QList<int>, widths);
    QMainWindow window;
    auto* bar = new StatusBar;
    window.setStatusBar(bar);
    window.setCentralWidget(new QWidget);
    bar->SetPartText(StatusPart::State, "Ready");
    bar->SetPartText(StatusPart::Count, "12 Messages");
    bar->SetPartText(StatusPart::Sort, "Sort: Event Time, and a long text that must not push");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->PartText(StatusPart::State), QStringLiteral("Ready"));
    QCOMPARE(ControlIdOf(bar), 2400);

    for (int width : widths) {
        window.resize(width, 200);
        // The resize reaches the bar through the event loop; the short wait after it lets the
        // layout settle before the edges are measured.
        QTRY_COMPARE(bar->width(), width);
        QTest::qWait(1);
        const auto rightEdge = [bar](StatusPart part) {
            const QLabel* label = bar->Part(part);
            return label->mapTo(bar, QPoint(label->width(), 0)).x();
        };
        // The edges must follow from the current width at each step, whatever the earlier sizes
        // were: 640 gives 240 and 480, 1001 gives 375 and 750.
        QCOMPARE(rightEdge(StatusPart::State), width * 3 / 8);
        QCOMPARE(rightEdge(StatusPart::Count), width * 3 / 4);
        QVERIFY(rightEdge(StatusPart::Sort) <= width);
        QVERIFY(rightEdge(StatusPart::Sort) > width * 3 / 4);
    }

    // A passing message takes the state part while it lasts and hides no part.
    bar->showMessage(QStringLiteral("Start Comparing"));
    QCOMPARE(bar->PartText(StatusPart::State), QStringLiteral("Start Comparing"));
    bar->SetPartText(StatusPart::State, "Comparing ...");
    // A text set during the message is kept back and appears once the message is cleared.
    QCOMPARE(bar->PartText(StatusPart::State), QStringLiteral("Start Comparing"));
    // A plain QStatusBar hides its normal widgets while a temporary message shows; this bar must
    // not.
    QVERIFY(bar->Part(StatusPart::Count)->isVisible());
    bar->clearMessage();
    QCOMPARE(bar->PartText(StatusPart::State), QStringLiteral("Comparing ..."));
}

// At the window's default width, every menu item's help shows whole; once it has gone, the
// parts have their proportions again.
void ToolBarTest::menuHelpTextsFitTheStatePart() {
    QMainWindow window;
    auto* bar = new StatusBar;
    window.setStatusBar(bar);
    window.setCentralWidget(new QWidget);
    window.resize(480, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* state = bar->Part(StatusPart::State);
    for (const CommandInfo& info : CommandTable::All()) {
        const QString help = CommandTable::HelpText(info.number);
        // An empty text would clear the message instead of showing one, so commands without help
        // are left out.
        if (help.isEmpty()) {
            continue;
        }
        bar->showMessage(help);
        QCOMPARE(state->text(), help);
        // The text has the label's contents less the indent, which is taken off on both sides.
        const int room = state->contentsRect().width() - 2 * state->indent();
        QVERIFY2(state->fontMetrics().horizontalAdvance(help) <= room,
                 qPrintable(QStringLiteral("%1 in %2").arg(help).arg(room)));
    }
    bar->clearMessage();
    // A bar 480 wide must have this edge back at 180.
    QCOMPARE(state->mapTo(bar, QPoint(state->width(), 0)).x(), bar->width() * 3 / 8);
}

}  // namespace qs::test

// Supplies main() and the application object; the moc file below belongs to the test class
// declared in this source file.
QTEST_MAIN(qs::test::ToolBarTest)
#include "toolbar_test.moc"
