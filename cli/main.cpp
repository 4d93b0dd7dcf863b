// quillstead-cli: runs one comparison from the command line, unattended, prints its
// report and exits with the number of messages written plus one.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/console_run.h"
#include "cli/stdout_sink.h"
#include "cli/usage.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // A bare start must not compare the current folder with itself.
    if (arguments.empty() || arguments[0] == "-h" || arguments[0] == "--help") {
        std::fputs(qs::kUsageText, stdout);
        return qs::kExitFailedStart;
    }
    qs::RealFileSystem fs;
    qs::RealClock clock;
    qs::StdoutSink out;
    return qs::RunConsole(arguments, fs, clock, out);
}
