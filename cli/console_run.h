// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// One unattended run of the console front end: the defaults, or with --settings the
// settings file (said on standard error), the command line on top (always as if /R /X /Q
// were given), the setting changes of the long options, the comparison, the sort and the
// log as the end of a run in the desktop program does them, the run's output into `out`
// (the report, JSON Lines or CSV), and, with --settings, the session state saved as a
// closing main window saves it. Without --settings no settings file is read or written, so
// that a command gives the same result in every folder.
//
// Runs the comparison on its own thread and returns when everything is written; while it
// runs, the calling thread draws `progress` (when given) from the run status snapshot.
// It says on standard error, one line each and once per run, how many names beginning
// with "." were passed over (unless --dot-names compared them), that reads past the page
// cache were refused and ordinary reads used, and, when the run ended before its end (an
// error that stopped it, the message limit, a refused input), that it did and why (for the
// limit, how to switch it off), or else when it compared no source entry at all, that
// nothing was compared; and when every message is for creation or access times alone, why
// copies differ in these and which checks leave them out.
#pragma once

#include <string>
#include <vector>

#include "cli/long_options.h"
#include "cli/progress_line.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "results/report_sink.h"

namespace qs {

// The exit code: messages written + 1, capped at 254 (an exit status has 8 bits).
inline constexpr int kExitCodeCap = 254;
// A failed start, a refused option, or a machine-readable output that was not delivered.
inline constexpr int kExitFailedStart = 255;
// --exit-status=diff, as diff and cmp give it.
inline constexpr int kExitNoDifference = 0;
inline constexpr int kExitDifferences = 1;
inline constexpr int kExitTrouble = 2;

// `arguments` are the program's arguments as given (the report shows them all, long
// options too); `given` holds what ParseLongOptions made of them. `progress` may be null.
int RunConsole(const std::vector<std::string>& arguments, const LongOptionsResult& given,
               FileSystem& fs, Clock& clock, ReportSink& out, ProgressLine* progress);

}  // namespace qs
