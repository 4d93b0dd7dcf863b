// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/main_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "gui/common/control_id.h"

namespace qs {

namespace {

// Builds the menu bar, the context menu and the application-wide shortcuts over one CommandTable.
// Actions capture their command number: menu choices end in Dispatch, shortcut keys in
// DispatchKey. MainMenu keeps the bar's actions by number, and enabling, checking and relabelling
// go through that map. A context menu is built afresh from the state handed in and stays out of
// the map. While menus are in use, help texts go to statusSink_, and the state text comes back
// when a menu closes.
constexpr char kMenuTextProperty[] = "qsMenuText";

// A menu's title without its mnemonic marks, for screen readers.
QString Plain(const QString& title) {
    QString plain = title;
    plain.remove(QLatin1Char('&'));
    return plain.trimmed();
}

QAction* NewCommandAction(QObject* parent, int number, const QString& text) {
    auto* action = new QAction(text, parent);
    // The number travels with the action, so that CommandOf can recover it when a menu reports
    // only the hovered action. Command 12 gets the object name "command12".
    action->setData(number);
    SetControlId(action, number, QStringLiteral("command%1").arg(number), Plain(text));
    return action;
}

// A null action and a submenu's own entry, which carries no data, both give 0; ShowHelp tells them
// apart by asking for the entry's menu.
int CommandOf(const QAction* action) {
    return action == nullptr ? 0 : action->data().toInt();
}

}  // namespace

// A child of the bar, so it is destroyed together with it.
MainMenu::MainMenu(CommandTable& table, QMenuBar* bar, bool showAccelerators)
    : QObject(bar), table_(table), bar_(bar), showAccelerators_(showAccelerators) {
    SetControlId(bar_, 0, QStringLiteral("mainMenu"), QStringLiteral("Menu"));
    // The group must exist before BuildOptionsMenu adds the sort commands to it, and the four
    // builders must have filled popups_ before the loops below connect them.
    sortGroup_ = new QActionGroup(this);
    sortGroup_->setExclusive(true);
    BuildFileMenu();
    BuildEditMenu();
    BuildOptionsMenu();
    BuildHelpMenu();
    // Opening a menu of the bar shows the state text (merely pointing at the bar does
    // not, so that a run's closing text stays until a menu is used).
    for (QMenu* popup : popups_) {
        connect(popup, &QMenu::aboutToShow, this, [this] { ShowStateText(); });
    }
    // File and Edit take the table's state afresh each time they open. The other two menus keep
    // what the last UpdateEnabling gave them.
    for (QMenu* popup : {popups_[kFileMenu], popups_[kEditMenu]}) {
        connect(popup, &QMenu::aboutToShow, this, [this] { UpdateEnabling(table_.State()); });
    }
    // A default state sets the first enabling, so no entry is left at Qt's enabled default before
    // a real state is known.
    UpdateEnabling(CommandState{});
}

MainMenu::~MainMenu() = default;

// A null parent puts the menu on the bar itself, any other makes it a submenu. Each popup is
// watched separately because hovering in a submenu has to show help too.
QMenu* MainMenu::AddPopup(QMenu* parent, const QString& title, const QString& name) {
    QMenu* menu = parent == nullptr ? bar_->addMenu(title) : parent->addMenu(title);
    SetControlId(menu, 0, name, Plain(title));
    WatchHelp(menu);
    return menu;
}

QAction* MainMenu::AddCommand(QMenu* menu, int number) {
    // The text without accelerators is used first, for the name that assistive tools read. The
    // visible text is set after it, so SetShowAccelerators changes the label and not that name.
    QAction* action = NewCommandAction(menu, number, CommandTable::MenuText(number, false));
    action->setText(CommandTable::MenuText(number, showAccelerators_));
    connect(action, &QAction::triggered, this, [this, number] { table_.Dispatch(number); });
    menu->addAction(action);
    // A number can stand in the bar only once: a second action with it would replace this entry,
    // and the first would no longer be enabled or checked.
    actions_[number] = action;
    return action;
}

void MainMenu::BuildFileMenu() {
    QMenu* file = AddPopup(nullptr, QStringLiteral("&File"), QStringLiteral("fileMenu"));
    popups_[kFileMenu] = file;
    for (int number : {kCmdCompare, kCmdSummary, kCmdSaveList, kCmdClearList, kCmdFileProperties,
                       kCmdFitColumns}) {
        AddCommand(file, number);
    }
    QMenu* explore = AddPopup(file, QStringLiteral("&Explore"), QStringLiteral("exploreMenu"));
    for (int number : {kCmdExploreSourcePath, kCmdExploreTargetPath, kCmdExploreSourceFile,
                       kCmdExploreTargetFile}) {
        AddCommand(explore, number);
    }
    file->addSeparator();
    AddCommand(file, kCmdExit);
}

void MainMenu::BuildEditMenu() {
    QMenu* edit = AddPopup(nullptr, QStringLiteral("&Edit"), QStringLiteral("editMenu"));
    popups_[kEditMenu] = edit;
    // The Copy, Move and Delete submenus are kept as members because UpdateEnabling greys their
    // entries as well as the commands in them.
    copyMenu_ = AddPopup(edit, QStringLiteral("&Copy"), QStringLiteral("copyMenu"));
    AddCommand(copyMenu_, kCmdCopySourceToTarget);
    AddCommand(copyMenu_, kCmdCopyTargetToSource);
    moveMenu_ = AddPopup(edit, QStringLiteral("&Move"), QStringLiteral("moveMenu"));
    AddCommand(moveMenu_, kCmdMoveSourceToTarget);
    AddCommand(moveMenu_, kCmdMoveTargetToSource);
    deleteMenu_ = AddPopup(edit, QStringLiteral("&Delete"), QStringLiteral("deleteMenu"));
    AddCommand(deleteMenu_, kCmdDeleteSource);
    AddCommand(deleteMenu_, kCmdDeleteTarget);
    AddCommand(edit, kCmdSelectAll);
    AddCommand(edit, kCmdSwapPaths);
    AddCommand(edit, kCmdFind);
}

void MainMenu::BuildOptionsMenu() {
    QMenu* options = AddPopup(nullptr, QStringLiteral("&Options"), QStringLiteral("optionsMenu"));
    popups_[kOptionsMenu] = options;
    AddCommand(options, kCmdSubdirectories)->setCheckable(true);
    AddCommand(options, kCmdStayOnTop)->setCheckable(true);
    QMenu* sort = AddPopup(options, QStringLiteral("S&ort"), QStringLiteral("sortMenu"));
    for (int number : kSortCommands) {
        QAction* action = AddCommand(sort, number);
        action->setCheckable(true);
        // In the exclusive group, checking one sort order clears the mark on the one before.
        sortGroup_->addAction(action);
    }
    AddCommand(options, kCmdSettings);
}

void MainMenu::BuildHelpMenu() {
    QMenu* help = AddPopup(nullptr, QStringLiteral("&Help"), QStringLiteral("helpMenu"));
    popups_[kHelpMenu] = help;
    AddCommand(help, kCmdHelpContents);
    AddCommand(help, kCmdWhatsThis);
    help->addSeparator();
    AddCommand(help, kCmdAbout);
}

void MainMenu::SetShowAccelerators(bool show) {
    showAccelerators_ = show;
    for (const auto& [number, action] : actions_) {
        action->setText(CommandTable::MenuText(number, show));
    }
}

QAction* MainMenu::Action(int number) const {
    const auto found = actions_.find(number);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* MainMenu::Popup(int position) const {
    // Positions run from 0 to 3, in step with the four menus of the bar; any other gives null.
    return position >= 0 && position < 4 ? popups_[position] : nullptr;
}

void MainMenu::SetChecked(int number, bool checked) {
    if (QAction* action = Action(number)) {
        // setChecked does not emit triggered, so showing a setting this way does not run its
        // command.
        action->setChecked(checked);
    }
}

void MainMenu::SetSortKey(int sortCommand) {
    // Marking the new order is enough, as the exclusive group unmarks the old one.
    SetChecked(sortCommand, true);
}

void MainMenu::UpdateEnabling(const CommandState& state) {
    const auto usable = [this, &state](int number) { return Usable(number, state); };
    for (const auto& [number, action] : actions_) {
        action->setEnabled(usable(number));
    }
    // One command speaks for its whole submenu. A state that enabled only the other command of the
    // pair would leave it out of reach behind a greyed entry.
    copyMenu_->setEnabled(usable(kCmdCopySourceToTarget));
    moveMenu_->setEnabled(usable(kCmdMoveSourceToTarget));
    deleteMenu_->setEnabled(usable(kCmdDeleteSource));
}

bool MainMenu::Usable(int number, const CommandState& state) const {
    // With grayUnhandled_ set, a command needs a handler in the table as well as a fitting state;
    // otherwise the state alone decides.
    return IsCommandEnabled(number, state) && (!grayUnhandled_ || table_.HasHandler(number));
}

void MainMenu::WatchHelp(QMenu* menu) const {
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { ShowHelp(action); });
    // Closing a menu brings the state text back, so the help of the last hovered entry does not
    // linger.
    connect(menu, &QMenu::aboutToHide, this, [this] { ShowStateText(); });
}

void MainMenu::ShowHelp(const QAction* action) const {
    if (!statusSink_) {
        return;
    }
    const bool runActive = table_.State().runActive;
    const bool isPopup = action != nullptr && action->menu() != nullptr;
    // When there is no text for the entry, the status keeps what it shows.
    if (const auto text = MenuHelpText(CommandOf(action), isPopup, runActive)) {
        statusSink_(*text);
    }
}

void MainMenu::ShowStateText() const {
    if (statusSink_) {
        // The result is used unchecked, so MenuHelpText must have a text for command 0 as a popup,
        // both during a run and outside one.
        statusSink_(*MenuHelpText(0, true, table_.State().runActive));
    }
}

std::unique_ptr<QMenu> MainMenu::BuildContextMenu(const CommandState& state, int sortCommand,
                                                  QWidget* parent) const {
    // The returned pointer owns the menu although `parent` is its Qt parent too, so it must be let
    // go before the parent is destroyed.
    auto menu = std::make_unique<QMenu>(parent);
    SetControlId(menu.get(), 0, QStringLiteral("contextMenu"), QStringLiteral("Context Menu"));
    const auto add = [this, &state](QMenu* to, int number) {
        // The actions belong to the menu they stand in and die with it. They are not in actions_,
        // so a later UpdateEnabling does not reach them and the menu keeps the state it was built
        // with.
        QAction* action = NewCommandAction(to, number, CommandTable::ContextText(number));
        action->setEnabled(Usable(number, state));
        connect(action, &QAction::triggered, this, [this, number] { table_.Dispatch(number); });
        to->addAction(action);
        return action;
    };
    const auto popup = [this](QMenu* to, const QString& title, const QString& name) {
        QMenu* sub = to->addMenu(title);
        SetControlId(sub, 0, name, Plain(title));
        WatchHelp(sub);
        return sub;
    };
    WatchHelp(menu.get());
    for (int number : {kCmdCompare, kCmdSaveList, kCmdClearList, kCmdFileProperties,
                       kCmdCompareWith, kCmdFitColumns}) {
        add(menu.get(), number);
    }
    QMenu* explore = popup(menu.get(), QStringLiteral("&Explore"), QStringLiteral("exploreMenu"));
    for (int number : {kCmdExploreSourcePath, kCmdExploreTargetPath, kCmdExploreSourceFile,
                       kCmdExploreTargetFile}) {
        add(explore, number);
    }
    QMenu* edit = popup(menu.get(), QStringLiteral("&Edit"), QStringLiteral("editMenu"));
    const struct {
        const char* title;
        const char* name;
        int first;
        int second;
    } groups[] = {
        {"&Copy", "copyMenu", kCmdCopySourceToTarget, kCmdCopyTargetToSource},
        {"&Move", "moveMenu", kCmdMoveSourceToTarget, kCmdMoveTargetToSource},
        {"&Delete", "deleteMenu", kCmdDeleteSource, kCmdDeleteTarget},
    };
    for (const auto& group : groups) {
        QMenu* sub = popup(edit, QString::fromLatin1(group.title), QString::fromLatin1(group.name));
        sub->setEnabled(IsCommandEnabled(group.first, state));
        add(sub, group.first);
        add(sub, group.second);
    }
    add(edit, kCmdSelectAll);
    add(edit, kCmdSwapPaths);
    QMenu* sort = popup(menu.get(), QStringLiteral("S&ort"), QStringLiteral("sortMenu"));
    // A group of its own, apart from sortGroup_, so marks here do not disturb those in the menu
    // bar.
    auto* group = new QActionGroup(sort);
    for (int number : kSortCommands) {
        QAction* action = add(sort, number);
        action->setCheckable(true);
        // A sortCommand that is not among kSortCommands leaves every entry unmarked.
        action->setChecked(number == sortCommand);
        group->addAction(action);
    }
    return menu;
}

void MainMenu::ShowContextMenu(const QPoint& globalPos, int sortCommand, QWidget* parent) {
    const std::unique_ptr<QMenu> menu = BuildContextMenu(table_.State(), sortCommand, parent);
    // The menu has not been shown yet, so its width comes from the size hint. Left to right, it
    // opens with its right edge at the point: x 500 and width 180 give a left edge at 320. Right
    // to left, the point is passed unchanged.
    const int width = menu->sizeHint().width();
    const bool rightToLeft = QApplication::layoutDirection() == Qt::RightToLeft;
    // The chosen command runs inside the menu's own loop, from its key or mouse handler,
    // and the menu is deleted only once that loop has returned. A command may open a modal
    // window, and Qt carries out a deleteLater in such a nested loop: a menu deleted on
    // closing would be freed while its handler, still on the stack, goes on writing to it.
    menu->exec(rightToLeft ? globalPos : QPoint(globalPos.x() - width, globalPos.y()));
}

Accelerators::Accelerators(CommandTable& table, QWidget* window) : QObject(window), table_(table) {
    for (const CommandInfo& info : CommandTable::All()) {
        if (!info.HasShortcut()) {
            continue;
        }
        const int number = info.number;
        QAction* action = NewCommandAction(
            this, number, QString::fromLatin1(info.menuText).remove(QLatin1Char('&')));
        // Replaces the "command" name from NewCommandAction, so the shortcut's action can be told
        // from the menu's action for the same number.
        action->setObjectName(QStringLiteral("accelerator%1").arg(number));
        action->setShortcut(QKeySequence(info.shortcut));
        // The shortcut works in whichever of the program's windows is active, not only in
        // `window`.
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this, [this, number] { table_.DispatchKey(number); });
        // Qt ignores the shortcut of an action that is attached to no widget, so it is added to
        // the window although it shows nowhere.
        window->addAction(action);
        actions_[number] = action;
    }
    // On the application object the filter sees events before the focused control does, whichever
    // control that is.
    qApp->installEventFilter(this);
}

Accelerators::~Accelerators() {
    qApp->removeEventFilter(this);
}

QAction* Accelerators::Action(int number) const {
    const auto found = actions_.find(number);
    return found == actions_.end() ? nullptr : found->second;
}

bool Accelerators::eventFilter(QObject* watched, QEvent* event) {
    // A focused control asks first whether it may keep a key (an edit field wants Ctrl+C
    // and Ctrl+A); the accelerators answer no, so that the key reaches the table.
    if (event->type() == QEvent::ShortcutOverride && QApplication::activeModalWidget() == nullptr &&
        QApplication::activePopupWidget() == nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // 0 means that the key belongs to no command, and the control may then claim it.
        if (CommandTable::CommandForKey(key->keyCombination()) != 0) {
            // Ignored tells Qt that no control keeps the key, and true stops the control from
            // claiming it after all. While a modal window or a popup is open this is skipped, so a
            // dialog's edit field can still take Ctrl+C.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qs
