// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The main window's menus and accelerator keys, built from the command table.
//
// MainMenu fills a QMenuBar with "&File", "&Edit", "&Options" and "&Help", in the form
// with the key texts after a tab or without them (ShowMenuAccels); switching the form keeps
// every check and enabled state. Subdirectories and Stay On Top are check items, the five
// sort keys one exclusive group. Each item carries its command number (QAction::data and
// the control id) and, when chosen, goes to CommandTable::Dispatch. Before the File and
// Edit menus open, their items are enabled or grayed from the table's state. The list's
// context menu is built afresh each time it opens. While an item is highlighted its help
// text goes to the status-text sink; a popup item, a separator or a closing menu give the
// state text, and items without help (the tray's) leave the status bar as it is.
//
// Accelerators is the accelerator table: one application-wide shortcut per key of the
// table, whichever window of the program has the focus, as long as no modal dialog or
// open menu has the keyboard. It takes precedence over the focused control's own use of
// the key (Ctrl+C compares even in a path box) and reaches CommandTable::DispatchKey, so
// that the key of a grayed command does nothing.
//
// Errors: none. Threads: GUI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QPoint>
#include <QString>

#include "gui/frame/command_table.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace qs {

class MainMenu : public QObject {
    Q_OBJECT

  public:
    using StatusTextSink = std::function<void(const QString&)>;

    // Popups of the menu bar by position.
    static constexpr int kFileMenu = 0;
    static constexpr int kEditMenu = 1;
    static constexpr int kOptionsMenu = 2;
    static constexpr int kHelpMenu = 3;

    // Fills `bar` (which must outlive this object); the menus start with the enabled
    // states of a program that has not compared yet.
    MainMenu(CommandTable& table, QMenuBar* bar, bool showAccelerators);
    ~MainMenu() override;

    // Shows or hides the key texts after the menu texts.
    void SetShowAccelerators(bool show);
    [[nodiscard]] bool ShowsAccelerators() const { return showAccelerators_; }

    // The main menu's item for `number`; null when the main menu has none.
    [[nodiscard]] QAction* Action(int number) const;
    [[nodiscard]] QMenu* Popup(int position) const;

    // The check of 40017 or 112; the check mark of the sort item `sortCommand`.
    void SetChecked(int number, bool checked);
    void SetSortKey(int sortCommand);

    // Enables or grays every item, the Copy, Move and Delete popups included.
    void UpdateEnabling(const CommandState& state);
    // Grays the items of commands that have no handler (yet), so that choosing one never
    // does nothing; off at first.
    void SetGrayUnhandled(bool gray) { grayUnhandled_ = gray; }

    // Where the help texts of highlighted items go (the status bar's state part).
    void SetStatusTextSink(StatusTextSink sink) { statusSink_ = std::move(sink); }

    // The list's context menu for `state`, with the item of `sortCommand` checked; owned
    // by the caller. Its items dispatch through the table and show help like the main menu.
    [[nodiscard]] std::unique_ptr<QMenu> BuildContextMenu(const CommandState& state,
                                                          int sortCommand, QWidget* parent) const;
    // Builds the context menu from the table's state and opens it with its right edge at
    // `globalPos`. Returns once the menu has closed and the command chosen in it has run;
    // the menu is deleted then.
    void ShowContextMenu(const QPoint& globalPos, int sortCommand, QWidget* parent);

  private:
    QAction* AddCommand(QMenu* menu, int number);
    QMenu* AddPopup(QMenu* parent, const QString& title, const QString& name);
    [[nodiscard]] bool Usable(int number, const CommandState& state) const;
    void WatchHelp(QMenu* menu) const;
    void ShowHelp(const QAction* action) const;
    void ShowStateText() const;
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildOptionsMenu();
    void BuildHelpMenu();

    CommandTable& table_;
    QMenuBar* bar_;
    bool showAccelerators_;
    bool grayUnhandled_ = false;
    StatusTextSink statusSink_;
    std::map<int, QAction*> actions_;
    QMenu* popups_[4] = {};
    QMenu* copyMenu_ = nullptr;
    QMenu* moveMenu_ = nullptr;
    QMenu* deleteMenu_ = nullptr;
    QActionGroup* sortGroup_ = nullptr;
};

class Accelerators : public QObject {
    Q_OBJECT

  public:
    // Adds one shortcut per accelerator key to `window` (the main window), which must
    // outlive this object.
    Accelerators(CommandTable& table, QWidget* window);
    ~Accelerators() override;

    // The shortcut action of `number`; null when the command has no key.
    [[nodiscard]] QAction* Action(int number) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    CommandTable& table_;
    std::map<int, QAction*> actions_;
};

}  // namespace qs
