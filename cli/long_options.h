// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The console's GNU long options (`--name`, `--name=value`, `--name value`), taken out of the
// arguments before the rest goes to the program's own command-line parser, so that /S: and the
// other options keep their rules. The options form one table (long_options.cpp): a new
// option is one row, with its name, whether it takes a value, and what it sets. An option
// that changes a setting does so through ConsoleOptions::settingChanges, which the console
// applies after the settings file and the command line were read.
//
// Errors: an unknown or misspelt option, a value given to a switch or missing from an
// option that needs one, or a value the option cannot take: ParseLongOptions returns
// false with a one-line reason, and the caller ends before anything is compared or
// written. An option that needs a value takes the next argument when it has no "=";
// --settings takes one only after "=" (alone it names the usual file). "--" ends the long
// options; whatever follows goes to the program's parser.
// Threads: none; pure.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/json_lines_writer.h"
#include "settings/settings.h"

namespace qs {

enum class OutputFormat { Report, Json, Csv };

struct ConsoleOptions {
    OutputFormat format = OutputFormat::Report;
    bool progress = false;
    bool skipOnError = false;     // --on-error=skip
    bool diffExitStatus = false;  // --exit-status=diff
    bool crlf = false;            // --crlf: the report keeps its CRLF line ends
    // --settings: the settings file to read and save; empty for the usual one. Without
    // it the run reads and writes no settings file.
    std::optional<std::string> settingsFile;
    // Baselines (cli/baseline_run.h): the file a run records into (--record), the one it
    // is judged against or verified by alone (--baseline), a checksum list to write from a
    // baseline (--export-sums) or to begin one from (--from-sums).
    std::optional<std::string> recordFile;
    std::optional<std::string> baselineFile;
    std::optional<std::string> exportSums;
    std::optional<std::string> fromSums;
    // Setting changes of options that act on the comparison, applied in the given order.
    std::vector<std::function<void(Settings&)>> settingChanges;
    // Every accepted option as written, for the machine-readable outputs.
    std::vector<GivenOption> given;
};

struct LongOptionsResult {
    ConsoleOptions options;
    std::vector<std::string> remaining;  // the arguments for the program's own parser
    std::string error;                   // why the arguments were refused
};

// False when an argument was refused (`result.error` says why).
[[nodiscard]] bool ParseLongOptions(const std::vector<std::string>& arguments,
                                    LongOptionsResult& result);

}  // namespace qs
