// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/main_window/window_program.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/ini_persistence.h"
#include "config/ini_values.h"
#include "engine/session.h"
#include "gui/common/centre_window.h"
#include "gui/frame/app_options.h"
#include "gui/frame/end_signals.h"
#include "gui/frame/free_memory_dialog.h"
#include "gui/frame/main_dialog.h"
#include "gui/frame/single_instance.h"
#include "gui/list/message_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/window_usage.h"
#include "gui/prompts/show_prompt.h"
#include "platform/clock.h"
#include "platform/config_folder.h"
#include "platform/real_file_system.h"

namespace qs {
namespace {

QIcon ProgramIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/app/quillstead-16.svg"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/app/quillstead-24.svg"), QSize(24, 24));
    icon.addFile(QStringLiteral(":/icons/app/quillstead.svg"));
    return icon;
}

// Takes the launcher's mark out of `arguments`: only the desktop file passes it, and only
// first, so a start from a terminal (wherever it is) keeps its files in its own folder.
bool TakeDesktopMark(std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front() != kFromDesktopOption) {
        return false;
    }
    arguments.erase(arguments.begin());
    return true;
}

// The folder for the settings, error and dump files of a start from the desktop menu; empty
// (the start folder, as before) when it cannot be made or is not safely the user's, which
// standard error says.
std::string DesktopSettingsFolder() {
    const ConfigFolderOutcome outcome =
        MakeConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (outcome.path.empty()) {
        std::fputs(
            "quillstead: no configuration folder (HOME is not set); the settings stay "
            "in the start folder\n",
            stderr);
        return {};
    }
    if (outcome.folder.state != PrivateFolderState::Ready &&
        outcome.folder.state != PrivateFolderState::OpenToOthers) {
        std::fprintf(stderr,
                     "quillstead: the configuration folder %s cannot be used; the settings "
                     "stay in the start folder\n",
                     outcome.path.c_str());
        return {};
    }
    return outcome.path;
}

}  // namespace

int RunWindowProgram(int argc, char** argv) {
    // Help and the version need no display, so they are answered before the application.
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv)) {
        return *answered;
    }
    // A log or report written to a pipe whose reader went away fails instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillstead"));
    QApplication::setDesktopFileName(QStringLiteral("quillstead"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillstead"), ProgramIcon()));
    // Qt took its own options out; what is left is ours, as bytes.
    std::vector<std::string> arguments = ProgramArguments(argc, argv);
    const bool fromDesktop = TakeDesktopMark(arguments);
    const bool shiftHeld = ShiftHeldNow();

    const SingleInstance::Location location = SingleInstance::DefaultLocation();
    if (!location.problem.isEmpty()) {
        std::fprintf(stderr, "quillstead: %s\n", qUtf8Printable(location.problem));
    }
    SingleInstance instance(location.path);
    if (instance.ClaimInstance() == SingleInstance::Claim::AnotherRuns) {
        // A script that started us sees the window of the other instance, not ours.
        std::fputs(
            "quillstead: another instance runs for this user and display; it was "
            "brought forward\n",
            stderr);
        return kExitStartRefused;
    }

    RealFileSystem fs;
    RealClock clock;
    std::string startDirectory;
    if (PrepareProcess(fs, startDirectory) != ProcessStart::Ready) {
        return kExitStartRefused;
    }
    Session session(fs, clock, startDirectory);
    if (fromDesktop) {
        session.switches.SettingsFolder = DesktopSettingsFolder();
    }
    int messagesWritten = 0;
    {
        MainWindow window(session);
        QObject::connect(&instance, &SingleInstance::anotherInstance, &window,
                         [&window] { window.AnotherInstance(); });
        // SIGTERM, SIGHUP and the session's end close the window as a confirmed close does.
        const EndSignals endSignals;
        QObject::connect(&endSignals, &EndSignals::endRequested, &window,
                         [&window] { window.EndSession(); });
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                         [&window] { window.EndSession(); });
        ComparisonContext ctx = window.Context();
        // Defaults first (the session has them), then the INI file, then the command line.
        std::string refusedSettings;
        const int loaded = LoadSettings(ctx, window, window.Boxes(), &refusedSettings);
        const StartDecision start =
            DecideStart({arguments, shiftHeld, loaded, ShowCommand::Normal}, session.settings,
                        session.switches, [&] { SaveProgramSettings(ctx, window); });
        // A settings file that was not read is said once the command line has told
        // whether to ask nothing (/Q).
        if (!refusedSettings.empty()) {
            ShowNotice(ctx, refusedSettings);
        }
        window.ApplyLoadedSettings();
        window.SetCommandText(start.commandText);
        if (start.sourceText) {
            window.Dialog().WriteBoxText(Box::Source, *start.sourceText);
        }
        if (start.targetText) {
            window.Dialog().WriteBoxText(Box::Target, *start.targetText);
        }
        if (start.filterText) {
            window.Dialog().WriteBoxText(Box::Filter, *start.filterText);
        }
        if (start.useSubDirs) {
            window.ShowUseSubDirs(*start.useSubDirs);
        }
        CentreWindow(&window, nullptr);
        if (start.show == ShowCommand::Maximised) {
            window.showMaximized();
        } else {
            window.show();
        }
        // Once the window has its size on screen: the columns, why this instance runs
        // without the one-instance rule, then a run with /R.
        QTimer::singleShot(0, &window, [&window, &start, &location, &session] {
            window.List().FitColumns();
            if (!location.problem.isEmpty() && session.switches.QuietMode == 0) {
                ShowPrompt(window.Prompts(), location.problem.toStdString(), nullptr, &window,
                           PromptOk, "");
            }
            if (start.startOnLaunch) {
                window.Compare();
            }
        });
        QApplication::exec();
        window.Runner().Join();
        if (window.RunFailedToStart()) {
            return kExitStartRefused;
        }
        messagesWritten = session.stats.messagesWritten;
    }
    if (session.store.Count() >= kFreeMemoryDialogThreshold) {
        FreeStoreAtExit(session.store, nullptr);
    }
    return ExitCodeFor(messagesWritten);
}

}  // namespace qs
