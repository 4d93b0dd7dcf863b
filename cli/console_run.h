// One unattended run of the console front end: defaults, the INI file from the start
// directory, the command line on top (always as if /R /X /Q were given), the comparison,
// the sort and the log as the end of a run in the desktop program does them, the report
// of the run into `out`, and the session state saved as a closing main window saves it.
// Runs the comparison on its own thread and returns when everything is written.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "results/report_sink.h"

namespace qs {

// The exit code: messages written + 1, capped at 254 (an exit status has 8 bits).
inline constexpr int kExitCodeCap = 254;
// A failed start.
inline constexpr int kExitFailedStart = 255;

int RunConsole(const std::vector<std::string>& arguments, FileSystem& fs, Clock& clock,
               ReportSink& out);

}  // namespace qs
