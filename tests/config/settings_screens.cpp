// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders each page of the settings dialog, as a person would see it, to PNG files:
//   settings_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include "engine/session.h"
#include "gui/common/control_id.h"
#include "gui/settings/settings_dialog.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "screen_files.h"
#include "tests/prompts/test_prompt_context.h"

namespace {

// The dialog takes its apply steps by reference, so an object must exist, but its bodies stay
// empty: taking pictures must not cut lists, switch menus or save settings.
class NoSteps : public qs::SettingsApplySteps {
  public:
    void CutRecentLists(int) override {}
    void ShowMenuAccels(bool) override {}
    void ActivateToolTips(bool) override {}
    void SaveProgramSettings() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A bad command line ends with 2, apart from the 1 that main returns when a picture could not
    // be saved.
    const std::optional<qs::test::ScreenFolder> where = qs::test::ScreenFolderFrom(argc, argv);
    if (!where) {
        return 2;
    }
    const QString folder = where->folder;
    const QString suffix = where->suffix;
    QTemporaryDir start;
    qs::RealFileSystem files;
    qs::RealClock clock;
    qs::Session session(files, clock, QDir(start.path()).absolutePath().toStdString());
    // Filled in before the dialog is built from this session, so that its pages have values to
    // show.
    session.settings.WriteLogFile = 1;
    session.settings.PlaySound = 1;
    session.settings.SoundPath = "/usr/share/sounds/complete.wav";
    session.settings.careful.TimeWindow = 2;
    session.settings.careful.Exclude = {"*.tmp", "lost+found"};
    qs::test::TestPromptContext context;
    NoSteps steps;
    qs::SettingsDialog dialog(session, context, steps, context.MainWindow());
    dialog.show();
    auto* tabs = static_cast<QTabWidget*>(qs::FindControl(&dialog, qs::settings_ids::Tabs));
    // Matched to the tabs by position: page i is saved under names[i], so a page added or moved
    // needs the same change here.
    const char* names[] = {"report", "limits", "files", "display", "careful"};
    bool ok = true;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        // SavePicture stands to the left of &&, so the remaining pages are still saved after one
        // has failed.
        ok = qs::test::SavePicture(dialog.grab(), *where, QLatin1String(names[i])) && ok;
    }
    return ok ? 0 : 1;
}
