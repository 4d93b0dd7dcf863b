// quillstead-cli: runs one comparison from the command line, unattended, prints its
// report and exits with the number of messages written plus one.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/console_run.h"
#include "cli/stdout_sink.h"
#include "cli/usage.h"
#include "config/command_line.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"

namespace {

// Without an accepted Source and Target the run would compare the start folder with
// itself and report "no difference": in a script that is a wrong verification.
bool NamesSourceAndTarget(const std::vector<std::string>& arguments) {
    qs::Settings settings;
    qs::RunSwitches switches;
    qs::CommandLineResult given;
    qs::ParseCommandLine(arguments, settings, switches, given, {});
    return given.source.has_value() && given.target.has_value();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "-h" || arguments[0] == "--help" ||
        !NamesSourceAndTarget(arguments)) {
        std::fputs(qs::kUsageText, stdout);
        return qs::kExitFailedStart;
    }
    // A reader that stops early (| head) makes the report's writes fail instead of ending
    // the process before the session state is saved.
    std::signal(SIGPIPE, SIG_IGN);
    qs::RealFileSystem fs;
    qs::RealClock clock;
    qs::StdoutSink out;
    const int exitCode = qs::RunConsole(arguments, fs, clock, out);
    out.Finish();
    return exitCode;
}
