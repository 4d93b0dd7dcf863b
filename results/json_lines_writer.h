// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The run as JSON Lines: a first object that describes the run (the program's version and
// the schema number of this layout, paths, filter, the
// comparison's switches as the run used them, checks, start time, command line, the
// console options given), one object per message in list order (with where a contents
// difference is, or null), and a last object with every counter of the summary. Each
// object is one line ending in LF. A message gives each side's times twice: in nanoseconds
// since 1970 ("modificationTimeNs" and so on; null where unknown or outside 1677 to 2262,
// which 64 bits of nanoseconds cannot hold) and as {"seconds", "nanoseconds"} objects
// ("modificationTime" and so on; null only where unknown), which hold every file time. A
// text that is not valid UTF-8 is given in a display form (U+FFFD for each bad byte) with
// its exact bytes in base64 under the same key with "Base64" appended. The run and summary
// objects are built with the JSON library; the message lines, which are nearly all of the
// output, are laid out directly and use the library for every text that needs escaping.
//
// Errors: the writer reports nothing; the sink keeps the first failed write, and the caller
// must check it before it calls the output complete. Threads: the thread that owns the
// store, after the run (no lock held).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/comparison_stats.h"
#include "engine/message_store.h"
#include "platform/clock.h"
#include "results/report_sink.h"

namespace qs {

// The layout's number: it grows when a key changes its meaning or goes away (new keys keep
// it), so that a reader can refuse a layout it does not know.
inline constexpr int kJsonSchemaVersion = 1;

// A console switch as it was given: `--name` or `--name=value`.
struct GivenOption {
    std::string name;
    std::optional<std::string> value;
};

struct MachineOutputInput {
    const ComparisonStats& stats;
    const MessageStore& store;
    const std::string& commandLine;
    const std::vector<GivenOption>& options;
    CalendarTime startTime;
    uint64_t bytesCompared = 0;  // the run's total
    bool listLimited = false;    // the run stopped at the message limit
    bool endedEarly = false;     // the run did not reach its end (limit, error, refusal)
    // The run was given a baseline: each message says what it made of it ("baseline").
    bool withBaseline = false;
};

void WriteJsonLines(ReportSink& sink, const MachineOutputInput& input);

}  // namespace qs
