// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders the menus, the word that the one-instance rule is off and the wait window at exit,
// as a person would see them, to PNG files for a look by eye:
//   frame_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>

#include "engine/event_flags.h"
#include "engine/host.h"
#include "gui/frame/command_table.h"
#include "gui/frame/free_memory_dialog.h"
#include "gui/frame/main_menu.h"
#include "gui/frame/single_instance.h"
#include "gui/prompts/prompt_dialog.h"
#include "screen_files.h"
#include "test_prompt_context.h"

namespace {

// Builds one main window with a fixed CommandState and saves pictures of it, its popups in both
// forms, the context menus and two dialogs. Save() grabs a widget as it stands; SaveMenu() opens a
// menu first and closes it afterwards. Results are gathered in one flag, so a failed picture does
// not stop the later ones. The exit code is 0 when everything succeeded, 1 when a step failed and
// 2 when the arguments give no output folder.
bool Save(QWidget& widget, const QString& folder, const QString& name, const QString& suffix) {
    return qs::test::SavePicture(widget.grab(), {folder, suffix}, name);
}

// popup() returns at once, unlike exec(), so the menu can be grabbed while open. The first
// processEvents() lets it be laid out and painted; the second completes the hiding before the next
// menu opens.
bool SaveMenu(QMenu* menu, const QPoint& at, const QString& folder, const QString& name,
              const QString& suffix) {
    menu->popup(at);
    QApplication::processEvents();
    const bool saved = Save(*menu, folder, name, suffix);
    menu->hide();
    QApplication::processEvents();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<qs::test::ScreenFolder> where = qs::test::ScreenFolderFrom(argc, argv);
    if (!where) {
        return 2;
    }
    const QString folder = where->folder;
    const QString suffix = where->suffix;

    qs::CommandTable table;
    qs::CommandState state;
    state.messageCount = 12;
    state.selectedCount = 1;
    // One selected message with a missing target gives the pictures enabled and grayed items side
    // by side: Explore has its source file on and its target file off.
    state.selectedFlags = qs::EF_FILE_NOT_FOUND;
    state.summaryReady = true;
    // Captured by reference, so the later reset of the state reaches the table as well.
    table.SetStateProvider([&] { return state; });

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillstead"));
    auto* status = new QLabel(QStringLiteral("Ready"));
    window.statusBar()->addWidget(status, 1);
    window.setCentralWidget(new QLabel(QStringLiteral(" ")));
    qs::MainMenu menu(table, window.menuBar(), true);
    menu.SetStatusTextSink([status](const QString& text) { status->setText(text); });
    menu.SetChecked(qs::kCmdSubdirectories, true);
    menu.SetSortKey(qs::kCmdSortEventTime);
    menu.UpdateEnabling(state);
    window.resize(560, 200);
    window.show();
    QApplication::processEvents();

    bool ok = Save(window, folder, QStringLiteral("window"), suffix);
    const QPoint at = window.mapToGlobal(QPoint(0, window.menuBar()->height()));
    // In the order of the menu positions, since the loop uses one index for both the name and
    // Popup(). Position 0 with keys is saved as "file-keys".
    const char* names[] = {"file", "edit", "options", "help"};
    for (bool withKeys : {true, false}) {
        menu.SetShowAccelerators(withKeys);
        const QString form = withKeys ? QStringLiteral("-keys") : QStringLiteral("-plain");
        for (int position = 0; position < 4; ++position) {
            ok &= SaveMenu(menu.Popup(position), at, folder,
                           QString::fromLatin1(names[position]) + form, suffix);
        }
        // Submenus are reached by position: Explore is at 6 in File, Sort at 2 in Options and Copy
        // at 0 in Edit.
        ok &= SaveMenu(menu.Popup(qs::MainMenu::kFileMenu)->actions().at(6)->menu(), at, folder,
                       QStringLiteral("explore") + form, suffix);
        ok &= SaveMenu(menu.Popup(qs::MainMenu::kOptionsMenu)->actions().at(2)->menu(), at, folder,
                       QStringLiteral("sort") + form, suffix);
        ok &= SaveMenu(menu.Popup(qs::MainMenu::kEditMenu)->actions().at(0)->menu(), at, folder,
                       QStringLiteral("copy") + form, suffix);
    }
    // The help text of a highlighted item in the status bar.
    Q_EMIT menu.Popup(qs::MainMenu::kFileMenu)->hovered(menu.Action(qs::kCmdClearList));
    QApplication::processEvents();
    ok &= Save(window, folder, QStringLiteral("window-help"), suffix);

    const auto context = menu.BuildContextMenu(state, qs::kCmdSortFilePath, &window);
    ok &= SaveMenu(context.get(), at, folder, QStringLiteral("context"), suffix);
    ok &= SaveMenu(context->actions().at(6)->menu(), at, folder, QStringLiteral("context-edit"),
                   suffix);
    // No messages and no selection, for the context menu with most of its items grayed.
    state = {};
    const auto idle = menu.BuildContextMenu(state, qs::kCmdSortEventTime, &window);
    ok &= SaveMenu(idle.get(), at, folder, QStringLiteral("context-empty"), suffix);

    // Without a runtime folder, where the user's folder in the temporary folder is open to
    // others: the prompt the program shows at its start.
    QTemporaryDir temporary;
    const QString own = temporary.filePath(QStringLiteral("quillstead-%1").arg(::geteuid()));
    // Both variables must be set before DefaultLocation() is called: without a runtime folder it
    // turns to the temporary folder, where the unsuitable folder is waiting.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // The mode is set by chmod() because the one given at creation is subject to the umask. With
    // 0755 others can reach the folder, which is what the prompt has to report.
    ok &= QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0755) == 0;
    qs::PromptRequest request;
    request.text = qs::SingleInstance::DefaultLocation().problem;
    request.buttons = qs::PromptOk;
    qs::test::TestPromptContext prompts;
    qs::PromptDialog unchecked(qs::PromptTemplate::Message, request, prompts, nullptr);
    // An empty text means that no problem was found; then no picture is saved and the run counts
    // as failed.
    ok &= !request.text.isEmpty() && Save(unchecked, folder, QStringLiteral("unchecked"), suffix);

    qs::FreeMemoryDialog closing(nullptr);
    closing.show();
    QApplication::processEvents();
    ok &= Save(closing, folder, QStringLiteral("closing"), suffix);
    closing.Finish();
    return ok ? 0 : 1;
}
