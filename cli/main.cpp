// quillstead-cli: runs one comparison from the command line, unattended, prints its
// report (or JSON Lines, or CSV) and exits with the number of messages written plus one,
// or as diff does with --exit-status=diff.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/console_run.h"
#include "cli/long_options.h"
#include "cli/progress_line.h"
#include "cli/stdout_sink.h"
#include "cli/usage.h"
#include "config/command_line.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "platform/visible_name.h"
#include "settings/settings.h"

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

bool AsksForHelp(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments[0] == "-h";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (AsksForHelp(arguments) ||
        std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        std::fputs(qs::kUsageText, stdout);
        return qs::kExitFailedStart;
    }
    qs::LongOptionsResult given;
    if (!qs::ParseLongOptions(arguments, given)) {
        std::fputs(qs::kUsageText, stdout);
        // The reason quotes the argument, which may hold control characters.
        std::fprintf(stderr, "quillstead-cli: %s\n",
                     qs::VisibleName(given.error, qs::VisibleFor::Text).c_str());
        return qs::kExitFailedStart;
    }
    if (given.remaining.empty() || !NamesSourceAndTarget(given.remaining)) {
        std::fputs(qs::kUsageText, stdout);
        return qs::kExitFailedStart;
    }
    // A reader that stops early (| head) makes the output's writes fail instead of ending
    // the process before the session state is saved.
    std::signal(SIGPIPE, SIG_IGN);
    qs::RealFileSystem fs;
    qs::RealClock clock;
    qs::StdoutSink out;
    std::unique_ptr<qs::ProgressLine> progress;
    if (given.options.progress && ::isatty(STDERR_FILENO) == 1) {
        progress = std::make_unique<qs::ProgressLine>(STDERR_FILENO);
    }
    const int exitCode = qs::RunConsole(arguments, given, fs, clock, out, progress.get());
    out.Finish();
    // A report keeps the run's exit code when it could not be delivered; a machine-readable
    // output that is not complete must not look like a finished verification.
    if (out.Failed() && given.options.format != qs::OutputFormat::Report) {
        return qs::kExitFailedStart;
    }
    return exitCode;
}
