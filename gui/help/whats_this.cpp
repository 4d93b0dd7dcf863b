// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/help/whats_this.h"

#include <algorithm>
#include <array>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

#include "gui/common/control_id.h"

namespace qs {

namespace {

// Finds the What's This text that belongs to a number and hands such texts out to a whole window.
// The texts sit in a constant table ordered by number, an order the compiler checks, and a second
// constant array holds the bare numbers drawn from it. ApplyWhatsThis goes through the root and
// its descendants, passes over the toolbar's own buttons and gives the other widgets to
// ApplyToWidget. That function handles group boxes, the tab control and the toolbar apart and
// sends ordinary controls straight to WhatsThisText. The helpers return how many texts they gave,
// and ApplyWhatsThis adds these up. No state is kept between calls.
struct HelpText {
    int context;
    const char* text;
};

// Both the id that marks the toolbar and a key of the table. The entry must stay: ApplyToWidget
// returns early when an id has no text, and the toolbar's actions would then get none either.
constexpr int kToolBarId = 2000;
// Has no entry in the table on purpose of the look-up: a tab control with this id gets help
// through its two tabs or not at all.
constexpr int kTabControlId = 1085;
// This and the next number are not looked up from a widget's id; ApplyToWidget asks for them by
// name, one for each tab. They are table keys too, so a new value must still fit between the
// neighbouring entries, now 8301 and 9060.
constexpr int kComparisonTabContext = 9020;
constexpr int kCurrentTabContext = 9050;

// Sorted by context, so that a look-up is a binary search.
constexpr std::array kTexts{
    // The main dialog.
    HelpText{1000,
             "The message list. Every difference and every error the last comparison found is "
             "one row: the path and the message. Click a column heading to sort by it, "
             "double-click a row to see its file properties, right-click for the commands "
             "that act on the selected rows."},
    HelpText{1006,
             "Browse for the Source folder: the folder whose files are looked up in the "
             "Target."},
    HelpText{1007, "Browse for the Target folder: the copy that is checked against the Source."},
    HelpText{1010,
             "The Source: the folder or the file the comparison starts from. Type a path, pick "
             "a recent one from the list or drop a file or folder here."},
    HelpText{1011,
             "The Target: the folder or the file that should hold an identical copy of the "
             "Source. Type a path, pick a recent one from the list or drop a file or folder "
             "here."},
    // The settings dialog: Report page.
    HelpText{1013, "Shows a short tip when the mouse rests on a toolbar button or a box."},
    HelpText{1014,
             "Reports every source folder that has no folder of the same name in the "
             "Target."},
    HelpText{1015,
             "Reports every file whose size in the Target differs from its size in the "
             "Source."},
    HelpText{1016,
             "Reports every file whose attributes or permissions differ between the Source "
             "and the Target."},
    HelpText{1017,
             "Reads both copies of every file and reports those whose contents differ. This is "
             "the only check that opens the files, and the slowest."},
    HelpText{1018,
             "Reports every folder whose attributes or permissions differ between the "
             "Source and the Target."},
    // The settings dialog: Limits page.
    HelpText{1021,
             "How many recent entries the Source, Target and Filter lists remember, from "
             "2 to 20."},
    HelpText{1022, "Raises or lowers the number of recent entries remembered, from 2 to 20."},
    HelpText{1024, "The number of messages after which a comparison stops, from 1 to 9999."},
    // The settings dialog: Files page.
    HelpText{1025,
             "Writes the report of every comparison to the log file when the comparison "
             "ends."},
    HelpText{1026,
             "The path of the log file. A name without a folder is kept in the folder the "
             "program was started in."},
    HelpText{1027, "Browse for the log file."},
    HelpText{1028, "Raises or lowers the message limit, from 1 to 9999."},
    HelpText{1029, "Browse for the startup file."},
    HelpText{1030, "Reports every source file that has no file of the same name in the Target."},
    HelpText{1032, "The path of the log file, below."},
    HelpText{1033,
             "Reports every file whose creation time differs between the Source and the "
             "Target. Where a file system keeps no creation time, nothing is reported."},
    HelpText{1034,
             "Reports every file whose last access time differs between the Source and "
             "the Target."},
    HelpText{1035,
             "Reports every file whose last modification time differs between the Source "
             "and the Target."},
    HelpText{1036,
             "Stops a comparison once it has written the number of messages given "
             "beside."},
    HelpText{1037, "The number of messages after which a comparison stops."},
    HelpText{1038, "The number of messages after which a comparison stops."},
    // The summary dialog.
    HelpText{1043, "How many messages the comparison wrote into the message list."},
    HelpText{1044, "The message limit of the comparison; greyed when the limit was off."},
    HelpText{1045, "Yes when the comparison was stopped before it had finished."},
    HelpText{1046, "How many folders of the Source the comparison looked at."},
    HelpText{1047, "How many files of the Source the comparison looked at."},
    HelpText{1048, "How many source folders had no folder of the same name in the Target."},
    HelpText{1049, "How many source files had no file of the same name in the Target."},
    HelpText{1050, "How many files had contents that differ."},
    HelpText{1051, "How many files had attributes that differ."},
    HelpText{1052, "How many files had sizes that differ."},
    HelpText{1053, "How many files had last access times that differ."},
    HelpText{1054, "How many files had creation times that differ."},
    HelpText{1055, "How many files had last modification times that differ."},
    HelpText{1056, "How many errors the system reported while the comparison ran."},
    HelpText{1057, "How many files could not be opened or read."},
    HelpText{1058, "How many bytes of file contents were read and compared."},
    HelpText{1059, "Yes when the comparison went through all subfolders of the Source."},
    HelpText{1060, "The message limit of the comparison; greyed when the limit was off."},
    HelpText{1061, "How many folders of the Source the comparison looked at."},
    HelpText{1062, "How many files of the Source the comparison looked at."},
    HelpText{1063, "How many source folders had no folder of the same name in the Target."},
    HelpText{1064, "How many source files had no file of the same name in the Target."},
    HelpText{1065, "How many files had contents that differ."},
    HelpText{1066, "How many files had attributes that differ."},
    HelpText{1067, "How many files had sizes that differ."},
    HelpText{1068, "How many files had last access times that differ."},
    HelpText{1069, "How many files had creation times that differ."},
    HelpText{1070, "How many files had last modification times that differ."},
    HelpText{1071, "How many errors the system reported while the comparison ran."},
    HelpText{1072, "How many files could not be opened or read."},
    HelpText{1073, "How many bytes of file contents were read and compared."},
    HelpText{1074, "How long the comparison took."},
    HelpText{1075, "The Source of the comparison."},
    HelpText{1076, "The Target of the comparison."},
    HelpText{1077, "How long the comparison took."},
    HelpText{1079, "How many files were skipped after an error."},
    HelpText{1080, "How many files were skipped after an error."},
    // The settings dialog's own buttons and its Display page.
    HelpText{1088,
             "Sets every control of the four pages to its default value. Nothing changes "
             "until you press Accept."},
    HelpText{1090,
             "Hides the window in the system tray, instead of the task bar, when it is "
             "minimised."},
    HelpText{1093,
             "Stores the settings in the startup file when you press Accept. Unchecked, "
             "the changes hold until the program ends."},
    HelpText{1094,
             "Replace writes a new log file for every comparison; Append adds each report "
             "to the end of the file."},
    // The save list dialog's options.
    HelpText{1111, "Saves every message of the list."},
    HelpText{1112, "Saves only the selected messages."},
    HelpText{1113, "Opens the help."},
    HelpText{1114, "Separates the toolbar from the path boxes."},
    // The summary dialog's buttons and labels.
    HelpText{1115, "Closes the summary."},
    HelpText{1116, "Yes when the comparison went through all subfolders of the Source."},
    HelpText{1117, "How many messages the comparison wrote into the message list."},
    HelpText{1118, "Yes when the comparison was stopped before it had finished."},
    HelpText{1119, "The file filter of the comparison."},
    HelpText{1120, "The Target of the comparison."},
    HelpText{1121, "The Source of the comparison."},
    // The settings dialog's Cancel and Accept.
    HelpText{1124, "Closes the settings without changing anything."},
    HelpText{1125, "Checks the values, applies them and closes the settings."},
    HelpText{1132, "How many recent entries the Source, Target and Filter lists remember."},
    HelpText{1133, "How many recent entries the Source, Target and Filter lists remember."},
    HelpText{1134, "The Source: the folder or the file the comparison starts from."},
    HelpText{1135, "The Target: the folder or the file checked against the Source."},
    HelpText{1150, "Saves this summary as a text file."},
    HelpText{1160,
             "Writes short difference messages: S in place of Size, MT in place of Last "
             "Modification Time."},
    HelpText{1161, "Plays the sound file below when a comparison ends."},
    HelpText{1166, "Browse for the sound file."},
    HelpText{1167, "The sound file played when a comparison ends."},
    HelpText{1171,
             "Shows a desktop notification with the number of messages when a comparison ends "
             "while the window is in the tray or another window is in front."},
    HelpText{1172, "The file filter of the comparison."},
    HelpText{1512, "Writes the summary of the last comparison before the messages."},
    HelpText{1513, "Asks before the program closes."},
    HelpText{1528,
             "The settings file. An empty path means quillstead.ini in the folder the "
             "program was started in."},
    HelpText{1533, "The path of the settings file, below."},
    // The toolbar, its Filter area and the status bar.
    HelpText{2000, "The toolbar: the commands used most, and the file filter."},
    HelpText{2100, "Starts comparing the Source with the Target."},
    HelpText{2102, "Goes through all subfolders of the Source when it is pressed in."},
    HelpText{2103, "Opens the settings: what to report, the limits, the files and the display."},
    HelpText{2104, "Shows the summary of the last comparison."},
    HelpText{2105, "Saves the message list as a text file."},
    HelpText{2106, "Removes every message from the list."},
    HelpText{2107, "Shows the source and the target data of the selected messages."},
    HelpText{2108, "Fits the columns of the message list to its width."},
    HelpText{2109, "Keeps the window in front of other windows when it is pressed in."},
    HelpText{2110, "Opens the help."},
    HelpText{2111, "Click this, then a control, to learn what the control does."},
    HelpText{2200,
             "The file filter: one pattern that names the files to compare. * stands for any "
             "run of characters, ? for one character; *.* compares every file."},
    HelpText{2300, "The file filter: one pattern that names the files to compare."},
    HelpText{2400, "The state of the program, the number of messages and the sort order."},
    HelpText{2600,
             "Reports every folder whose creation time differs between the Source and the "
             "Target."},
    HelpText{2601,
             "Reports every folder whose last access time differs between the Source and "
             "the Target."},
    HelpText{2602,
             "Reports every folder whose last modification time differs between the "
             "Source and the Target."},
    // The settings dialog: Careful page.
    HelpText{2701,
             "Reads file contents from the disk itself, not from the copy the system keeps in "
             "memory, so that a copy the disk no longer holds intact cannot pass. Slower."},
    HelpText{2702,
             "Reports every file and folder of the Target that has no entry of the same name "
             "in the Source."},
    HelpText{2703, "The time window, beside."},
    HelpText{2704,
             "How many seconds apart two times may be and still count as equal, from 0 to "
             "86400; 0 asks for the same time."},
    HelpText{2705, "Raises or lowers the time window, from 0 to 86400 seconds."},
    HelpText{2706, "The time window is given in seconds."},
    HelpText{2707,
             "Counts two times one hour apart, give or take the time window, as equal: the "
             "shift a copy on a file system that keeps local time shows after a change of "
             "daylight saving time."},
    HelpText{2708,
             "Compares files and folders whose names begin with a dot too. Unchecked, they "
             "are passed over."},
    HelpText{2709, "The names to pass over, below."},
    HelpText{2710,
             "Names to pass over, one a line: a file or a folder whose name matches one is "
             "not compared, a folder with everything below it. * stands for any run of "
             "characters, ? for one; capitals count."},
    HelpText{2711,
             "Records what each comparison verified as a baseline in the file below. When "
             "the file already holds baselines, the run is judged against them and the "
             "message list says which side changed since."},
    HelpText{2712,
             "The baseline file, which keeps every baseline recorded into it. It is made "
             "when it does not exist."},
    HelpText{2713,
             "Compares a Source or Target that is an archive file (tar, compressed or not, "
             "zip, 7z, cpio or ISO 9660) as the folder it was made from, without unpacking "
             "it."},
    // The settings dialog: Files page, the comparison program.
    HelpText{2721, "The command of the comparison program, below."},
    HelpText{2722,
             "The comparison program Compare With opens a differing pair in: the program and "
             "its arguments as in a terminal, %s for the source path and %t for the target "
             "path; without them the two paths come last. No shell runs it, and each path is "
             "one whole argument. Empty: the first of meld, kdiff3, kompare and diffuse that "
             "is installed."},
    // The file properties dialog.
    HelpText{7601, "The path of the source file or folder."},
    HelpText{7602, "The size of the source file."},
    HelpText{7603, "When the source file was created."},
    HelpText{7604, "When the source file was last changed."},
    HelpText{7605, "When the source file was last read."},
    HelpText{7606, "The attributes of the source file."},
    HelpText{7610, "The path of the target file or folder."},
    HelpText{7611, "The size of the target file."},
    HelpText{7612, "When the target file was created."},
    HelpText{7613, "When the target file was last changed."},
    HelpText{7615, "The attributes of the target file."},
    HelpText{7617, "When the target file was last read."},
    HelpText{7620, "Shows the previous selected message."},
    HelpText{7621, "Shows the next selected message."},
    HelpText{7622, "Closes the file properties."},
    HelpText{7631, "The source file cannot be written."},
    HelpText{7632, "The source file is hidden: its name begins with a dot."},
    HelpText{7633, "The source file is marked for archiving."},
    HelpText{7634, "The source file belongs to the system."},
    HelpText{7635, "The source entry is a folder."},
    HelpText{7636, "The source file is stored compressed."},
    HelpText{7637, "The source file is temporary."},
    HelpText{7638, "The source file is stored offline."},
    HelpText{7641, "The target file cannot be written."},
    HelpText{7642, "The target file is hidden: its name begins with a dot."},
    HelpText{7643, "The target file is marked for archiving."},
    HelpText{7644, "The target file belongs to the system."},
    HelpText{7645, "The target entry is a folder."},
    HelpText{7646, "The target file is stored compressed."},
    HelpText{7647, "The target file is temporary."},
    HelpText{7648, "The target file is stored offline."},
    HelpText{7702, "The size of the source file."},
    HelpText{7703, "When the source file was created."},
    HelpText{7704, "When the source file was last changed."},
    HelpText{7705, "When the source file was last read."},
    HelpText{7711, "The size of the target file."},
    HelpText{7712, "When the target file was created."},
    HelpText{7713, "When the target file was last changed."},
    HelpText{7717, "When the target file was last read."},
    HelpText{8200, "How many folders had creation times that differ."},
    HelpText{8201, "How many folders had last access times that differ."},
    HelpText{8202, "How many folders had last modification times that differ."},
    HelpText{8203, "How many folders had creation times that differ."},
    HelpText{8204, "How many folders had last access times that differ."},
    HelpText{8205, "How many folders had last modification times that differ."},
    HelpText{8206, "How many folders had attributes that differ."},
    HelpText{8207, "How many folders had attributes that differ."},
    HelpText{8300, "Browse for the Source file, to compare one file with another."},
    HelpText{8301, "Browse for the Target file, to compare one file with another."},
    HelpText{kComparisonTabContext,
             "The source and the target as they were when the comparison ran."},
    HelpText{kCurrentTabContext,
             "The source and the target as they are on disk now. Refresh reads them again."},
    HelpText{9060, "Shows the key of each command beside it in the menus."},
    HelpText{10001, "The message that the comparison wrote."},
};

// Compares each entry with the one before it, so the loop starts at 1 and a table of one entry
// passes. It is constexpr so that the check can run while compiling.
constexpr bool SortedByContext() {
    for (std::size_t i = 1; i < kTexts.size(); ++i) {
        // Equality fails as well as a wrong order. 1007 followed by 1010 passes, while 1011
        // followed by 1011 gives 1011 >= 1011 and is refused, since a look-up could reach only the
        // first of two equal entries.
        if (kTexts[i - 1].context >= kTexts[i].context) {
            return false;
        }
    }
    return true;
}
// An entry added in the wrong place stops the build here. Without this check the binary search
// could miss entries that are in the table, and their controls would lose their help with no sign
// of it.
static_assert(SortedByContext(), "the help texts must be sorted by context, without repeats");

// Worked out from kTexts while compiling, so the list of numbers cannot drift from the texts and
// needs no upkeep of its own. It lives as long as the program, which lets WhatsThisContexts return
// a view of it.
constexpr auto kContexts = [] {
    // Takes its size from the table, whose own length is deduced from its entries, so adding an
    // entry needs no count changed anywhere.
    std::array<int, kTexts.size()> contexts{};
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        // Keeps the position as well as the value: contexts[i] belongs to kTexts[i], and the
        // ascending order carries over.
        contexts[i] = kTexts[i].context;
    }
    return contexts;
}();

// The file properties dialog's tab control is the one whose tabs read Comparison and
// Current; the settings dialog's tab control (the same id) has no help.
bool IsPropertiesTabs(const QTabWidget* tabs) {
    // A title may hold an ampersand that marks its shortcut letter, so "&Comparison" must count as
    // "Comparison". tabText returns a copy, and the removal leaves the tab itself as it was. The
    // titles are compared letter for letter and in this order: renaming or swapping the tabs makes
    // this false, and both lose their help.
    return tabs->count() == 2 && tabs->tabText(0).remove(QLatin1Char('&')) == u"Comparison" &&
           tabs->tabText(1).remove(QLatin1Char('&')) == u"Current";
}

// Gives texts by position, not by the id of a button. Action 0 asks for context 2100, action 3 for
// 2103, and so on, so the order of the actions in the toolbar and the entries from 2100 up must be
// changed together.
int ApplyToToolBar(QToolBar* toolBar) {
    int given = 0;
    // The list includes separators, and they use up a position. Inserting or removing one shifts
    // the text of every action after it.
    const auto actions = toolBar->actions();
    for (int i = 0; i < actions.size(); ++i) {
        // Position 1 gives 2101, which the table leaves out, so the entry there is skipped and
        // position 2 still gets 2102. Positions past the last toolbar text, such as 12 with
        // context 2112, are skipped in the same way.
        const QString text = WhatsThisText(ToolBarHelpContext(i));
        if (text.isEmpty()) {
            continue;
        }
        // The action gets the text besides its button, because the same action can also stand in a
        // menu, where Qt takes the help from the action and not from a toolbar button.
        actions[i]->setWhatsThis(text);
        // widgetForAction returns null when the toolbar has no widget for the action; the action
        // then keeps its text and still counts.
        if (QWidget* button = toolBar->widgetForAction(actions[i])) {
            button->setWhatsThis(text);
        }
        // An action and its button count as one. A toolbar of twelve actions that gets the texts
        // of 2100 and 2102 to 2111 returns 11.
        ++given;
    }
    return given;
}

// Decides by the widget's id and type what it gets, and returns the number of texts given. The
// order of the tests matters: the exclusions and the tab control come before the general look-up,
// and the toolbar's actions come after it. It does not go down to child widgets, which is left to
// ApplyWhatsThis.
int ApplyToWidget(QWidget* widget) {
    const int id = ControlIdOf(widget);
    // An id of 0 is treated as no id. A group box is turned away before the look-up, so it gets
    // nothing even if its id is a key of the table.
    if (id == 0 || qobject_cast<QGroupBox*>(widget) != nullptr) {
        return 0;
    }
    // Both the type and the id must fit. Any other tab widget goes on to the look-up by its own
    // id, like an ordinary control.
    if (auto* tabs = qobject_cast<QTabWidget*>(widget); tabs != nullptr && id == kTabControlId) {
        // Two tab controls share this id, so the id alone cannot tell which one has help.
        // Returning here leaves the other one untouched.
        if (!IsPropertiesTabs(tabs)) {
            return 0;
        }
        // The texts go to the tab bar, one per tab, so that each title explains itself instead of
        // the whole control showing a single text. Indices 0 and 1 exist because IsPropertiesTabs
        // has just required exactly two tabs.
        tabs->tabBar()->setTabWhatsThis(0, WhatsThisText(kComparisonTabContext));
        tabs->tabBar()->setTabWhatsThis(1, WhatsThisText(kCurrentTabContext));
        // Counts the two tabs; the tab widget itself receives no text.
        return 2;
    }
    const QString text = WhatsThisText(id);
    // Leaves the widget as it is instead of setting an empty text, so help that was set on it
    // elsewhere survives.
    if (text.isEmpty()) {
        return 0;
    }
    widget->setWhatsThis(text);
    int given = 1;
    // The toolbar has its own text by now, which shows where no button is hit. Its actions are
    // added to the count: 1 for the bar and 11 for the actions make 12.
    if (auto* toolBar = qobject_cast<QToolBar*>(widget); toolBar != nullptr && id == kToolBarId) {
        given += ApplyToToolBar(toolBar);
    }
    return given;
}

}  // namespace

// Serves control ids, toolbar positions and tab contexts alike, as they share one range of
// numbers. An unknown number is an ordinary case and gives an empty string, which the callers here
// take as "no help".
QString WhatsThisText(int context) {
    // lower_bound stops at the first entry whose context is not below the wanted one, which need
    // not be a match. The comparison takes an entry and a plain number, so no HelpText has to be
    // built for the search.
    const auto* found =
        std::lower_bound(kTexts.begin(), kTexts.end(), context,
                         [](const HelpText& entry, int wanted) { return entry.context < wanted; });
    // The test for the end must come first, because the end cannot be read. 10002 lies past the
    // last entry and ends there; 1012 lands on the entry for 1013, and the second test turns it
    // down.
    if (found == kTexts.end() || found->context != context) {
        return {};
    }
    // Makes a QString with its own copy of the characters, so the caller holds nothing that points
    // into the table.
    return QString::fromUtf8(found->text);
}

// The view points at constant data that lasts as long as the program, so a caller may keep it and
// need not free anything.
std::span<const int> WhatsThisContexts() {
    return kContexts;
}

// Can be called again on the same window: the same texts are set once more and counted once more,
// so the result is the number given in this call, not the number newly added. Widgets created
// after the call have no text until it is made again.
int ApplyWhatsThis(QWidget* root) {
    if (root == nullptr) {
        return 0;
    }
    // findChildren does not return the object it is called on, so the root needs its own call.
    // This is also how a toolbar passed as the root gets its actions' texts.
    int given = ApplyToWidget(root);
    // Searches at every depth, not only among direct children, so controls nested in pages and
    // boxes are reached too.
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // The toolbar's buttons carry their command numbers; their texts come by position.
        if (qobject_cast<QToolBar*>(child->parentWidget()) != nullptr &&
            ControlIdOf(child->parentWidget()) == kToolBarId &&
            qobject_cast<QAbstractButton*>(child) != nullptr) {
            // Without this skip a button's id would be looked up as if it were a control id, and a
            // chance match would replace the text given by position and be counted again. Only
            // buttons directly on the toolbar are passed over; other widgets placed there are
            // still looked up by their ids.
            continue;
        }
        given += ApplyToWidget(child);
    }
    return given;
}

}  // namespace qs
