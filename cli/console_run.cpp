#include "cli/console_run.h"

#include <algorithm>
#include <iostream>

#include "config/command_line.h"
#include "config/command_text.h"
#include "config/ini_persistence.h"
#include "config/settings.h"
#include "config/settings_window.h"
#include "engine/comparison_runner.h"
#include "engine/headless_host.h"
#include "engine/session.h"
#include "results/finish_run.h"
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
    std::string startDirectory;
    if (PrepareProcess(fs, startDirectory) != ProcessStart::Ready) {
        return kExitFailedStart;
    }
    Session session(fs, clock, startDirectory);
    HeadlessHost host(session.settings);
    ComparisonContext ctx = session.Context(host);
    ConsoleWindow window;
    const MruBoxes boxes{host.BoxModel(Box::Source), host.BoxModel(Box::Target),
                         host.BoxModel(Box::Filter)};

    // Nobody is there to answer: the console runs as /R /X /Q from the first step on.
    session.switches.QuietMode = 1;
    LoadSettings(ctx, window, boxes);

    const std::string commandLine = JoinArguments(arguments);
    CommandLineResult given;
    ParseCommandLine(arguments, session.settings, session.switches, given,
                     [&] { SaveProgramSettings(ctx, window); });
    session.switches.StartOnLaunch = 1;
    session.switches.ExitWhenDone = 1;
    if (given.source) {
        host.WriteBoxText(Box::Source, *given.source);
    }
    if (given.target) {
        host.WriteBoxText(Box::Target, *given.target);
    }
    if (given.filter) {
        host.WriteBoxText(Box::Filter, *given.filter);
    }

    {
        ComparisonRunner runner(session, host);
        if (runner.Start() != StartOutcome::Started) {
            return kExitFailedStart;
        }
        runner.Join();
    }

    if (FinishRun(ctx, &commandLine).log == ReportOutcome::Failed) {
        std::cerr << "The log could not be written: " << session.settings.LogPath << '\n';
    }
    const ReportInput input{session.stats, session.store, session.settings.AppendLog,
                            &commandLine,  nullptr,       clock};
    WriteReportText(out, MessageScope::AllMessages, true, false, input);

    SaveSessionState(ctx, window, boxes);
    return ExitCodeFor(session.stats.messagesWritten);
}

}  // namespace qs
