// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// quillstead-cli: runs one comparison from the command line, unattended, prints its
// report (or JSON Lines, or CSV) and exits with the number of messages written plus one,
// or as diff does with --exit-status=diff.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/baseline_run.h"
#include "cli/console_run.h"
#include "cli/lf_line_ends.h"
#include "cli/long_options.h"
#include "cli/progress_line.h"
#include "cli/stdout_sink.h"
#include "cli/usage.h"
#include "config/command_line.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "platform/visible_name.h"
#include "results/program_version.h"
#include "settings/settings.h"

namespace {

constexpr const char* kTryHelp = "Try 'quillstead-cli --help'.\n";

enum class Asked { Nothing, Help, Version };

// The first --help or --version before "--" (or -h first), so that either answers before
// anything else is looked at.
Asked AskedForHelpOrVersion(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && arguments[0] == "-h") {
        return Asked::Help;
    }
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        if (argument == "--help") {
            return Asked::Help;
        }
        if (argument == "--version") {
            return Asked::Version;
        }
    }
    return Asked::Nothing;
}

// Without an accepted Source and Target the run would compare the start folder with
// itself and report "no difference": in a script that is a wrong verification. Empty when
// both are there, else which is missing.
std::string MissingSourceOrTarget(const std::vector<std::string>& arguments,
                                  const qs::ConsoleOptions& options) {
    qs::Settings settings;
    qs::RunSwitches switches;
    qs::CommandLineResult given;
    qs::ParseCommandLine(arguments, settings, switches, given, {});
    // A baseline may stand in for the Source, or be all the work.
    if (const std::optional<std::string> problem = qs::BaselineArgumentsProblem(
            options, given.source.has_value(), given.target.has_value())) {
        return *problem;
    }
    if (!given.source && !given.target) {
        return "no Source and no Target were given (/S:path /T:path, or two plain arguments)";
    }
    if (!given.source) {
        return "no Source was given (/S:path, or a first plain argument)";
    }
    if (!given.target) {
        return "no Target was given (/T:path, or a second plain argument)";
    }
    return {};
}

// An option error: one reason line and where help is, on standard error only.
int Refuse(const std::string& reason) {
    // The reason may quote an argument, which may hold control characters.
    std::fprintf(stderr, "quillstead-cli: %s\n%s",
                 qs::VisibleName(reason, qs::VisibleFor::Text).c_str(), kTryHelp);
    return qs::kExitFailedStart;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Asked asked = AskedForHelpOrVersion(arguments);
    if (asked == Asked::Help) {
        std::fputs(qs::kUsageText, stdout);
    } else if (asked == Asked::Version) {
        std::printf("quillstead-cli %s\n", qs::ProgramVersion());
    }
    if (asked != Asked::Nothing) {
        return std::fflush(stdout) == 0 ? 0 : qs::kExitFailedStart;
    }
    qs::LongOptionsResult given;
    if (!qs::ParseLongOptions(arguments, given)) {
        return Refuse(given.error);
    }
    if (const std::string missing = MissingSourceOrTarget(given.remaining, given.options);
        !missing.empty()) {
        return Refuse(missing);
    }
    // A reader that stops early (| head) makes the output's writes fail instead of ending
    // the process before the session state is saved.
    std::signal(SIGPIPE, SIG_IGN);
    qs::RealFileSystem fs;
    qs::RealClock clock;
    qs::StdoutSink out;
    std::unique_ptr<qs::ProgressLine> progress;
    if (given.options.progress &&
        qs::TerminalTakesEscapes(::isatty(STDERR_FILENO) == 1, std::getenv("TERM"))) {
        progress = std::make_unique<qs::ProgressLine>(STDERR_FILENO);
    }
    int exitCode = 0;
    if (given.options.crlf || given.options.format != qs::OutputFormat::Report) {
        exitCode = qs::RunConsole(arguments, given, fs, clock, out, progress.get());
    } else {
        qs::LfLineEnds lines(out);
        exitCode = qs::RunConsole(arguments, given, fs, clock, lines, progress.get());
    }
    out.Finish();
    // A report keeps the run's exit code when it could not be delivered; a machine-readable
    // output that is not complete must not look like a finished verification.
    if (out.Failed() && given.options.format != qs::OutputFormat::Report) {
        return qs::kExitFailedStart;
    }
    return exitCode;
}
