// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders the status window of a real run, as a person would see it, to PNG files for a
// look by eye: once while it runs (held at the pause gate by the runner, so that the
// picture is steady) and once paused from its own button.
//   status_window_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLayout>
#include <QScreen>
#include <QTextStream>
#include <QThread>

#include "gui/run/run_poller.h"
#include "gui/run/status_window.h"
#include "run_window_fixture.h"
#include "screen_files.h"

namespace {

bool WaitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return done();
}

bool Save(qs::StatusWindow& window, const QString& folder, const QString& name,
          const QString& suffix) {
    QApplication::processEvents();
    const QString path =
        folder + QLatin1Char('/') + name + QLatin1Char('-') + suffix + QStringLiteral(".png");
    const bool saved = window.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << " (caption \""
                        << window.windowTitle() << "\", " << window.width() << "x"
                        << window.height() << ", layout minimum "
                        << window.layout()->minimumSize().width() << ", screen "
                        << window.screen()->availableGeometry().width() << ")" << Qt::endl;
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

    qs::test::RunRig rig;
    rig.dir.Build(
        "source/photos/2023/holiday/beach-0001.jpg=abc\n"
        "source/photos/2023/holiday/beach-0002.jpg=abcd\n");
    rig.dir.MakeDir("source/archive/projects/quarterly-reports");
    rig.MakeSparsePair("archive/projects/quarterly-reports/disk-image-full-backup.img", 3ull << 30);
    rig.window.MainWindow()->show();

    qs::RunPoller poller(rig.session);
    qs::StatusWindow window(rig.session, rig.runner, rig.window, rig.window.MainWindow());
    rig.window.status = &window;
    window.Follow(poller);
    if (rig.runner.Start() != qs::StartOutcome::Started) {
        return 1;
    }
    poller.Start();
    const bool reading = WaitFor([&] {
        return window.isVisible() && poller.Latest().checkedBytes > (256 << 20) &&
               poller.Latest().sourcePath.ends_with(".img");
    });
    if (!reading) {
        QTextStream(stderr) << "the run never showed the large pair" << Qt::endl;
        return 1;
    }
    bool saved = true;
    rig.runner.Pause();
    QThread::msleep(30);
    poller.Flush();
    saved = Save(window, folder, QStringLiteral("status-running"), suffix) && saved;

    rig.runner.Resume();
    window.Command(qs::StatusWindow::kPauseResume);
    QThread::msleep(30);
    poller.Flush();
    saved = Save(window, folder, QStringLiteral("status-paused"), suffix) && saved;

    poller.Stop();
    window.hide();
    return saved ? 0 : 1;
}
