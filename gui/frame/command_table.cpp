// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/command_table.h"

#include <algorithm>
#include <array>

#include "engine/event_flags.h"

namespace qs {

namespace {

// Keeps the commands in one constant table and runs the handlers registered for them. The text
// look-ups go from a command number through Find to its row, while CommandForKey goes the other
// way, from a key to a number. That number can be given to DispatchKey, which checks it with
// IsCommandEnabled against a fresh State() before Dispatch calls the handler; a direct call of
// Dispatch makes no such check. The rows are shared by the whole program, but handlers and the
// state provider belong to one CommandTable object, so a number can have a row and still no
// handler.
constexpr QKeyCombination Ctrl(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier, key);
}
// CommandForKey compares modifiers and key together, so the same letter can serve several
// commands: Ctrl+C gives 121, Ctrl+Shift+C gives 40020 and Ctrl+Alt+C gives 40021. A new row needs
// a combination that no other row has, because the first match wins.
constexpr QKeyCombination CtrlShift(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key);
}
constexpr QKeyCombination CtrlAlt(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, key);
}

// number, menu, key text, context menu, tray menu, help, tool tip, accelerator
const std::array kCommands = {
    CommandInfo{kCmdSaveList, "&Save List ...", "Ctrl+S", "&Save List ...", "",
                "Save The Message List", "Save The Message List", Ctrl(Qt::Key_S)},
    CommandInfo{kCmdRestore, "", "", "", "&Restore", "", "", {}},
    CommandInfo{kCmdStopComparison, "", "", "", "St&op Comparison", "", "", {}},
    CommandInfo{kCmdExit, "E&xit", "Alt+F4", "", "&Close   Alt+F4", "Quit The Program", "", {}},
    CommandInfo{kCmdStayOnTop, "Stay On &Top", "Ctrl+T", "", "Stay On &Top", "Stay On Top",
                "Stay On Top", Ctrl(Qt::Key_T)},
    CommandInfo{kCmdPauseResume, "", "", "", "&Pause", "", "", {}},
    CommandInfo{kCmdCompare, "&Compare", "Ctrl+C", "&Compare", "St&art Comparison",
                "Start Comparing", "Start Comparing", Ctrl(Qt::Key_C)},
    CommandInfo{kCmdFileProperties, "File &Properties ...", "Ctrl+P", "File &Properties ...", "",
                "File Properties", "File Properties", Ctrl(Qt::Key_P)},
    CommandInfo{kCmdFitColumns, "&Fit Columns", "Ctrl+F", "&Fit Columns", "",
                "Fit Columns To List Window", "Fit Columns To List Window", Ctrl(Qt::Key_F)},
    CommandInfo{kCmdWhatsThis,
                "&What's This?",
                "Shift+F1",
                "",
                "",
                "Help on individual controls",
                "Help on individual controls",
                {}},
    CommandInfo{kCmdAbout, "&About Quillstead ...", "", "", "", "Program Information", "", {}},
    CommandInfo{kCmdHelpContents,
                "&Contents  ...",
                "F1",
                "",
                "",
                "Help for Quillstead",
                "Help for Quillstead",
                {}},
    CommandInfo{kCmdSettings, "S&ettings ...", "Ctrl+E", "", "", "Program Settings",
                "Program Settings", Ctrl(Qt::Key_E)},
    CommandInfo{kCmdSortFileName, "File &Name", "Ctrl+Alt+N", "File &Name", "",
                "Sort Messages By File Name", "", CtrlAlt(Qt::Key_N)},
    CommandInfo{kCmdSortFileType, "File &Type", "Ctrl+Alt+T", "File &Type", "",
                "Sort Messages By File Type", "", CtrlAlt(Qt::Key_T)},
    CommandInfo{kCmdSortFilePath, "File &Path", "Ctrl+Alt+P", "File &Path", "",
                "Sort Messages By File Path", "", CtrlAlt(Qt::Key_P)},
    CommandInfo{kCmdSortEventType, "&Event Type", "Ctrl+Alt+E", "&Event Type", "",
                "Sort Messages By Event Type", "", CtrlAlt(Qt::Key_E)},
    CommandInfo{kCmdSortEventTime, "E&vent Time", "Ctrl+Alt+V", "E&vent Time", "",
                "Sort Messages By Event Time", "", CtrlAlt(Qt::Key_V)},
    CommandInfo{kCmdSummary, "Su&mmary ...", "Ctrl+M", "", "", "Summary Of Last Comparison",
                "Last Comparison Summary", Ctrl(Qt::Key_M)},
    CommandInfo{kCmdClearList, "Clear &List", "Ctrl+L", "Clear &List", "", "Clear The Message List",
                "Clear The Message List", Ctrl(Qt::Key_L)},
    CommandInfo{kCmdSubdirectories, "S&ubdirectories", "Ctrl+U", "", "",
                "Compare Files In Subdirectories", "Compare Files In Subdirectories",
                Ctrl(Qt::Key_U)},
    CommandInfo{kCmdCopySourceToTarget, "&Source To Target", "Ctrl+Shift+C", "&Source To Target",
                "", "Copy Source Files To Target", "", CtrlShift(Qt::Key_C)},
    CommandInfo{kCmdCopyTargetToSource, "&Target To Source", "Ctrl+Alt+C", "&Target To Source", "",
                "Copy Target Files To Source", "", CtrlAlt(Qt::Key_C)},
    CommandInfo{kCmdSelectAll, "Select &All", "Ctrl+A", "Select &All", "",
                "Select All Message List Items", "", Ctrl(Qt::Key_A)},
    CommandInfo{kCmdMoveSourceToTarget, "&Source To Target", "Ctrl+Shift+M", "&Source To Target",
                "", "Move Source Files To Target", "", CtrlShift(Qt::Key_M)},
    CommandInfo{kCmdMoveTargetToSource, "&Target To Source", "Ctrl+Alt+M", "&Target To Source", "",
                "Move Target Files To Source", "", CtrlAlt(Qt::Key_M)},
    CommandInfo{kCmdDeleteSource, "&Source", "Ctrl+Shift+D", "&Source", "",
                "Delete Selected Source Files", "", CtrlShift(Qt::Key_D)},
    CommandInfo{kCmdDeleteTarget, "&Target", "Ctrl+Alt+D", "&Target", "",
                "Delete Selected Target Files", "", CtrlAlt(Qt::Key_D)},
    CommandInfo{kCmdExploreSourcePath, "&Source Path", "Ctrl+Shift+S", "&Source Path", "",
                "Open The File Manager At Source Path", "", CtrlShift(Qt::Key_S)},
    CommandInfo{kCmdExploreTargetPath, "&Target Path", "Ctrl+Shift+T", "&Target Path", "",
                "Open The File Manager At Target Path", "", CtrlShift(Qt::Key_T)},
    CommandInfo{kCmdSwapPaths, "S&wap Paths", "Ctrl+W", "&Swap Paths", "",
                "Swap Source & Target Paths", "", Ctrl(Qt::Key_W)},
    CommandInfo{kCmdExploreSourceFile, "S&ource File", "Ctrl+Shift+O", "S&ource File", "",
                "Open The File Manager At Source File", "", CtrlShift(Qt::Key_O)},
    CommandInfo{kCmdExploreTargetFile, "T&arget File", "Ctrl+Shift+A", "T&arget File", "",
                "Open The File Manager At Target File", "", CtrlShift(Qt::Key_A)},
    CommandInfo{kCmdCompareWith,
                "Compare &With...",
                "",
                "Compare &With...",
                "",
                "Open The Pair In A Comparison Program",
                "",
                {}},
    CommandInfo{kCmdFind, "&Find ...", "/", "", "", "Show Only The Messages Found", "", {}},
};

// Tests both counts, so a selection count left over from a list that has since been emptied does
// not enable anything.
bool HasSelection(const CommandState& state) {
    return state.messageCount > 0 && state.selectedCount > 0;
}

// The count is tested before the flags because selectedFlags describes a message only when exactly
// one row is selected. `flags` is a mask of unwanted bits, and a single one of them in
// selectedFlags is enough to refuse.
bool OneSelectedWithout(const CommandState& state, uint32_t flags) {
    return state.messageCount > 0 && state.selectedCount == 1 && (state.selectedFlags & flags) == 0;
}

}  // namespace

bool IsCommandEnabled(int number, const CommandState& state) {
    // The rules read nothing but `state`, so the answer is only as fresh as the snapshot passed
    // in; ask again after a run starts or ends, or after the selection changes.
    switch (number) {
        case kCmdCompare:
            return !state.runActive;
        case kCmdStopComparison:
        case kCmdPauseResume:
            return state.runActive;
        case kCmdSummary:
            // Both tests are needed: a summary may still be ready from an earlier comparison while
            // a new one is running.
            return state.summaryReady && !state.runActive;
        case kCmdSaveList:
        case kCmdClearList:
            return state.messageCount > 0 && !state.runActive;
        // These work on the selected rows and do not look at runActive, so a selection enables
        // them during a run as well.
        case kCmdFileProperties:
        case kCmdCopySourceToTarget:
        case kCmdCopyTargetToSource:
        case kCmdMoveSourceToTarget:
        case kCmdMoveTargetToSource:
        case kCmdDeleteSource:
        case kCmdDeleteTarget:
            return HasSelection(state);
        case kCmdSelectAll:
            // The limit is the number of rows shown, not the number stored. With 10 messages of
            // which a find shows 4, 3 selected rows leave the command enabled and 4 disable it;
            // with shownCount unset the limit is 10, so 4 selected rows leave it enabled.
            return state.messageCount > 0 &&
                   state.selectedCount < state.shownCount.value_or(state.messageCount);
        case kCmdExploreSourceFile:
            return OneSelectedWithout(state, EF_ERROR_GROUP);
        case kCmdExploreTargetFile:
            return OneSelectedWithout(state, EF_ERROR_OR_NOT_FOUND_GROUP);
        case kCmdCompareWith:
            // The two masks are joined, so a bit from either group disables the command; a
            // comparison program needs both files of the pair.
            return OneSelectedWithout(state,
                                      EF_ERROR_OR_NOT_FOUND_GROUP | EF_SOURCE_NOT_FOUND_GROUP);
        default:
            // An unknown number also ends here and counts as enabled; Dispatch then returns
            // NoHandler for it unless a handler was registered under that number.
            return true;
    }
}

std::optional<QString> MenuHelpText(int number, bool isPopup, bool runActive) {
    // This test has to come before the look-up: 0, 1 and 2 have no row in the table, so Find would
    // return null and the status bar would keep the old item's text instead of showing the state.
    // `number` is not looked at for a popup.
    if (isPopup || number == 0 || number == 1 || number == 2) {
        return QString::fromLatin1(runActive ? kStateComparing : kStateReady);
    }
    const CommandInfo* info = CommandTable::Find(number);
    // The null test must stay first, since the second test reads through the pointer. Number 121
    // passes both and gives "Start Comparing"; 105 has a row with an empty help text and gives
    // std::nullopt, as an unknown number does.
    if (info == nullptr || *info->helpText == '\0') {
        return std::nullopt;
    }
    return QString::fromLatin1(info->helpText);
}

QString PauseResumeText(bool paused) {
    // "&Pause" is also the tray text in the row of kCmdPauseResume; change the two together, or
    // the item's label will differ after the first pause and resume.
    return paused ? QStringLiteral("Res&ume") : QStringLiteral("&Pause");
}

std::span<const CommandInfo> CommandTable::All() {
    return kCommands;
}

const CommandInfo* CommandTable::Find(int number) {
    // A linear scan by number, so the look-up does not depend on the order of the rows. If two
    // rows had the same number, only the first would be found.
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [number](const CommandInfo& c) { return c.number == number; });
    // The pointer leads into the constant table, so callers may keep it and must not delete it.
    return found == kCommands.end() ? nullptr : &*found;
}

QString CommandTable::MenuText(int number, bool withKeys) {
    const CommandInfo* info = Find(number);
    if (info == nullptr) {
        return {};
    }
    QString text = QString::fromLatin1(info->menuText);
    // The tab is added only when there is key text to follow it: 121 with keys gives "&Compare", a
    // tab and "Ctrl+C", while 303 has no key text and gives "&About Quillstead ..." alone.
    if (withKeys && *info->keyText != '\0') {
        text += QLatin1Char('\t') + QString::fromLatin1(info->keyText);
    }
    return text;
}

// An unknown number gives a null QString and a row without this text gives an empty one; isEmpty()
// is true for both, so use Find to tell them apart.
QString CommandTable::ContextText(int number) {
    const CommandInfo* info = Find(number);
    return info == nullptr ? QString() : QString::fromLatin1(info->contextText);
}

QString CommandTable::HelpText(int number) {
    const CommandInfo* info = Find(number);
    return info == nullptr ? QString() : QString::fromLatin1(info->helpText);
}

QString CommandTable::ToolTip(int number) {
    const CommandInfo* info = Find(number);
    return info == nullptr ? QString() : QString::fromLatin1(info->toolTip);
}

int CommandTable::CommandForKey(QKeyCombination key) {
    for (const CommandInfo& info : kCommands) {
        // HasShortcut() comes first because rows without an accelerator hold Qt::Key_unknown;
        // without the test, an unknown key pressed with no modifier would match the first such
        // row. Keys that appear only as key text, such as "/" for kCmdFind, are not matched here.
        if (info.HasShortcut() && info.shortcut == key) {
            return info.number;
        }
    }
    return 0;
}

void CommandTable::SetHandler(int number, Handler handler) {
    // An empty handler is erased rather than stored, so HasHandler is true only for something that
    // can be called, and Dispatch never calls an empty std::function, which would throw.
    if (handler) {
        handlers_[number] = std::move(handler);
    } else {
        handlers_.erase(number);
    }
}

bool CommandTable::HasHandler(int number) const {
    return handlers_.contains(number);
}

DispatchOutcome CommandTable::Dispatch(int number) const {
    const auto found = handlers_.find(number);
    if (found == handlers_.end()) {
        return DispatchOutcome::NoHandler;
    }
    // A copy, so that a handler may replace its own registration while it runs.
    const Handler handler = found->second;
    handler();
    return DispatchOutcome::Handled;
}

DispatchOutcome CommandTable::DispatchKey(int number) const {
    // The state is checked before the handler is looked up, so Disabled takes precedence over
    // NoHandler: Ctrl+S with no messages in the list gives Disabled whether or not a handler is
    // registered for 102.
    if (!IsCommandEnabled(number, State())) {
        return DispatchOutcome::Disabled;
    }
    return Dispatch(number);
}

}  // namespace qs
