// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The program's commands in one table: every command number with its menu texts (with and
// without the key text), its context-menu and tray texts, its accelerator key, its menu
// help text and its tool tip; the rules that enable or gray each command from the state of
// the run and of the message list; and one dispatcher, so that menus, accelerators,
// toolbar, context, tray and system-menu items all end in the handler registered for the
// number.
//
// The texts are the program's own, byte for byte; an "&" marks the mnemonic letter. The
// table has no widgets. Errors: none; an unknown number has no entry, no help text and
// no handler (Dispatch reports it). Threads: GUI thread only (handlers run where Dispatch
// is called).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include <QKeySequence>
#include <QString>

#include "settings/settings.h"

namespace qs {

// Command numbers; the same numbers select the menu help texts and tool tips.
inline constexpr int kCmdSaveList = 102;
inline constexpr int kCmdRestore = 104;
inline constexpr int kCmdStopComparison = 105;
inline constexpr int kCmdExit = 106;
inline constexpr int kCmdStayOnTop = 112;
inline constexpr int kCmdPauseResume = 120;
inline constexpr int kCmdCompare = 121;
inline constexpr int kCmdFileProperties = 122;
inline constexpr int kCmdFitColumns = 135;
inline constexpr int kCmdWhatsThis = 253;
inline constexpr int kCmdAbout = 303;
inline constexpr int kCmdHelpContents = 304;
inline constexpr int kCmdSettings = 40002;
inline constexpr int kCmdSortFileName = kSortFileName;    // 40009
inline constexpr int kCmdSortFileType = kSortFileType;    // 40010
inline constexpr int kCmdSortFilePath = kSortFilePath;    // 40011
inline constexpr int kCmdSortEventType = kSortEventType;  // 40012
inline constexpr int kCmdSortEventTime = kSortEventTime;  // 40014
inline constexpr int kCmdSummary = 40015;
inline constexpr int kCmdClearList = 40016;
inline constexpr int kCmdSubdirectories = 40017;
inline constexpr int kCmdCopySourceToTarget = 40020;
inline constexpr int kCmdCopyTargetToSource = 40021;
inline constexpr int kCmdSelectAll = 40022;
inline constexpr int kCmdMoveSourceToTarget = 40023;
inline constexpr int kCmdMoveTargetToSource = 40024;
inline constexpr int kCmdDeleteSource = 40025;
inline constexpr int kCmdDeleteTarget = 40026;
inline constexpr int kCmdExploreSourcePath = 40027;
inline constexpr int kCmdExploreTargetPath = 40028;
inline constexpr int kCmdSwapPaths = 40029;
inline constexpr int kCmdExploreSourceFile = 40036;
inline constexpr int kCmdExploreTargetFile = 40037;
inline constexpr int kCmdCompareWith = 40045;
// The find box under the message list; "/" in the list opens it too (no accelerator, so
// that "/" stays a character in the path boxes).
inline constexpr int kCmdFind = 40040;

// The five sort keys in the order of the Sort menus.
inline constexpr int kSortCommands[] = {kCmdSortFilePath, kCmdSortFileName, kCmdSortFileType,
                                        kCmdSortEventType, kCmdSortEventTime};

// The status texts a menu shows when no item help applies.
inline constexpr const char* kStateReady = "Ready";
inline constexpr const char* kStateComparing = "Comparing ...";

struct CommandInfo {
    int number = 0;
    const char* menuText = "";     // main menu, without the key text ("&Compare")
    const char* keyText = "";      // what the main menu shows after a tab ("Ctrl+C"), or ""
    const char* contextText = "";  // the context menu's text, or "" when it has no item
    const char* trayText = "";     // the tray menu's text, or "" when it has no item
    const char* helpText = "";     // the menu help text in the status bar, or ""
    const char* toolTip = "";      // the toolbar button's tip, or "" when it has no button
    QKeyCombination shortcut{};    // the accelerator, or none (F1, Shift+F1, Alt+F4 are not)

    [[nodiscard]] bool HasShortcut() const { return shortcut.key() != Qt::Key_unknown; }
};

// What the enabling rules look at. `selectedFlags` are the EventFlags of the one selected
// message and count only when exactly one row is selected.
struct CommandState {
    bool runActive = false;
    bool summaryReady = false;
    std::size_t messageCount = 0;
    std::size_t selectedCount = 0;
    uint32_t selectedFlags = 0;
    // The rows the list shows while a find leaves some out; unset when it shows them all.
    std::optional<std::size_t> shownCount;
};

// Whether `number` may be chosen in `state`. Commands without a rule are always enabled.
// Copy, Move and Delete (and their popups) need a selection; Explore Source File needs one
// selected message that is not an error, Explore Target File one whose target exists;
// Select All needs a shown row that is not selected; Compare With needs one selected message
// whose source and target both exist. Compare, Save List and Clear List wait for
// the end of a run (the store must not be saved from or emptied while a run fills it),
// Summary for a finished run, Stop and Pause for a running one.
[[nodiscard]] bool IsCommandEnabled(int number, const CommandState& state);

// The status-bar text for a highlighted menu item: the item's help text; the state text
// ("Comparing ..." or "Ready") for a popup, a closing menu or items 0, 1 and 2; none (leave
// the status bar as it is) for items without help, such as the tray's.
[[nodiscard]] std::optional<QString> MenuHelpText(int number, bool isPopup, bool runActive);

// The tray and system menu's pause item: "&Pause", or "Res&ume" while paused.
[[nodiscard]] QString PauseResumeText(bool paused);

// How a dispatch went.
enum class DispatchOutcome { Handled, Disabled, NoHandler };

class CommandTable {
  public:
    using Handler = std::function<void()>;
    using StateProvider = std::function<CommandState()>;

    CommandTable() = default;
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // Every command, in the order of the command numbers.
    [[nodiscard]] static std::span<const CommandInfo> All();
    // The entry of `number`; null for an unknown number.
    [[nodiscard]] static const CommandInfo* Find(int number);

    // The main menu's text, with "\t" and the key text when `withKeys` and it has one.
    [[nodiscard]] static QString MenuText(int number, bool withKeys);
    [[nodiscard]] static QString ContextText(int number);
    [[nodiscard]] static QString HelpText(int number);
    [[nodiscard]] static QString ToolTip(int number);
    // The command of an accelerator key; 0 when the key is none.
    [[nodiscard]] static int CommandForKey(QKeyCombination key);

    // Registers (or replaces) the handler of `number`; an empty handler removes it.
    void SetHandler(int number, Handler handler);
    [[nodiscard]] bool HasHandler(int number) const;

    // Where the accelerators read the state; without it every command counts as enabled.
    void SetStateProvider(StateProvider provider) { state_ = std::move(provider); }
    [[nodiscard]] CommandState State() const { return state_ ? state_() : CommandState{}; }

    // Runs the handler of `number` (menus, toolbar and tray items, whose own enabling
    // already applies).
    DispatchOutcome Dispatch(int number) const;
    // An accelerator: like Dispatch, but only when the command is enabled in the current
    // state, as a grayed menu item's key does nothing.
    DispatchOutcome DispatchKey(int number) const;

  private:
    std::map<int, Handler> handlers_;
    StateProvider state_;
};

}  // namespace qs
