// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders the file properties dialog, as a person would see it, to PNG files for a look by
// eye: a difference on both tabs, a target not found and an error message.
//   properties_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <QApplication>
#include <QTabWidget>
#include <filesystem>

#include "engine/event_flags.h"
#include "engine/message_store.h"
#include "gui/actions/properties_dialog.h"
#include "platform/real_file_system.h"
#include "screen_files.h"
#include "support/temp_tree.h"
#include "tests/prompts/test_prompt_context.h"

namespace {

// Gives a default EntryData when the lookup fails, so a mistyped path shows up as empty details in
// a picture instead of stopping the program.
qs::EntryData DataOf(qs::FileSystem& fs, const std::string& path) {
    qs::FindData found;
    return fs.Lookup(path, found) == qs::ERROR_SUCCESS ? found.data : qs::EntryData{};
}

}  // namespace

int main(int argc, char** argv) {
    // Built before the arguments are read: Qt takes the options it knows out of argc and argv, and
    // no widget may exist without it.
    QApplication app(argc, argv);
    const std::optional<qs::test::ScreenFolder> where = qs::test::ScreenFolderFrom(argc, argv);
    if (!where) {
        return 2;
    }
    qs::test::TempDir tree;
    // Both reports are 40213 bytes long but hold different letters, so their contents differ while
    // their sizes agree.
    tree.WriteFile("projects/quillstead/src/report.txt", std::string(40213, 'a'));
    tree.WriteFile("backup/projects/quillstead/src/report.txt", std::string(40213, 'b'));
    tree.Chmod("backup/projects/quillstead/src/report.txt", 0600);
    tree.WriteFile("projects/quillstead/notes.md", "notes");
    qs::RealFileSystem fs;
    qs::ComparisonStats run;
    // The trailing slash matters, because file paths are made below by plain joining:
    // run.sourcePath + "src/report.txt".
    run.sourcePath = tree / "projects/quillstead/";
    run.targetPath = tree / "backup/projects/quillstead/";
    qs::MessageStore store;
    store.InitMessageStore();
    const std::string report = "src/report.txt";
    qs::EntryData source = DataOf(fs, run.sourcePath + report);
    qs::EntryData target = DataOf(fs, run.targetPath + report);
    // No comparison runs here; the messages and flags are written by hand, and only the entry data
    // comes from disk.
    store.StoreInsert(-1, run.targetPath + report, " File Contents Different, Attributes Different",
                      1, 0, qs::EF_CONTENTS | qs::EF_ATTRIBUTES, &source, &target,
                      {qs::DamageKind::Differs, 16384});
    source = DataOf(fs, run.sourcePath + "notes.md");
    store.StoreInsert(-1, run.targetPath + "notes.md", " Target File Not Found", 2, 0,
                      qs::EF_FILE_NOT_FOUND, &source, nullptr);
    // This path is never created, so there is no entry data for either side.
    store.StoreInsert(-1, run.sourcePath + "private/keys",
                      " System Error 13: Permission denied.\r\n", 3, 0,
                      qs::EF_SYSTEM_ERROR | qs::EF_SKIPPED, nullptr, nullptr);

    qs::test::TestPromptContext context;
    // The three numbers match the three inserts above, in order; ShowNext steps along them.
    qs::PropertiesDialog dialog({0, 1, 2}, store, run, fs, {}, context, context.MainWindow());
    dialog.show();
    bool saved = true;
    // Pending events are handled first so that the grab shows the dialog's current state.
    // SavePicture stands left of && so that one failure doesn't keep later pictures from being
    // written.
    auto save = [&](const char* name) {
        QApplication::processEvents();
        saved = qs::test::SavePicture(dialog.grab(), *where, QString::fromLatin1(name)) && saved;
    };
    save("properties-difference-comparison");
    dialog.Tabs()->setCurrentIndex(1);
    save("properties-difference-current");
    dialog.Tabs()->setCurrentIndex(0);
    dialog.ShowNext();
    save("properties-not-found");
    dialog.ShowNext();
    save("properties-error");
    return saved ? 0 : 1;
}
