// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders the main dialog, as a person would see it, in a plain main window with the
// toolbar and the status bar (a placeholder where the message list goes), and the toolbar
// alone, to PNG files for a look by eye:
//   dialog_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QTextStream>

#include "dialog_rig.h"
#include "gui/frame/path_box.h"
#include "screen_files.h"

namespace {

bool Save(QWidget& widget, const QString& folder, const QString& name, const QString& suffix) {
    return qs::test::SavePicture(widget.grab(), {folder, suffix}, name);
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

    qs::test::DialogRig rig;
    auto* list = new QFrame;
    list->setObjectName(QStringLiteral("listPlaceholder"));
    list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    list->setEnabled(false);
    rig.dialog->SetMessageList(list);
    for (const char* path : {"/home/user/photos/", "/home/user/documents/"}) {
        rig.dialog->PushMruEntry(qs::Box::Source, path);
    }
    rig.dialog->PushMruEntry(qs::Box::Target, "/media/backup/photos/");
    qs::PathBoxWidget* filter = rig.toolbar->FilterBox();
    filter->Model().list.Append("*.*");
    filter->Model().text = "*.*";
    rig.dialog->RefreshBoxes();
    rig.statusBar->SetPartText(qs::StatusPart::State, "Ready");
    rig.statusBar->SetPartText(qs::StatusPart::Count, "0 Messages");
    rig.statusBar->SetPartText(qs::StatusPart::Sort, "Sort: Event Time");
    rig.window.setWindowTitle(QStringLiteral("Quillstead"));
    rig.window.show();
    QApplication::processEvents();

    bool saved = Save(rig.window, folder, QStringLiteral("main-window"), suffix);
    rig.window.resize(900, 360);
    QApplication::processEvents();
    saved = Save(rig.window, folder, QStringLiteral("main-window-wide"), suffix) && saved;
    saved = Save(*rig.toolbar, folder, QStringLiteral("toolbar"), suffix) && saved;
    return saved ? 0 : 1;
}
