// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The command table, the menus built from it and the accelerator keys, on real widgets.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

#include "engine/event_flags.h"
#include "gui/common/control_id.h"
#include "gui/frame/command_table.h"
#include "gui/frame/main_menu.h"
#include "tests/shell/menu_answerer.h"

// Checks the command rules first as plain functions, then through the menus and keys that use
// them. Tests that run commands build their own CommandTable, register handlers that append a
// command number to a list, and compare that list after a dispatch, a triggered item or a key
// press. A state provider gives the table the current CommandState; popups ask for it again on
// aboutToShow, and keys follow it when pressed. The _data functions fill rows that the test of the
// same name fetches, which is why CommandState is declared as a metatype here.
Q_DECLARE_METATYPE(qs::CommandState)

namespace qs::test {

namespace {

using Numbers = QList<int>;

// Flattens one level of a menu into a list that a single comparison can check for wording and
// order. A separator becomes "-" and a submenu shows as its title, so an index in this list is
// also the position that SubMenu() takes.
QStringList Texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// The position counts separators too. An item without a submenu gives null, and the callers use
// the result without a check, so a moved entry must be followed by new positions in the tests.
QMenu* SubMenu(const QMenu* menu, int position) {
    return menu->actions().at(position)->menu();
}

// The commands whose enabling depends on the state, in a fixed order.
const Numbers kVariable = {kCmdCompare,       kCmdSummary,           kCmdSaveList,
                           kCmdClearList,     kCmdFileProperties,    kCmdCopySourceToTarget,
                           kCmdSelectAll,     kCmdExploreSourceFile, kCmdExploreTargetFile,
                           kCmdStopComparison};

// The result follows the order of kVariable, not the order in which a test names the commands.
// QCOMPARE on lists is sensitive to order, so the expected lists in enabling_data() have to keep
// that same order.
Numbers EnabledOf(const CommandState& state) {
    Numbers enabled;
    for (int number : kVariable) {
        if (IsCommandEnabled(number, state)) {
            enabled.append(number);
        }
    }
    return enabled;
}

// The defaults describe an idle program with no event flags and no summary, so a row spells out
// just what differs. State(3, 1, EF_SIZE) is three messages with one selected that carries a size
// difference.
CommandState State(std::size_t messages, std::size_t selected, uint32_t flags = 0,
                   bool runActive = false, bool summaryReady = false) {
    CommandState state;
    state.messageCount = messages;
    state.selectedCount = selected;
    state.selectedFlags = flags;
    state.runActive = runActive;
    state.summaryReady = summaryReady;
    return state;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here; a slot ending in _data is not a test itself but supplies rows. Each test builds its own
// table and widgets, so none depends on what an earlier one left behind.
class FrameCommandsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void accelerators_data();
    void accelerators();
    void everyCommandHasTextsAndOneNumber();
    void enabling_data();
    void enabling();
    void dispatchReachesTheRegisteredHandler();
    void menuBarInBothForms();
    void switchingFormsKeepsChecksAndEnabling();
    void popupsFollowTheStateWhenOpened();
    void menuHelpGoesToTheStatusText();
    void contextMenu_data();
    void contextMenu();
    void shownContextMenuEndsAtThePointAndGoesAway();
    void ctrlCComparesFromAnEditField();
    void keysOfGrayedCommandsAndUnderModalDialogsDoNothing();
};

// The accelerator table, key by key.
void FrameCommandsTest::accelerators_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("command");
    // The numbers are written out rather than taken from the kCmd constants, so the table is held
    // against fixed values and not against names that could change together with it.
    const struct {
        const char* keys;
        int command;
    } rows[] = {
        {"Ctrl+A", 40022},       {"Ctrl+Shift+A", 40037}, {"Ctrl+C", 121},
        {"Ctrl+Alt+C", 40021},   {"Ctrl+Shift+C", 40020}, {"Ctrl+Alt+D", 40026},
        {"Ctrl+Shift+D", 40025}, {"Ctrl+E", 40002},       {"Ctrl+Alt+E", 40012},
        {"Ctrl+F", 135},         {"Ctrl+L", 40016},       {"Ctrl+M", 40015},
        {"Ctrl+Alt+V", 40014},   {"Ctrl+Alt+M", 40024},   {"Ctrl+Shift+M", 40023},
        {"Ctrl+Alt+N", 40009},   {"Ctrl+Shift+O", 40036}, {"Ctrl+P", 122},
        {"Ctrl+Alt+P", 40011},   {"Ctrl+S", 102},         {"Ctrl+Shift+S", 40027},
        {"Ctrl+T", 112},         {"Ctrl+Alt+T", 40010},   {"Ctrl+Shift+T", 40028},
        {"Ctrl+U", 40017},       {"Ctrl+W", 40029},
    };
    for (const auto& row : rows) {
        // The key string doubles as the row's name, so a failure says which key it was. The values
        // must be streamed in the order and with the types of the columns above, or the fetch in
        // accelerators() fails.
        QTest::newRow(row.keys) << QString::fromLatin1(row.keys) << row.command;
    }
}

void FrameCommandsTest::accelerators() {
    QFETCH(QString, keys);
    QFETCH(int, command);
    // PortableText reads "Ctrl" and "Shift" the same way in any locale; the native form could
    // expect translated names.
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    // These are single chords, so the first element is the whole sequence. "Ctrl+Shift+A" has to
    // give 40037.
    QCOMPARE(CommandTable::CommandForKey(sequence[0]), command);
    // The main menu shows the same key after a tab.
    QVERIFY(CommandTable::MenuText(command, true).endsWith(QLatin1Char('\t') + keys));
}

void FrameCommandsTest::everyCommandHasTextsAndOneNumber() {
    QSet<int> numbers;
    int withKeys = 0;
    for (const CommandInfo& info : CommandTable::All()) {
        // The message carries the number, so a duplicate can be found without a debugger.
        QVERIFY2(!numbers.contains(info.number), qPrintable(QString::number(info.number)));
        numbers.insert(info.number);
        // An entry may lack a main menu text or a tray text, but not both. Both pointers are
        // dereferenced here, so an unused text must be an empty string and not null.
        QVERIFY(*info.menuText != '\0' || *info.trayText != '\0');
        withKeys += info.HasShortcut() ? 1 : 0;
        // This compares addresses: All() and Find() must hand out the same stored entry, and a
        // copy with equal contents would fail.
        QCOMPARE(CommandTable::Find(info.number), &info);
    }
    // Equals the number of rows in accelerators_data(). A shortcut added to the table without a
    // row there fails here, so the two stay in step.
    QCOMPARE(withKeys, 26);
    QCOMPARE(CommandTable::Find(4242), nullptr);
    // Zero stands for "no command", so it cannot serve as a command number.
    QCOMPARE(CommandTable::CommandForKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Z)), 0);
    // Keys that the menus name but that are not accelerators.
    for (int number : {kCmdExit, kCmdHelpContents, kCmdWhatsThis}) {
        QVERIFY(!CommandTable::Find(number)->HasShortcut());
    }
    QCOMPARE(CommandTable::MenuText(kCmdHelpContents, true), QStringLiteral("&Contents  ...\tF1"));
    QCOMPARE(CommandTable::MenuText(kCmdExit, true), QStringLiteral("E&xit\tAlt+F4"));
    // A command without a key gets no tab, even when keys are asked for.
    QCOMPARE(CommandTable::MenuText(kCmdAbout, true), QStringLiteral("&About Quillstead ..."));
    // The context menu has wording of its own: the mnemonic is on the S here, while the main menu
    // has "S&wap Paths".
    QCOMPARE(CommandTable::ContextText(kCmdSwapPaths), QStringLiteral("&Swap Paths"));
    QCOMPARE(CommandTable::ToolTip(kCmdSummary), QStringLiteral("Last Comparison Summary"));
    QCOMPARE(CommandTable::HelpText(kCmdSummary), QStringLiteral("Summary Of Last Comparison"));
    QCOMPARE(PauseResumeText(true), QStringLiteral("Res&ume"));
}

void FrameCommandsTest::enabling_data() {
    QTest::addColumn<CommandState>("state");
    QTest::addColumn<Numbers>("enabled");
    const Numbers idle = {kCmdCompare};
    QTest::newRow("no messages") << State(0, 0) << idle;
    // Select All needs messages that are not selected yet: it is on with 0 of 3 selected and off
    // in the row with 2 of 2.
    QTest::newRow("messages, none selected")
        << State(3, 0) << Numbers{kCmdCompare, kCmdSaveList, kCmdClearList, kCmdSelectAll};
    QTest::newRow("summary ready")
        << State(0, 0, 0, false, true) << Numbers{kCmdCompare, kCmdSummary};
    // What a selection allows whatever its event flags are. The rows below add the two Explore
    // file commands where the flags permit them.
    const Numbers oneSelected = {kCmdCompare,        kCmdSaveList,           kCmdClearList,
                                 kCmdFileProperties, kCmdCopySourceToTarget, kCmdSelectAll};
    QTest::newRow("one difference selected")
        << State(3, 1, EF_SIZE)
        << oneSelected + Numbers{kCmdExploreSourceFile, kCmdExploreTargetFile};
    // With the target missing there is still a source file to show, so just that one of the two
    // Explore commands is added.
    QTest::newRow("one target not found")
        << State(3, 1, EF_FILE_NOT_FOUND) << oneSelected + Numbers{kCmdExploreSourceFile};
    QTest::newRow("one folder not found")
        << State(3, 1, EF_DIR_NOT_FOUND) << oneSelected + Numbers{kCmdExploreSourceFile};
    // An error leaves neither file to explore, and the extra EF_SKIPPED bit changes nothing about
    // that.
    QTest::newRow("one system error") << State(3, 1, EF_SYSTEM_ERROR | EF_SKIPPED) << oneSelected;
    QTest::newRow("one file error") << State(3, 1, EF_FILE_ERROR) << oneSelected;
    // The flags are the same as in the row with one difference, but the Explore file commands need
    // exactly one selected message.
    QTest::newRow("two selected") << State(3, 2, EF_SIZE) << oneSelected;
    QTest::newRow("all selected") << State(2, 2)
                                  << Numbers{kCmdCompare, kCmdSaveList, kCmdClearList,
                                             kCmdFileProperties, kCmdCopySourceToTarget};
    // While a run fills the store, it is neither saved from nor emptied.
    QTest::newRow("run with messages")
        << State(3, 0, 0, true, false) << Numbers{kCmdSelectAll, kCmdStopComparison};
    // A run grays Compare, Save List and Clear List, yet the commands that work on the selected
    // message stay on.
    QTest::newRow("run, one selected")
        << State(3, 1, EF_SIZE, true)
        << Numbers{kCmdFileProperties,    kCmdCopySourceToTarget, kCmdSelectAll,
                   kCmdExploreSourceFile, kCmdExploreTargetFile,  kCmdStopComparison};
}

void FrameCommandsTest::enabling() {
    QFETCH(CommandState, state);
    QFETCH(Numbers, enabled);
    QCOMPARE(EnabledOf(state), enabled);
    // Commands without a rule never gray.
    for (int number : {kCmdFitColumns, kCmdSwapPaths, kCmdExploreSourcePath, kCmdSettings,
                       kCmdSortFileName, kCmdExit, kCmdStayOnTop, kCmdRestore}) {
        QVERIFY(IsCommandEnabled(number, state));
    }
}

void FrameCommandsTest::dispatchReachesTheRegisteredHandler() {
    CommandTable table;
    Numbers called;
    table.SetHandler(kCmdClearList, [&] { called.append(kCmdClearList); });
    // No state provider is set yet, and Dispatch() runs the handler. The state comes into play
    // with DispatchKey() below.
    QCOMPARE(table.Dispatch(kCmdClearList), DispatchOutcome::Handled);
    QCOMPARE(table.Dispatch(kCmdSaveList), DispatchOutcome::NoHandler);
    // A key follows the state: Clear List is grayed without messages.
    table.SetStateProvider([] { return CommandState{}; });
    QCOMPARE(table.DispatchKey(kCmdClearList), DispatchOutcome::Disabled);
    table.SetStateProvider([] { return State(1, 0); });
    QCOMPARE(table.DispatchKey(kCmdClearList), DispatchOutcome::Handled);
    // Two entries, from the Dispatch() and from the last DispatchKey(); the disabled key in
    // between left no trace. The inner parentheses are needed because the preprocessor would split
    // the macro's arguments at the comma inside the braces.
    QCOMPARE(called, (Numbers{kCmdClearList, kCmdClearList}));
    // An empty function removes the handler, so a later Dispatch() of this number has none to
    // call.
    table.SetHandler(kCmdClearList, {});
    QVERIFY(!table.HasHandler(kCmdClearList));
}

void FrameCommandsTest::menuBarInBothForms() {
    CommandTable table;
    QMenuBar bar;
    // The table and the bar are declared before the menu, which is given both. Locals are
    // destroyed in reverse order, so the menu goes first.
    MainMenu menu(table, &bar, true);
    QCOMPARE(Texts(menu.Popup(MainMenu::kFileMenu)),
             (QStringList{"&Compare\tCtrl+C", "Su&mmary ...\tCtrl+M", "&Save List ...\tCtrl+S",
                          "Clear &List\tCtrl+L", "File &Properties ...\tCtrl+P",
                          "&Fit Columns\tCtrl+F", "&Explore", "-", "E&xit\tAlt+F4"}));
    // Position 6 is Explore, counted in the list just checked; Delete and Sort below are both at
    // position 2 of their menus.
    QCOMPARE(Texts(SubMenu(menu.Popup(MainMenu::kFileMenu), 6)),
             (QStringList{"&Source Path\tCtrl+Shift+S", "&Target Path\tCtrl+Shift+T",
                          "S&ource File\tCtrl+Shift+O", "T&arget File\tCtrl+Shift+A"}));
    // Copy, Move and Delete open submenus and so carry no key. The "/" after Find is shown as a
    // hint; it is not among the keys in accelerators_data().
    QCOMPARE(Texts(menu.Popup(MainMenu::kEditMenu)),
             (QStringList{"&Copy", "&Move", "&Delete", "Select &All\tCtrl+A", "S&wap Paths\tCtrl+W",
                          "&Find ...\t/"}));
    QCOMPARE(Texts(SubMenu(menu.Popup(MainMenu::kEditMenu), 2)),
             (QStringList{"&Source\tCtrl+Shift+D", "&Target\tCtrl+Alt+D"}));
    QCOMPARE(Texts(menu.Popup(MainMenu::kOptionsMenu)),
             (QStringList{"S&ubdirectories\tCtrl+U", "Stay On &Top\tCtrl+T", "S&ort",
                          "S&ettings ...\tCtrl+E"}));
    QCOMPARE(
        Texts(SubMenu(menu.Popup(MainMenu::kOptionsMenu), 2)),
        (QStringList{"File &Path\tCtrl+Alt+P", "File &Name\tCtrl+Alt+N", "File &Type\tCtrl+Alt+T",
                     "&Event Type\tCtrl+Alt+E", "E&vent Time\tCtrl+Alt+V"}));
    QCOMPARE(Texts(menu.Popup(MainMenu::kHelpMenu)),
             (QStringList{"&Contents  ...\tF1", "&What's This?\tShift+F1", "-",
                          "&About Quillstead ..."}));

    menu.SetShowAccelerators(false);
    // The popups are fetched anew after the switch, so the test does not rely on pointers from
    // before it.
    QCOMPARE(Texts(menu.Popup(MainMenu::kFileMenu)),
             (QStringList{"&Compare", "Su&mmary ...", "&Save List ...", "Clear &List",
                          "File &Properties ...", "&Fit Columns", "&Explore", "-", "E&xit"}));
    QCOMPARE(Texts(menu.Popup(MainMenu::kHelpMenu)),
             (QStringList{"&Contents  ...", "&What's This?", "-", "&About Quillstead ..."}));
    // Every item carries its number, and no menu item holds a shortcut of its own (the
    // accelerator table does).
    for (const CommandInfo& info : CommandTable::All()) {
        // Action() gives null for a command that has no item in the main menu, and such a command
        // is passed over.
        if (QAction* action = menu.Action(info.number)) {
            QCOMPARE(action->data().toInt(), info.number);
            QCOMPARE(ControlIdOf(action), info.number);
            QVERIFY(action->shortcut().isEmpty());
        }
    }
}

void FrameCommandsTest::switchingFormsKeepsChecksAndEnabling() {
    CommandTable table;
    Numbers called;
    table.SetHandler(kCmdSortFileName, [&] { called.append(kCmdSortFileName); });
    QMenuBar bar;
    MainMenu menu(table, &bar, true);
    // Checks, sort key and enabling are set while the keys are shown and read back after the
    // switch, so a switch that lost them would show below.
    menu.SetChecked(kCmdSubdirectories, true);
    menu.SetSortKey(kCmdSortEventTime);
    // Two messages, none selected, and a summary ready: Summary and Save List must be on, File
    // Properties off.
    menu.UpdateEnabling(State(2, 0, 0, false, true));
    menu.SetShowAccelerators(false);
    QVERIFY(menu.Action(kCmdSubdirectories)->isChecked());
    QVERIFY(!menu.Action(kCmdStayOnTop)->isChecked());
    QVERIFY(menu.Action(kCmdSummary)->isEnabled());
    QVERIFY(menu.Action(kCmdSaveList)->isEnabled());
    QVERIFY(!menu.Action(kCmdFileProperties)->isEnabled());
    // The sort keys are one group: choosing one moves the mark and dispatches.
    menu.Action(kCmdSortFileName)->trigger();
    QVERIFY(menu.Action(kCmdSortFileName)->isChecked());
    QVERIFY(!menu.Action(kCmdSortEventTime)->isChecked());
    QCOMPARE(called, Numbers{kCmdSortFileName});
}

void FrameCommandsTest::popupsFollowTheStateWhenOpened() {
    CommandTable table;
    CommandState state;
    // The provider captures the local by reference, so assigning to it later changes what the menu
    // sees without telling the menu.
    table.SetStateProvider([&] { return state; });
    QMenuBar bar;
    MainMenu menu(table, &bar, true);
    QMenu* edit = menu.Popup(MainMenu::kEditMenu);
    QVERIFY(!SubMenu(edit, 0)->isEnabled());
    QVERIFY(!menu.Action(kCmdSelectAll)->isEnabled());
    state = State(5, 1, EF_FILE_NOT_FOUND);
    // Sent by hand in place of opening the popup. The new state has no effect on the items before
    // this signal makes the menu ask the provider.
    Q_EMIT edit->aboutToShow();
    for (int position : {0, 1, 2}) {
        QVERIFY(SubMenu(edit, position)->isEnabled());
    }
    QVERIFY(menu.Action(kCmdSelectAll)->isEnabled());
    // The two Explore file items sit under File, while the signal came from Edit: opening one
    // popup has to refresh items of the others as well. The missing target leaves just the source
    // on.
    QVERIFY(menu.Action(kCmdExploreSourceFile)->isEnabled());
    QVERIFY(!menu.Action(kCmdExploreTargetFile)->isEnabled());
}

void FrameCommandsTest::menuHelpGoesToTheStatusText() {
    CommandTable table;
    bool runActive = false;
    table.SetStateProvider([&] {
        CommandState state;
        state.runActive = runActive;
        return state;
    });
    QMenuBar bar;
    MainMenu menu(table, &bar, true);
    // A start value that no menu text equals, so a sink that was not called shows up in the first
    // comparison.
    QString status = QStringLiteral("unchanged");
    menu.SetStatusTextSink([&](const QString& text) { status = text; });
    QMenu* file = menu.Popup(MainMenu::kFileMenu);
    Q_EMIT file->aboutToShow();
    QCOMPARE(status, QStringLiteral("Ready"));
    Q_EMIT file->hovered(menu.Action(kCmdClearList));
    QCOMPARE(status, QStringLiteral("Clear The Message List"));
    // A submenu title is not a command with help of its own, so the bar falls back to the text for
    // the current state.
    Q_EMIT file->hovered(file->actions().at(6));  // the Explore popup
    QCOMPARE(status, QStringLiteral("Ready"));
    // Emitted on File although the item is in its submenu, because Qt reports a hovered submenu
    // item to the parent menus too.
    Q_EMIT file->hovered(menu.Action(kCmdExploreTargetFile));
    QCOMPARE(status, QStringLiteral("Open The File Manager At Target File"));
    runActive = true;
    // Closing the menu works out the state text again instead of restoring the earlier one: the
    // run began in between, so "Ready" gives way to "Comparing ...".
    Q_EMIT file->aboutToHide();
    QCOMPARE(status, QStringLiteral("Comparing ..."));
    // Items without help (the tray's) leave the status bar as it is.
    QCOMPARE(MenuHelpText(kCmdRestore, false, false), std::nullopt);
    QCOMPARE(MenuHelpText(kCmdPauseResume, false, true), std::nullopt);
    QCOMPARE(MenuHelpText(kCmdAbout, false, false), QStringLiteral("Program Information"));
    // An unknown number gives the state text, which differs from nullopt: the first replaces what
    // the bar shows, the second leaves it.
    QCOMPARE(MenuHelpText(1, false, false), QStringLiteral("Ready"));
}

void FrameCommandsTest::contextMenu_data() {
    QTest::addColumn<CommandState>("state");
    QTest::addColumn<Numbers>("enabled");
    QTest::addColumn<bool>("editPopups");
    // The order within these lists is free, since contextMenu() sorts both sides before it
    // compares them.
    const Numbers always = {kCmdCompare, kCmdFitColumns, kCmdExploreSourcePath,
                            kCmdExploreTargetPath, kCmdSwapPaths};
    const Numbers files = {kCmdCopySourceToTarget, kCmdCopyTargetToSource, kCmdMoveSourceToTarget,
                           kCmdMoveTargetToSource, kCmdDeleteSource,       kCmdDeleteTarget};
    QTest::newRow("empty") << State(0, 0) << always << false;
    QTest::newRow("messages") << State(4, 0)
                              << always + Numbers{kCmdSaveList, kCmdClearList, kCmdSelectAll}
                              << false;
    // A system error still allows the Edit commands, but neither Explore file command nor Compare
    // With.
    QTest::newRow("one error selected")
        << State(4, 1, EF_SYSTEM_ERROR)
        << always + files + Numbers{kCmdSaveList, kCmdClearList, kCmdFileProperties, kCmdSelectAll}
        << true;
    QTest::newRow("one difference selected")
        << State(4, 1, EF_MOD_TIME)
        << always + files + Numbers{kCmdSaveList,   kCmdClearList,         kCmdFileProperties,
                                    kCmdSelectAll,  kCmdExploreSourceFile, kCmdExploreTargetFile,
                                    kCmdCompareWith}
        << true;
    // Compare With needs both entries: not for a target or a source that is not there.
    QTest::newRow("one target not found selected")
        << State(4, 1, EF_FILE_NOT_FOUND)
        << always + files +
               Numbers{kCmdSaveList, kCmdClearList, kCmdFileProperties, kCmdSelectAll,
                       kCmdExploreSourceFile}
        << true;
    // Both Explore file commands stay on when the source is missing; Compare With is the one that
    // drops out.
    QTest::newRow("one source not found selected")
        << State(4, 1, EF_SOURCE_FILE_NOT_FOUND)
        << always + files + Numbers{kCmdSaveList,  kCmdClearList,         kCmdFileProperties,
                                    kCmdSelectAll, kCmdExploreSourceFile, kCmdExploreTargetFile}
        << true;
}

void FrameCommandsTest::contextMenu() {
    QFETCH(CommandState, state);
    QFETCH(Numbers, enabled);
    QFETCH(bool, editPopups);
    CommandTable table;
    Numbers called;
    table.SetHandler(kCmdSwapPaths, [&] { called.append(kCmdSwapPaths); });
    QMenuBar bar;
    MainMenu menu(table, &bar, true);
    // The state is passed in directly, so this table needs no provider. The returned pointer owns
    // the menu, which has no parent here.
    const auto context = menu.BuildContextMenu(state, kCmdSortFileType, nullptr);
    QCOMPARE(Texts(context.get()),
             (QStringList{"&Compare", "&Save List ...", "Clear &List", "File &Properties ...",
                          "Compare &With...", "&Fit Columns", "&Explore", "&Edit", "S&ort"}));
    QMenu* edit = SubMenu(context.get(), 7);
    QCOMPARE(Texts(edit), (QStringList{"&Copy", "&Move", "&Delete", "Select &All", "&Swap Paths"}));
    QCOMPARE(Texts(SubMenu(edit, 2)), (QStringList{"&Source", "&Target"}));
    for (int position : {0, 1, 2}) {
        QCOMPARE(SubMenu(edit, position)->isEnabled(), editPopups);
    }
    Numbers found;
    // The search goes down into the submenus. Submenu titles carry no number, and toInt() turns
    // their empty data into 0, which the condition below leaves out. Sort items are judged by
    // their check mark instead of being collected.
    for (QAction* action : context->findChildren<QAction*>()) {
        const int number = action->data().toInt();
        const bool isSortKey = std::find(std::begin(kSortCommands), std::end(kSortCommands),
                                         number) != std::end(kSortCommands);
        if (isSortKey) {
            QCOMPARE(action->isChecked(), number == kCmdSortFileType);
        } else if (number != 0 && action->isEnabled()) {
            found.append(number);
        }
    }
    std::sort(found.begin(), found.end());
    std::sort(enabled.begin(), enabled.end());
    QCOMPARE(found, enabled);
    // Swap Paths is fifth in the Edit list above. Triggering it shows that context items dispatch
    // through the same table as the main menu.
    SubMenu(context.get(), 7)->actions().at(4)->trigger();
    QCOMPARE(called, Numbers{kCmdSwapPaths});
}

void FrameCommandsTest::shownContextMenuEndsAtThePointAndGoesAway() {
    CommandTable table;
    table.SetStateProvider([] { return State(2, 1, EF_SIZE); });
    QMainWindow window;
    MainMenu menu(table, window.menuBar(), true);
    window.resize(600, 400);
    window.show();
    // Positions on the screen are dependable only once the window is really there.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at = window.mapToGlobal(QPoint(400, 100));
    // QPointer turns null when its object is deleted, which is how the last check knows that the
    // menu is gone and not just hidden.
    QPointer<QMenu> shown;
    QRect geometry;
    bool propertiesEnabled = false;
    // Runs while the menu is open. Whatever is checked later must be copied out here, because the
    // menu no longer exists once ShowContextMenu() has returned.
    const MenuAnswerer answer([&](QMenu* open) {
        shown = open;
        geometry = open->geometry();
        propertiesEnabled = open->actions().at(3)->isEnabled();
        open->hide();
    });
    menu.ShowContextMenu(at, kCmdSortFileName, &window);
    QVERIFY(answer.Seen());
    // QRect::right() is left + width - 1, hence the + 1. A menu 120 wide that ends at x = 500
    // starts at 380 and has right() = 499.
    QCOMPARE(geometry.right() + 1, at.x());
    QCOMPARE(geometry.top(), at.y());
    QVERIFY(menu.Action(kCmdSortFileName) != nullptr);
    QVERIFY(propertiesEnabled);  // File Properties: one row selected
    QVERIFY(shown.isNull());
}

void FrameCommandsTest::ctrlCComparesFromAnEditField() {
    CommandTable table;
    Numbers called;
    table.SetHandler(kCmdCompare, [&] { called.append(kCmdCompare); });
    table.SetHandler(kCmdSelectAll, [&] { called.append(kCmdSelectAll); });
    table.SetStateProvider([] { return State(3, 0); });
    QMainWindow window;
    auto* box = new QLineEdit(QStringLiteral("/srv/archive"), &window);
    window.setCentralWidget(box);
    Accelerators keys(table, &window);
    window.show();
    window.activateWindow();
    // Key handling depends on the active window and its focus, so the keys wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // With the whole text selected, a field that handled Ctrl+C itself would put its path on the
    // clipboard. The clipboard still holding "before" shows that the key went to Compare alone.
    box->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(called, Numbers{kCmdCompare});
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(called, (Numbers{kCmdCompare, kCmdSelectAll}));
    // Keys outside the table stay the field's own.
    QTest::keyClick(box, Qt::Key_End);
    // End has dropped the selection and moved the cursor behind the text, so the letter is
    // appended. With the selection still there it would replace the path.
    QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(box->text(), QStringLiteral("/srv/archivex"));
}

void FrameCommandsTest::keysOfGrayedCommandsAndUnderModalDialogsDoNothing() {
    CommandTable table;
    Numbers called;
    table.SetHandler(kCmdCompare, [&] { called.append(kCmdCompare); });
    // Read by the provider at the time of a key press, so changing this variable is enough to
    // enable Compare later.
    bool runActive = true;
    table.SetStateProvider([&] { return State(0, 0, 0, runActive); });
    QMainWindow window;
    auto* box = new QLineEdit(&window);
    window.setCentralWidget(box);
    Accelerators keys(table, &window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // Ctrl+C again while the comparison runs does nothing.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(called.isEmpty());
    // A modal dialog keeps its keys: its edit field copies.
    runActive = false;
    // With the run over, Compare would be enabled again, so the modal dialog is the one thing left
    // to hold the key back.
    QDialog dialog(&window);
    auto* field = new QLineEdit(QStringLiteral("details"), &dialog);
    bool copied = false;
    // exec() blocks, so the steps are queued first and run inside its event loop, when the dialog
    // is already modal. Without accept() at their end exec() would not return.
    QTimer::singleShot(0, &dialog, [&] {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text() == QStringLiteral("details");
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(copied);
    QVERIFY(called.isEmpty());
}

}  // namespace qs::test

// Supplies a main() with the QApplication that these widgets need. The .moc file after it is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(qs::test::FrameCommandsTest)
#include "frame_commands_test.moc"
