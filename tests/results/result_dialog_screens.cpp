// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders the summary dialog, the sort's wait window and a save refused for its missing
// folder, as a person would see them, to PNG files for a look by eye:
//   result_dialog_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <future>

#include "engine/comparison_stats.h"
#include "engine/session.h"
#include "gui/common/control_id.h"
#include "gui/results/save_dialog.h"
#include "gui/results/sort_dialog.h"
#include "gui/results/summary_dialog.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "screen_files.h"
#include "support/scripted_host.h"
#include "tests/prompts/prompt_answerer.h"
#include "tests/prompts/test_prompt_context.h"

namespace {

// Pending events run first, so that a dialog shown a moment ago is laid out before it is drawn.
// The grab renders the widget itself, so a window lying over it does not get into the picture. A
// false result ends up in the exit code of main.
bool Save(QWidget& dialog, const QString& folder, const QString& name, const QString& suffix) {
    QApplication::processEvents();
    return qs::test::SavePicture(dialog.grab(), {folder, suffix}, name);
}

qs::ComparisonStats Walk() {
    qs::ComparisonStats stats;
    stats.sourcePath = "/home/ada/projects/quillstead/";
    stats.targetPath = "/media/ada/backup-2024/projects/quillstead/";
    stats.filter = "*.*";
    stats.UseSubDirs = 1;
    stats.report.CheckDirNotFound = stats.report.CheckFileNotFound = stats.report.CheckFileSize = 1;
    stats.report.CheckFilesDifferent = stats.report.CheckFileModTime =
        stats.report.CheckDirModTime = 1;
    stats.messagesWritten = 1234;
    stats.messageLimit = -5000;
    stats.systemErrors = 2;
    stats.filesSkipped = 1;
    // 3600000 + 120000 + 3400 ms, which is 1 hour, 2 minutes and 3.4 seconds, so hours, minutes
    // and a fraction are all present.
    stats.durationMs = 3723400;
    // Above 2147483647, the largest signed 32-bit value, so a count squeezed into an int would
    // show in the picture.
    stats.bytesCompared = 3141592653u;
    stats.sourceFilesFound = 48213;
    stats.targetFilesNotFound = 17;
    stats.contentsDifferent = 3;
    stats.fileSizeDifferent = 2;
    stats.fileModTimeDifferent = 1211;
    stats.sourceDirsFound = 3120;
    stats.targetDirsNotFound = 1;
    return stats;
}

// Starts from the walk's figures. Whatever is not assigned here, such as the duration and the
// bytes compared, keeps the value from Walk().
qs::ComparisonStats FilePair() {
    qs::ComparisonStats stats = Walk();
    stats.sourceIsFile = stats.targetIsFile = 1;
    stats.sourcePath = "/home/ada/" + std::string(3, 'x') +
                       "/a/rather/long/folder/path/that/does/not/fit/on/one/line/of/the/"
                       "summary/dialog/at/all/archive-2024-06-30.tar.zst";
    stats.targetPath = "/media/ada/backup/archive-2024-06-30.tar.zst";
    stats.messagesWritten = 1;
    stats.messageLimit = 100;
    stats.sourceFilesFound = 1;
    stats.contentsDifferent = 1;
    return stats;
}

// Save List with a name in a folder that is not there: the dialog and the error over it.
bool SaveIntoAMissingFolder(qs::test::TestPromptContext& context, const QString& folder,
                            const QString& suffix) {
    // Holds the session's start directory and is deleted on return. Nothing creates reports/2024
    // in it, and that is what makes the name typed below fail.
    QTemporaryDir start;
    qs::RealFileSystem fs;
    qs::RealClock clock;
    qs::Session session(fs, clock, QFile::encodeName(start.path()).toStdString());
    qs::ScriptedHost host(session.settings);
    qs::ComparisonContext ctx = session.Context(host);
    qs::SaveRequest request{ctx, context};
    bool saved = false;
    // SaveList blocks in its dialog, so the answer has to be in place before the call. The handler
    // then works from inside that dialog.
    qs::test::PromptAnswerer files(
        [](QDialog* dialog) { return qobject_cast<QFileDialog*>(dialog) != nullptr; },
        [&](QDialog* dialog) {
            // Set up before Save is clicked, because the error appears during the click. Any
            // dialog other than the file dialog counts as the error.
            qs::test::PromptAnswerer error(
                [dialog](QDialog* shown) { return shown != dialog; },
                [&](QDialog* prompt) {
                    // Both pictures are taken while the error is up. If the first cannot be
                    // written, the second is not tried.
                    saved = Save(*dialog, folder, QStringLiteral("save-missing-folder-dialog"),
                                 suffix) &&
                            Save(*prompt, folder, QStringLiteral("save-missing-folder"), suffix);
                    prompt->done(qs::PromptOk);
                });
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(start.filePath(QStringLiteral("reports/2024/list.txt")));
            auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            box->button(QDialogButtonBox::Save)->click();
            // The refused name leaves the dialog open, so it is closed here to let SaveList
            // return. The outcome is not looked at: `saved` stays false if the error never came.
            dialog->reject();
        });
    qs::SaveList(request, {}, false, context.MainWindow());
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<qs::test::ScreenFolder> where = qs::test::ScreenFolderFrom(argc, argv);
    if (!where) {
        // 2 means unusable arguments, while 1 at the end means that a picture could not be saved.
        return 2;
    }
    const QString folder = where->folder;
    const QString suffix = where->suffix;
    qs::test::TestPromptContext context;
    bool saved = true;
    for (const auto& [name, stats] :
         {std::pair{"summary-walk", Walk()}, std::pair{"summary-file-pair", FilePair()}}) {
        qs::SummaryDialog dialog(stats, context, context.MainWindow());
        dialog.show();
        // Save stands on the left of && so that the remaining pictures are still made after one
        // has failed.
        saved = Save(dialog, folder, QString::fromLatin1(name), suffix) && saved;
    }
    // Holds the sort back until its window has been drawn. The work waits on the future, and the
    // callback sets the promise after taking the picture. Without this the work could finish
    // before there was a window to grab.
    std::promise<void> release;
    std::future<void> released = release.get_future();
    qs::RunSortThread(
        context.MainWindow(),
        [&released] {
            released.wait();
            return false;
        },
        {},
        [&](qs::SortDialog& dialog) {
            saved = Save(dialog, folder, QStringLiteral("sorting"), suffix) && saved;
            release.set_value();
        });
    saved = SaveIntoAMissingFolder(context, folder, suffix) && saved;
    return saved ? 0 : 1;
}
