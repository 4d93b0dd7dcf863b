#include "cli/console_run.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include "config/command_line.h"
#include "config/command_text.h"
#include "config/ini_persistence.h"
#include "config/settings.h"
#include "config/settings_window.h"
#include "engine/comparison_context.h"
#include "engine/comparison_thread.h"
#include "engine/headless_host.h"
#include "results/compare_messages.h"
#include "results/comparison_report.h"
#include "results/report_text.h"

namespace qs {

namespace {

// The console has no main window: its steps stay inert.
class ConsoleWindow final : public SettingsWindow {};

int ExitCodeFor(int messagesWritten) {
    return std::min(messagesWritten + 1, kExitCodeCap);
}

}  // namespace

int RunConsole(const std::vector<std::string>& arguments, FileSystem& fs, Clock& clock,
               ReportSink& out) {
    Settings settings;
    RunSwitches switches;
    ComparisonStats stats;
    RunFlags flags;
    MessageStore store;
    RunStatus status;
    HeadlessHost host(settings);
    ComparisonContext ctx{settings, switches, stats, flags, store, status, host, fs, clock};
    ConsoleWindow window;
    const MruBoxes boxes{host.BoxModel(Box::Source), host.BoxModel(Box::Target),
                         host.BoxModel(Box::Filter)};

    std::string startDirectory;
    if (fs.GetCurrentDirectory(startDirectory) != ERROR_SUCCESS) {
        return kExitFailedStart;
    }
    ResetSettings(settings, startDirectory);
    // Nobody is there to answer: the console runs as /R /X /Q from the first step on.
    switches.QuietMode = 1;
    LoadSettings(ctx, window, boxes);

    std::string commandLine = JoinArguments(arguments);
    CommandLineResult given;
    ParseCommandLine(commandLine, settings, switches, given,
                     [&] { SaveProgramSettings(ctx, window); });
    switches.StartOnLaunch = 1;
    switches.ExitWhenDone = 1;
    if (given.source) {
        host.WriteBoxText(Box::Source, *given.source);
    }
    if (given.target) {
        host.WriteBoxText(Box::Target, *given.target);
    }
    if (given.filter) {
        host.WriteBoxText(Box::Filter, *given.filter);
    }

    std::thread comparison;
    if (!StartComparison(ctx, comparison, [](RunEnd) {})) {
        return kExitFailedStart;
    }
    comparison.join();

    // What the main window does when a run has finished: sort unless the order is event
    // time ascending (the arrival order), then write the log.
    if (settings.SortKey != 1 || settings.SortDescending != 0) {
        SortMessages(store, settings);
    }
    ReportRequest request;
    request.commandLine = &commandLine;
    if (settings.WriteLogFile != 0 &&
        WriteComparisonReport(ctx, settings.LogPath, MessageScope::AllMessages, true, request) ==
            ReportOutcome::Failed) {
        std::cerr << "The log could not be written: " << settings.LogPath << '\n';
    }
    const ReportInput input{stats, store, settings.AppendLog, &commandLine, nullptr, clock};
    WriteReportText(out, MessageScope::AllMessages, true, false, input);

    SaveSessionState(ctx, window, boxes);
    return ExitCodeFor(stats.messagesWritten);
}

}  // namespace qs
