// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The file properties dialog over messages about real files in temporary folders: the
// caption and the Prev and Next buttons, not-found and error messages, folders, a delete
// through the menu, 64-bit sizes, the menu's paths and its help.
#include "gui/actions/properties_dialog.h"

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <ctime>
#include <filesystem>

#include "engine/event_flags.h"
#include "engine/message_store.h"
#include "gui/common/control_id.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"
#include "tests/prompts/test_prompt_context.h"

namespace qs::test {
namespace {

// A walk of src/ against dst/ and a store of the messages a test adds.
class Rig {
  public:
    // Both roots end in "/" and both folders exist before a test adds anything, so a lookup under
    // them can fail only for the entry itself. The store is initialised here, ahead of the first
    // StoreInsert.
    Rig() {
        run.sourcePath = tree / "src/";
        run.targetPath = tree / "dst/";
        tree.MakeDir("src");
        tree.MakeDir("dst");
        store.InitMessageStore();
    }

    // The path is relative to the temporary folder. A failed lookup gives default data instead of
    // failing the test, so Add also accepts names that are not on the disk, such as "locked" or
    // "gone".
    EntryData DataOf(const std::string& relative) {
        FindData found;
        if (fs.Lookup(tree / relative, found) != ERROR_SUCCESS) {
            return {};
        }
        return found.data;
    }

    // A message about `name` (under both roots); its data is what the disk holds now.
    int Add(const std::string& name, const char* text, uint32_t flags) {
        // A final "/" marks a folder: "docs/" is looked up as "docs", while its message path keeps
        // the slash and becomes dst/docs/.
        const bool folder = name.ends_with('/');
        const std::string bare = folder ? name.substr(0, name.size() - 1) : name;
        // Both sides are read at the time of this call, so a test has to write, resize and date
        // its files before it calls Add. What it changes afterwards is seen only by the Current
        // tab.
        const EntryData source = DataOf("src/" + bare);
        const EntryData target = DataOf("dst/" + bare);
        // An error is recorded under the source path; each other message is recorded under the
        // target path, even when the target is what is missing.
        const bool error = (flags & EF_ERROR_GROUP) != 0;
        const std::string path = error ? tree / ("src/" + bare) : tree / ("dst/" + name);
        // The sign of the key tells a folder from a file, so counting starts at 1: a first message
        // about "docs/" gets -1, and a zero could not carry the sign.
        const int key = static_cast<int>(store.Count()) + 1;
        // An error hands over neither side's data, a not-found message only the source's, and a
        // difference both. A null pointer is how the store learns that nothing was recorded for a
        // side.
        return store.StoreInsert(-1, path, text, folder ? -key : key, 0, flags,
                                 error ? nullptr : &source,
                                 error || (flags & EF_NOT_FOUND_GROUP) != 0 ? nullptr : &target);
    }

    // The caller owns the dialog and declares it after its Rig, so the dialog is destroyed first,
    // while the store, the file system and the main window still exist. Tests that set an action
    // do so before this call.
    std::unique_ptr<PropertiesDialog> Open(std::vector<int> selection) {
        return std::make_unique<PropertiesDialog>(std::move(selection), store, run, fs, actions,
                                                  context, context.MainWindow());
    }

    // Declared first, the temporary folder is built before the members that work on it and
    // destroyed after them.
    TempDir tree;
    RealFileSystem fs;
    ComparisonStats run;
    MessageStore store;
    PropertiesActions actions;
    TestPromptContext context;
};

// The two tabs use the same control ids, so a search has to start at one page; started at the
// dialog it could find the other tab's control.
QWidget* Page(const PropertiesDialog& dialog, int tab) {
    return dialog.Tabs()->widget(tab);
}

QString GroupTitle(const PropertiesDialog& dialog, int tab, int id) {
    auto* group = qobject_cast<QGroupBox*>(FindControl(Page(dialog, tab), id));
    return group != nullptr ? group->title() : QStringLiteral("<none>");
}

QString ValueText(const PropertiesDialog& dialog, int tab, int id) {
    auto* label = qobject_cast<QLabel*>(FindControl(Page(dialog, tab), id));
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

// An id the page lacks reads as disabled, so only a true result also shows that the control is
// there.
bool Enabled(const PropertiesDialog& dialog, int tab, int id) {
    QWidget* control = FindControl(Page(dialog, tab), id);
    return control != nullptr && control->isEnabled();
}

// The search starts at the dialog, not at a page, because these buttons must still work when an
// error message hides the tabs. The result is null for an unknown id or a control that is not a
// push button.
QPushButton* Button(const PropertiesDialog& dialog, int id) {
    return qobject_cast<QPushButton*>(FindControl(&dialog, id));
}

// The states come in menu bar order. The tests expect six, of which the fifth is Refresh and the
// sixth Compare With.
std::vector<bool> MenuEnabling(const PropertiesDialog& dialog) {
    std::vector<bool> enabled;
    for (QAction* action : dialog.Menus()->actions()) {
        enabled.push_back(action->isEnabled());
    }
    return enabled;
}

// These are positions in the tab widget, so they have to follow the order in which the dialog adds
// its pages. The first page shows what the message recorded, the second what the disk holds.
constexpr int kComparison = 0;
constexpr int kCurrent = 1;
// The target group and its controls that follow whether the entry is there.
constexpr int kTargetGroup = 1158;
constexpr int kTargetControls[] = {7612, 7613, 7617, 7712, 7713, 7717, 7615, 7641, 7648};

// Qt Test runs each private slot as a test of its own. Every slot builds its own Rig, so no files,
// messages or recorded calls pass from one test to another.
class PropertiesDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void oneMessageHasNoPrevOrNext() {
        Rig rig;
        rig.tree.WriteFile("src/a.txt", "12345");
        rig.tree.WriteFile("dst/a.txt", "123");
        const int row = rig.Add("a.txt", " File Sizes Different", EF_SIZE);
        auto dialog = rig.Open({row});
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("File Properties - 1 of 1"));
        QVERIFY(!Button(*dialog, kPropertiesPrevId)->isEnabled());
        QVERIFY(!Button(*dialog, kPropertiesNextId)->isEnabled());
        QCOMPARE(ValueText(*dialog, kComparison, 10001), QStringLiteral(" File Sizes Different"));
        // Size 7602 belongs to the source and 7611 to the target: "12345" gives 5 bytes and "123"
        // gives 3. The source is read from the Comparison tab and the target from the Current tab,
        // which covers both ways of filling a page.
        QCOMPARE(ValueText(*dialog, kComparison, 7602), QStringLiteral("5 bytes"));
        QCOMPARE(ValueText(*dialog, kCurrent, 7611), QStringLiteral("3 bytes"));
        QCOMPARE(GroupTitle(*dialog, kComparison, kTargetGroup), QStringLiteral("Target File"));
        // Refresh is grey on the Comparison tab and lit on the Current tab; Compare With is
        // lit for a pair whose two files exist.
        QCOMPARE(MenuEnabling(*dialog), (std::vector<bool>{true, true, true, true, false, true}));
        // The tabs take no focus: Ctrl+Tab and Ctrl+Page Up turn them from the buttons.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The key goes to the Close button to show that the shortcut works while a button has the
        // focus. One step forward leads from tab 0 to tab 1, and Ctrl+Page Up leads back.
        QTest::keyClick(Button(*dialog, kPropertiesCloseId), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(dialog->Tabs()->currentIndex(), kCurrent);
        // Only the fifth state changes with the tab, since a refresh reads the disk again and the
        // Comparison page is not drawn from the disk.
        QCOMPARE(MenuEnabling(*dialog), (std::vector<bool>{true, true, true, true, true, true}));
        QTest::keyClick(Button(*dialog, kPropertiesCloseId), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(dialog->Tabs()->currentIndex(), kComparison);
    }

    void notFoundTargetIsGreyedUntilItAppears() {
        Rig rig;
        rig.tree.WriteFile("src/new.txt", "x");
        const int row = rig.Add("new.txt", " Target File Not Found", EF_FILE_NOT_FOUND);
        auto dialog = rig.Open({row});
        for (const int tab : {kComparison, kCurrent}) {
            QCOMPARE(GroupTitle(*dialog, tab, kTargetGroup), QStringLiteral("Target Not Found"));
            for (const int id : kTargetControls) {
                QVERIFY2(!Enabled(*dialog, tab, id), qPrintable(QString::number(id)));
            }
            // A target that is not there has an empty size, not "0 bytes", which would describe an
            // empty file that exists.
            QCOMPARE(ValueText(*dialog, tab, 7611), QString());
            QCOMPARE(GroupTitle(*dialog, tab, 1173), QStringLiteral("Source File"));
        }
        // The file appears after the dialog has filled both pages, so nothing shows it until
        // Refresh is carried out.
        rig.tree.WriteFile("dst/new.txt", "xy");
        // The Current tab has to be in front first, because Refresh is grey on the Comparison tab.
        // Command returns true when it has carried the command out.
        dialog->Tabs()->setCurrentIndex(kCurrent);
        QVERIFY(dialog->Command(kPropertiesRefresh));
        QCOMPARE(GroupTitle(*dialog, kCurrent, kTargetGroup), QStringLiteral("Target File"));
        QCOMPARE(ValueText(*dialog, kCurrent, 7611), QStringLiteral("2 bytes"));
        QVERIFY(Enabled(*dialog, kCurrent, 7613));
        // The Comparison page keeps what the message recorded, whatever a refresh finds on the
        // disk.
        QCOMPARE(GroupTitle(*dialog, kComparison, kTargetGroup),
                 QStringLiteral("Target Not Found"));
    }

    void errorMessageShowsOnlyItsTextAndTheTabComesBack() {
        Rig rig;
        rig.tree.WriteFile("src/a", "1");
        rig.tree.WriteFile("dst/a", "2");
        const int first = rig.Add("a", " File Contents Different", EF_CONTENTS);
        // Nothing named "locked" is on the disk. An error message needs no entry data, and its
        // text ends in a line break that the dialog is expected to drop.
        const int error = rig.Add("locked", " System Error 5: Access is denied.\r\n",
                                  EF_SYSTEM_ERROR | EF_SKIPPED);
        const int third = rig.Add("a", " File Contents Different", EF_CONTENTS);
        auto dialog = rig.Open({first, error, third});
        dialog->show();
        // The tab is changed before the error is reached, so that the step after it can show that
        // the choice outlives the hidden tabs.
        dialog->Tabs()->setCurrentIndex(kCurrent);
        dialog->ShowNext();
        QVERIFY(dialog->ShowsError());
        QVERIFY(!dialog->Tabs()->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("File Properties - 2 of 3"));
        auto* text =
            qobject_cast<QPlainTextEdit*>(FindControl(dialog.get(), kPropertiesErrorTextId));
        QVERIFY(text != nullptr && text->isVisible());
        // The text is the source path, a blank line, the message without its final "\r\n", another
        // blank line and, because EF_SKIPPED is set, the sentence about skipping. The message
        // keeps its leading space.
        QCOMPARE(text->toPlainText(),
                 QString::fromStdString(rig.tree / "src/locked") +
                     QStringLiteral("\n\n System Error 5: Access is denied.\n\nThis file was "
                                    "skipped."));
        // An error has no pair of entries to act on, so the whole menu bar is grey.
        QCOMPARE(MenuEnabling(*dialog),
                 (std::vector<bool>{false, false, false, false, false, false}));
        // Command refuses as well when it is called directly, so the rule does not rest on the
        // menu being grey.
        QVERIFY(!dialog->Command(kPropertiesDeleteTarget));
        // Prev and Next stay lit on an error, or the user could not get past it to the rest of the
        // selection.
        QVERIFY(Button(*dialog, kPropertiesPrevId)->isEnabled());
        QVERIFY(Button(*dialog, kPropertiesNextId)->isEnabled());

        dialog->ShowNext();
        QVERIFY(!dialog->ShowsError());
        QVERIFY(dialog->Tabs()->isVisible());
        // The third message returns to the Current tab chosen before the error, not to the
        // Comparison tab a new dialog starts with.
        QCOMPARE(dialog->Tabs()->currentIndex(), kCurrent);
        QCOMPARE(MenuEnabling(*dialog), (std::vector<bool>{true, true, true, true, true, true}));
        QVERIFY(!Button(*dialog, kPropertiesNextId)->isEnabled());
    }

    // Here the dialog opens on an error, so no tab has been chosen when the first entry comes up
    // and the Comparison tab is the one to show.
    void errorFirstThenEntryShowsTheComparisonTab() {
        Rig rig;
        rig.tree.WriteFile("src/a", "1");
        const int error = rig.Add("gone", " System Error 2: not found", EF_SYSTEM_ERROR);
        const int entry = rig.Add("a", " Target File Not Found", EF_FILE_NOT_FOUND);
        auto dialog = rig.Open({error, entry});
        QVERIFY(dialog->ShowsError());
        QVERIFY(!Button(*dialog, kPropertiesPrevId)->isEnabled());
        dialog->ShowNext();
        QCOMPARE(dialog->Tabs()->currentIndex(), kComparison);
        // A target that is not there gives nothing to compare with.
        QCOMPARE(MenuEnabling(*dialog), (std::vector<bool>{true, true, true, true, false, false}));
    }

    void folderHasNoSizeAndItsDirectoryBox() {
        Rig rig;
        rig.tree.MakeDir("src/docs");
        rig.tree.MakeDir("dst/docs");
        // The final "/" makes this a folder message with a negative key. The times on the disk
        // need not differ, since the flags alone give the kind of message.
        const int row = rig.Add("docs/", " Directory Modification Times Different", EF_MOD_TIME);
        auto dialog = rig.Open({row});
        for (const int tab : {kComparison, kCurrent}) {
            // Each pair is the label of a size and its value, one pair for the source and one for
            // the target. Both are grey and the value is empty, as a folder has no size to show.
            for (const auto& [label, value] : {std::pair{7702, 7602}, std::pair{7711, 7611}}) {
                QVERIFY(!Enabled(*dialog, tab, label));
                QVERIFY(!Enabled(*dialog, tab, value));
                QCOMPARE(ValueText(*dialog, tab, value), QString());
            }
            for (const int box : {7635, 7645}) {
                auto* check = qobject_cast<QCheckBox*>(FindControl(Page(*dialog, tab), box));
                QVERIFY(check != nullptr && check->isChecked());
            }
            // This value stays lit, so the loop above proves that the size alone is greyed and not
            // the whole side.
            QVERIFY(Enabled(*dialog, tab, 7603));
        }
    }

    void deleteThroughTheMenuShowsTheTargetGone() {
        Rig rig;
        rig.tree.WriteFile("src/a.txt", "1");
        rig.tree.WriteFile("dst/a.txt", "22");
        const int row = rig.Add("a.txt", " File Sizes Different", EF_SIZE);
        std::vector<std::string> removed;
        // The action notes the path and really deletes the file, so the dialog finds it gone when
        // it looks at the disk again. It must be set before Open.
        rig.actions.remove = [&removed](QWidget* owner, const std::string& path) {
            QVERIFY(owner != nullptr);
            removed.push_back(path);
            std::filesystem::remove(path);
        };
        auto dialog = rig.Open({row});
        dialog->Tabs()->setCurrentIndex(kCurrent);
        // The menu and its action are found by object name, so a change to their captions does not
        // touch this test.
        QMenu* menu = dialog->Menus()->findChild<QMenu*>(QStringLiteral("deleteMenu"));
        QVERIFY(menu != nullptr);
        QAction* target = menu->findChild<QAction*>(QStringLiteral("deleteTarget"));
        QVERIFY(target != nullptr);
        target->trigger();
        QCOMPARE(removed, std::vector<std::string>{rig.tree / "dst/a.txt"});
        // No Refresh is sent here: the delete command itself has to read the Current page again
        // once the action returns.
        QCOMPARE(GroupTitle(*dialog, kCurrent, kTargetGroup), QStringLiteral("Target Not Found"));
        QCOMPARE(GroupTitle(*dialog, kComparison, kTargetGroup), QStringLiteral("Target File"));
        // The recorded size still comes from "22", the two bytes the target held when the message
        // was added.
        QCOMPARE(ValueText(*dialog, kComparison, 7611), QStringLiteral("2 bytes"));
    }

    void copyMoveAndExploreActOnTheMessageShown() {
        Rig rig;
        rig.tree.MakeDir("src/docs");
        rig.tree.MakeDir("dst/docs");
        const int row = rig.Add("docs/", " Directory Attributes Different", EF_ATTRIBUTES);
        std::vector<std::tuple<int, std::string, std::string>> calls;
        // The action only notes its arguments and moves nothing, so both folders are still there
        // for each command that follows.
        rig.actions.copyOrMove = [&calls](QWidget*, int op, const std::string& from,
                                          const std::string& to) {
            calls.emplace_back(op, from, to);
        };
        std::vector<std::pair<bool, std::string>> explored;
        rig.actions.explore = [&explored](bool source, const std::string& path) {
            explored.emplace_back(source, path);
        };
        auto dialog = rig.Open({row});
        const std::string src = rig.tree / "src/docs";
        const std::string dst = rig.tree / "dst/docs";
        QVERIFY(dialog->Command(kPropertiesCopySourceToTarget));
        QVERIFY(dialog->Command(kPropertiesCopyTargetToSource));
        QVERIFY(dialog->Command(kPropertiesMoveSourceToTarget));
        QVERIFY(dialog->Command(kPropertiesMoveTargetToSource));
        using Call = std::tuple<int, std::string, std::string>;
        // Operation 1 is a copy and 2 a move. The folder's message path ends in "/", but both
        // paths reach the action without it, and the direction only swaps them.
        QCOMPARE(calls, (std::vector<Call>{Call{1, src, dst}, Call{1, dst, src}, Call{2, src, dst},
                                           Call{2, dst, src}}));
        QVERIFY(dialog->Command(kPropertiesExploreSource));
        QVERIFY(dialog->Command(kPropertiesExploreTarget));
        // Exploring, unlike copying, is given the folder's path with its final "/". The flag is
        // true for the source side.
        QCOMPARE(explored, (std::vector<std::pair<bool, std::string>>{{true, src + "/"},
                                                                      {false, dst + "/"}}));
    }

    void sizeBeyondFourGigabytes() {
        Rig rig;
        rig.tree.WriteFile("src/big.img", "");
        rig.tree.WriteFile("dst/big.img", "");
        // The size must be set before Add reads it. 5,000,000,000 is above 4,294,967,296, so a
        // size cut to 32 bits anywhere on the way would show as 705,032,704.
        std::filesystem::resize_file(rig.tree / "dst/big.img", 5000000000ull);
        const int row = rig.Add("big.img", " File Sizes Different", EF_SIZE);
        auto dialog = rig.Open({row});
        QCOMPARE(ValueText(*dialog, kComparison, 7611), QStringLiteral("5,000,000,000 bytes"));
        QCOMPARE(ValueText(*dialog, kCurrent, 7611), QStringLiteral("5,000,000,000 bytes"));
        // An empty file that exists reads "0 bytes", while a missing one reads as nothing.
        QCOMPARE(ValueText(*dialog, kComparison, 7602), QStringLiteral("0 bytes"));
    }

    // The longest date there is and a ten-digit size: every value is drawn whole, and no
    // attribute box lies over one, on both tabs (the dialog once took a minimum narrower
    // than its pages and squeezed the values under the boxes).
    void valuesAreDrawnWholeBesideTheBoxes() {
        Rig rig;
        rig.tree.WriteFile("src/big.img", "");
        rig.tree.WriteFile("dst/big.img", "");
        std::filesystem::resize_file(rig.tree / "src/big.img", 5000000000ull);
        // The tm fields count years from 1900 and months from 0, so 126 and 8 mean September 2026.
        // A tm_isdst of -1 lets mktime work out summer time, so noon stays noon in the local zone
        // the test runs in.
        std::tm noon{};
        noon.tm_year = 2026 - 1900;
        noon.tm_mon = 8;
        noon.tm_mday = 30;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        const int64_t wednesday = std::mktime(&noon);
        // The times are set before Add, so the recorded page and the current page show the same
        // long date.
        rig.tree.SetTimes("src/big.img", wednesday, wednesday);
        rig.tree.SetTimes("dst/big.img", wednesday, wednesday);
        const int row = rig.Add("big.img", " File Sizes Different", EF_SIZE);
        auto dialog = rig.Open({row});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        for (const int tab : {kComparison, kCurrent}) {
            dialog->Tabs()->setCurrentIndex(tab);
            // The page just brought to the front is laid out by pending events; the positions and
            // widths below are not final until these have run.
            QApplication::processEvents();
            QCOMPARE(ValueText(*dialog, tab, 7604),
                     QStringLiteral("Wednesday, 30 September 2026 12:00:00 PM"));
            const QList<QCheckBox*> boxes = Page(*dialog, tab)->findChildren<QCheckBox*>();
            for (const int id : {7602, 7603, 7604, 7605, 7611, 7612, 7613, 7617}) {
                auto* value = qobject_cast<QLabel*>(FindControl(Page(*dialog, tab), id));
                QVERIFY(value != nullptr);
                // This is the width the text takes in the label's own font. A narrower label would
                // cut the end of the value off.
                const int needed = value->fontMetrics().horizontalAdvance(value->text());
                QVERIFY2(
                    value->width() >= needed,
                    qPrintable(
                        QStringLiteral("%1: %2 of %3").arg(id).arg(value->width()).arg(needed)));
                // Labels and boxes are both mapped to the dialog, so their rectangles can be
                // compared whatever their parents are. The text's own width is used, not the
                // label's, so empty space to the right of a short value does not count as an
                // overlap.
                const QRect drawn(value->mapTo(dialog.get(), QPoint(0, 0)),
                                  QSize(needed, value->height()));
                for (QCheckBox* box : boxes) {
                    const QRect boxRect(box->mapTo(dialog.get(), QPoint(0, 0)), box->size());
                    QVERIFY2(!drawn.intersects(boxRect),
                             qPrintable(QString::number(id) + QLatin1Char(' ') + box->text()));
                }
            }
        }
    }

    // A path longer than any line (the system allows 4,096 bytes) wraps inside the page: the
    // dialog keeps its width and the text stays whole.
    void aLongErrorPathWrapsInsideThePage() {
        Rig rig;
        // The path comes to 1,701 characters below src/, far more than one line of the dialog
        // holds. It is never created on the disk, and Add passes it on as an error without entry
        // data.
        const std::string deep = std::string(1500, 'd') + "/" + std::string(200, 'e');
        const int entry = rig.Add("a", " Target File Not Found", EF_FILE_NOT_FOUND);
        const int error = rig.Add(deep, " System Error 206: The filename or extension is too long.",
                                  EF_SYSTEM_ERROR);
        auto dialog = rig.Open({entry, error});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The width with the tabs in view is the measure; the error page must fit into it.
        const int width = dialog->width();
        dialog->ShowNext();
        QApplication::processEvents();
        QCOMPARE(dialog->width(), width);
        // A minimum above the present width would let the layout widen the dialog later, even if
        // it has not done so yet.
        QVERIFY(dialog->minimumSizeHint().width() <= width);
        auto* text =
            qobject_cast<QPlainTextEdit*>(FindControl(dialog.get(), kPropertiesErrorTextId));
        QVERIFY(text != nullptr);
        QVERIFY(text->toPlainText().startsWith(QString::fromStdString(rig.tree / ("src/" + deep))));
        QVERIFY(text->document()->lineCount() >= 1);
        // A document no wider than the viewport has been wrapped, and no part of the path lies out
        // of sight to the right.
        QVERIFY(text->document()->size().width() <= text->viewport()->width());
    }

    // Centred over a main window near the foot of the screen and shorter than itself, the
    // dialog would start at the main window's top and reach below the screen.
    void staysWholeOnTheScreen() {
        Rig rig;
        rig.tree.WriteFile("src/a", "1");
        const int row = rig.Add("a", " Target File Not Found", EF_FILE_NOT_FOUND);
        QWidget* main = rig.context.MainWindow();
        const QRect screen = main->screen()->availableGeometry();
        // The main window is only 100 high and starts 120 above the bottom of the usable screen,
        // which leaves less room below its top than the dialog needs.
        main->setGeometry(screen.left() + 40, screen.bottom() - 120, 300, 100);
        // The main window is shown and exposed before the dialog opens, so it has a real position
        // for the dialog to centre on.
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto dialog = rig.Open({row});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The frame's geometry is compared, not the content's, so the title bar and borders have
        // to be on the screen too.
        QVERIFY2(screen.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())));
    }

    void prevAndNextWalkAMixedSelection() {
        Rig rig;
        rig.tree.WriteFile("src/a", "1");
        rig.tree.WriteFile("dst/a", "2");
        rig.tree.WriteFile("src/b", "1");
        rig.tree.MakeDir("src/d");
        rig.tree.MakeDir("dst/d");
        const int contents = rig.Add("a", " File Contents Different", EF_CONTENTS);
        const int missing = rig.Add("b", " Target File Not Found", EF_FILE_NOT_FOUND);
        // EF_FILE_ERROR alone is enough to make this an error message, without EF_SYSTEM_ERROR.
        const int error = rig.Add("x", " System Error 5: Access is denied.", EF_FILE_ERROR);
        const int folder = rig.Add("d/", " Directory Creation Times Different", EF_CREATION_TIME);
        // The selection in list order, which need not be the store's order.
        auto dialog = rig.Open({folder, contents, error, missing});
        // What the dialog must show at one position. A null title stands for an error, where the
        // tabs are hidden and no group is read.
        struct Step {
            const char* caption;
            bool error;
            const char* targetTitle;
            bool prev;
            bool next;
        };
        const Step steps[] = {
            {"File Properties - 1 of 4", false, "Target File", false, true},
            {"File Properties - 2 of 4", false, "Target File", true, true},
            {"File Properties - 3 of 4", true, nullptr, true, true},
            {"File Properties - 4 of 4", false, "Target Not Found", true, false},
        };
        // The same check serves both directions, so a message has to look alike whether it is
        // reached by Next or by Prev.
        auto check = [&](const Step& step) {
            QCOMPARE(dialog->windowTitle(), QString::fromLatin1(step.caption));
            QCOMPARE(dialog->ShowsError(), step.error);
            if (step.targetTitle != nullptr) {
                QCOMPARE(GroupTitle(*dialog, kComparison, kTargetGroup),
                         QString::fromLatin1(step.targetTitle));
            }
            QCOMPARE(Button(*dialog, kPropertiesPrevId)->isEnabled(), step.prev);
            QCOMPARE(Button(*dialog, kPropertiesNextId)->isEnabled(), step.next);
        };
        // The loop calls ShowNext once more at the last message. The position must stay at 3 and
        // neither wrap round nor run past the end.
        for (int i = 0; i < 4; ++i) {
            check(steps[i]);
            dialog->ShowNext();
        }
        QCOMPARE(dialog->Position(), 3);
        // On the way back the real button is clicked. The last click falls on a Prev that is grey,
        // so the position stays at 0.
        for (int i = 3; i >= 0; --i) {
            check(steps[i]);
            QTest::mouseClick(Button(*dialog, kPropertiesPrevId), Qt::LeftButton);
        }
        QCOMPARE(dialog->Position(), 0);
        // After the error and the missing target, the folder's page has to be lit again; nothing
        // grey may be left over from another message.
        QVERIFY(Enabled(*dialog, kComparison, 7603));
    }

    void helpOnTheDialogAndOnItsMenu() {
        Rig rig;
        rig.tree.WriteFile("src/a", "1");
        const int row = rig.Add("a", " Target File Not Found", EF_FILE_NOT_FOUND);
        auto dialog = rig.Open({row});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // F1 is pressed twice, first on the dialog and then on its copy menu. The list of topics
        // keeps the order, so the menu must ask for its own topic and not the dialog's.
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        QMenu* menu = dialog->Menus()->findChild<QMenu*>(QStringLiteral("copyMenu"));
        QTest::keyClick(menu, Qt::Key_F1);
        QCOMPARE(rig.context.helpTopics, (std::vector<int>{7600, 9023}));
        QVERIFY(rig.context.controlHelpApplied > 0);
    }

    void closeBoxEscapeAndCloseEndTheDialog() {
        Rig rig;
        rig.tree.WriteFile("src/a", "1");
        const int row = rig.Add("a", " Target File Not Found", EF_FILE_NOT_FOUND);
        // Each way of closing gets a new dialog over the same message, so no result is left over
        // from the way before.
        for (const int way : {0, 1, 2}) {
            auto dialog = rig.Open({row});
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            if (way == 0) {
                dialog->close();
            } else if (way == 1) {
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(Button(*dialog, kPropertiesCloseId), Qt::LeftButton);
            }
            QVERIFY(!dialog->isVisible());
            // Closing the window gives 0, the result of a rejected QDialog. Escape must give the
            // Close button's id and not that 0, so both count as the same command.
            QCOMPARE(dialog->result(), way == 0 ? 0 : kPropertiesCloseId);
        }
    }
};

}  // namespace
}  // namespace qs::test

// The macro supplies a main function with a QApplication, which the widgets need. The moc file is
// included below it because the test class is declared in this source file and not in a header.
QTEST_MAIN(qs::test::PropertiesDialogTest)
#include "properties_dialog_test.moc"
