// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A plain main window around the main dialog for tests and screenshots: the toolbar at the
// top, the dialog as the central widget, the status bar at the foot, over a session on the
// real file system whose start directory is a fresh temporary folder. GUI thread only.
#pragma once

#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>

#include "engine/session.h"
#include "gui/frame/main_dialog.h"
#include "gui/frame/status_bar.h"
#include "gui/frame/toolbar.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "tests/prompts/test_prompt_context.h"

namespace qs::test {

class DialogRig {
  public:
    DialogRig()
        : session(files, clock, QDir(folder.path()).absolutePath().toStdString()),
          toolbar(new ToolBar),
          dialog(new MainDialog(session, prompts, *toolbar->FilterBox())),
          statusBar(new StatusBar) {
        window.setObjectName(QStringLiteral("mainWindow"));
        window.addToolBar(toolbar);
        window.setCentralWidget(dialog);
        window.setStatusBar(statusBar);
        window.resize(640, 300);
    }

    // A path in the temporary folder, as bytes.
    [[nodiscard]] std::string Path(const QString& relative) const {
        return QDir(folder.path()).absoluteFilePath(relative).toStdString();
    }
    void MakeFolder(const QString& relative) const { QDir(folder.path()).mkpath(relative); }
    void MakeFile(const QString& relative) const;

    QTemporaryDir folder;
    RealFileSystem files;
    RealClock clock;
    Session session;
    TestPromptContext prompts;
    QMainWindow window;
    ToolBar* toolbar;
    MainDialog* dialog;
    StatusBar* statusBar;
};

inline void DialogRig::MakeFile(const QString& relative) const {
    const QString path = QDir(folder.path()).absoluteFilePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("x");
    }
}

}  // namespace qs::test
