// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders the message list, as a person would see it, to PNG files for a look by eye:
//   message_list_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTextStream>

#include "gui/list/message_model.h"
#include "message_list_fixture.h"
#include "screen_files.h"

namespace {

// Runs the pending events first, so that layout, focus and repaint work posted by the caller's
// last changes is done before the widget is grabbed. Returns false when the picture could not be
// saved, which main turns into its exit status.
bool Save(QWidget& widget, const QString& folder, const QString& name, const QString& suffix) {
    QApplication::processEvents();
    return qs::test::SavePicture(widget.grab(), {folder, suffix}, name);
}

// Fills the store in a fixed order that main relies on when it picks rows by number: row 0 is the
// photos folder and rows 1 to 12 are the names in `files`, so rows 3, 5 and 7 are holiday.jpg,
// budget.ods and archive.tar.gz. Adding a row near the top shifts what the pictures show as
// selected.
void Fill(qs::MessageStore& store) {
    using qs::test::AddRow;
    const std::string root = "/home/user/archive/2024";
    AddRow(store, root + "/photos/", " Target Folder Not Found", true, qs::EF_DIR_NOT_FOUND);
    const char* files[] = {"report.pdf", "notes.txt", "holiday.jpg",    "song.mp3",
                           "budget.ods", "script.sh", "archive.tar.gz", "README",
                           "index.html", "main.cpp",  "movie.mkv",      "data.json"};
    const char* texts[] = {" Contents Different", " Size Different", " Target File Not Found",
                           " Modification Time Different", " Attributes Different"};
    int i = 0;
    for (const char* name : files) {
        AddRow(store, root + "/docs/" + name, texts[i % 5]);
        ++i;
    }
    AddRow(store, root + "/docs/old versions/", " Attributes, Modification Time Different", true,
           qs::EF_ATTRIBUTES | qs::EF_MOD_TIME);
    // The byte 0xe9 followed by a space is not valid UTF-8, so this row shows how the list draws a
    // name it cannot decode.
    AddRow(store, root + "/docs/caf\xe9 menu.txt", " Size Different");
    AddRow(store, root + "/docs/line\nbreak.txt", " Contents Different");
    AddRow(store, root + "/docs/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", " Size Different");
    AddRow(store,
           root +
               "/a/very/long/path/that/goes/on/and/on/through/many/folders/until/it/"
               "cannot/fit/in/its/column/final.txt",
           " Contents, Size, Creation Time, Last Access Time, Modification Time Different");
    AddRow(store, "<Null Entry>", " Source Path Not Found", false, qs::EF_SYSTEM_ERROR);
    AddRow(store, root + "/locked/secret.key", " System Error 13: Permission denied.", false,
           qs::EF_SYSTEM_ERROR | qs::EF_SKIPPED);
    for (int n = 0; n < 20; ++n) {
        AddRow(store, root + "/music/track" + std::to_string(n) + (n % 2 ? ".flac" : ".ogg"),
               texts[n % 5]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<qs::test::ScreenFolder> where = qs::test::ScreenFolderFrom(argc, argv);
    // Status 2 tells unusable arguments apart from status 1, a picture that failed to save.
    if (!where) {
        return 2;
    }
    const QString folder = where->folder;
    const QString suffix = where->suffix;
    // The offscreen platform has no desktop theme; show the icons a desktop would give.
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    bool ok = true;

    qs::MessageStore empty;
    qs::test::ListWindow disabled(empty);
    disabled.window.resize(720, 300);
    disabled.window.show();
    disabled.list->FitColumns();
    disabled.list->ShowSortMark(1, false);
    // Save stands left of && so that it runs even when an earlier picture failed; one failure
    // still leaves `ok` false to the end.
    ok = Save(disabled.window, folder, QStringLiteral("list-empty-disabled"), suffix) && ok;

    qs::MessageStore store;
    Fill(store);
    qs::test::ListWindow window(store);
    window.window.resize(720, 520);
    window.window.show();
    window.window.activateWindow();
    // The list can take the keyboard focus only in an active window, so the activation is let
    // through before setFocus below.
    QApplication::processEvents();
    qs::MessageListView& list = *window.list;
    list.FitColumns();
    list.EnableMessageList();
    list.ShowSortMark(1, false);
    list.setFocus(Qt::OtherFocusReason);
    list.selectRow(3);
    // Select without Clear adds row 5 to row 3, which selectRow has just selected.
    list.selectionModel()->select(list.model()->index(5, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves only the current row. The picture then has rows 3 and 5 selected and the
    // focus frame on row 7, which is not selected.
    list.selectionModel()->setCurrentIndex(list.model()->index(7, 0),
                                           QItemSelectionModel::NoUpdate);
    ok = Save(window.window, folder, QStringLiteral("list-focused"), suffix) && ok;

    // The focused row selected too, and the sort mark descending on the File column.
    list.selectionModel()->select(list.model()->index(7, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.ShowSortMark(0, true);
    ok = Save(window.window, folder, QStringLiteral("list-focused-selected"), suffix) && ok;

    // The focus on the Filter box: no frame.
    window.filter->setFocus(Qt::TabFocusReason);
    ok = Save(window.window, folder, QStringLiteral("list-unfocused"), suffix) && ok;
    return ok ? 0 : 1;
}
