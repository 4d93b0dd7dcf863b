// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The file properties dialog as the main window opens it, after a real run over real files:
// the File Properties command on the selected rows (in list order, after a sort too), a
// double-click on one row, and nothing at all without a selection.
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "engine/session.h"
#include "gui/actions/properties_dialog.h"
#include "gui/common/control_id.h"
#include "gui/frame/command_table.h"
#include "gui/frame/main_dialog.h"
#include "gui/frame/path_box.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"
#include "gui/main_window/main_window.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"
#include "tests/prompts/prompt_answerer.h"

namespace qs::test {
namespace {

constexpr int kRunTimeoutMs = 20000;

// A window that has compared source/ with target/: a size difference and a missing file.
struct WindowRig {
    WindowRig() : window(session) {
        tree.Build(
            "source/changed.txt=longer here\n"
            "source/only.txt=only here\n"
            "target/changed.txt=short\n");
        tree.MakeDir("start");
        Settings& settings = session.settings;
        settings.ConfirmExit = 0;
        // Only what the tree plants: no times or modes, which the copy made here does not keep.
        for (int* check :
             {&settings.report.CheckFileCreationTime, &settings.report.CheckFileAccessTime,
              &settings.report.CheckFileModTime, &settings.report.CheckDirCreationTime,
              &settings.report.CheckDirAccessTime, &settings.report.CheckDirModTime,
              &settings.report.CheckFileAttributes, &settings.report.CheckDirAttributes}) {
            *check = 0;
        }
        window.ApplyLoadedSettings();
        window.Dialog().WriteBoxText(Box::Source, tree / "source");
        window.Dialog().WriteBoxText(Box::Target, tree / "target");
        window.Dialog().WriteBoxText(Box::Filter, "*.*");
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy finished(&window, &MainWindow::runFinished);
        window.Compare();
        QVERIFY(finished.count() > 0 || finished.wait(kRunTimeoutMs));
        QCOMPARE(window.List().Model().rowCount(), 2);
    }

    // The row whose message names `name`.
    int RowOf(const std::string& name) {
        for (int row = 0; row < window.List().Model().rowCount(); ++row) {
            const MessageRecord* record = window.List().Model().RecordAt(row);
            if (record != nullptr && record->path.ends_with(name)) {
                return row;
            }
        }
        return -1;
    }

    TempDir tree;
    RealFileSystem fs;
    RealClock clock;
    Session session{fs, clock, tree / "start"};
    MainWindow window;
};

// What an opened dialog showed first and after Next.
struct Seen {
    QString caption;
    std::string sourcePath;
    std::string nextSourcePath;
};

Seen OpenProperties(const std::function<void()>& open) {
    Seen seen;
    PromptAnswerer answer([&seen](QDialog* shown) {
        auto* dialog = qobject_cast<PropertiesDialog*>(shown);
        QVERIFY(dialog != nullptr);
        seen.caption = dialog->windowTitle();
        seen.sourcePath = dialog->Recorded().source.path;
        dialog->ShowNext();
        seen.nextSourcePath = dialog->Recorded().source.path;
        QTest::mouseClick(FindControl(dialog, kPropertiesCloseId), Qt::LeftButton);
    });
    open();
    return seen;
}

class PropertiesWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theCommandShowsTheSelectedRowsInListOrder() {
        WindowRig rig;
        MessageListView& list = rig.window.List();
        list.clearSelection();
        bool opened = false;
        {
            PromptAnswerer answer([&opened](QDialog*) { opened = true; });
            rig.window.Command(kCmdFileProperties);
            QTest::qWait(50);
        }
        QVERIFY2(!opened, "nothing is selected");

        // By file name, whatever order the walk met them in: changed.txt, then only.txt.
        QVERIFY(rig.window.Command(kCmdSortFileName));
        QCOMPARE(rig.RowOf("changed.txt"), 0);
        list.selectAll();
        const Seen seen = OpenProperties([&] { QVERIFY(rig.window.Command(kCmdFileProperties)); });
        QCOMPARE(seen.caption, QStringLiteral("File Properties - 1 of 2"));
        QCOMPARE(seen.sourcePath, rig.tree / "source/changed.txt");
        QCOMPARE(seen.nextSourcePath, rig.tree / "source/only.txt");
    }

    void aDoubleClickShowsThatRowAlone() {
        WindowRig rig;
        MessageListView& list = rig.window.List();
        for (const std::string name : {"only.txt", "changed.txt"}) {
            const int row = rig.RowOf(name);
            QVERIFY(row >= 0);
            const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
            // As a hand does it: the first click selects the row, the second opens it.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
            const Seen seen = OpenProperties(
                [&] { QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at); });
            QCOMPARE(seen.caption, QStringLiteral("File Properties - 1 of 1"));
            QCOMPARE(seen.sourcePath, rig.tree / ("source/" + name));
            QCOMPARE(seen.nextSourcePath, seen.sourcePath);
        }
    }
};

}  // namespace
}  // namespace qs::test

QTEST_MAIN(qs::test::PropertiesWindowTest)
#include "properties_window_test.moc"
