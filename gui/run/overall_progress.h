// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// How far a run has come as a whole, under the status window's progress of one file and in
// the tray's tip: the entries compared and the bytes read so far, and, when the last
// complete run of the same pair is known, how many of how many, the share done and a time
// estimate. A run that has gone past the known size (the tree has grown since) shows what
// it has done only, as does a run of a pair never completed.
//
// The share is the bytes' when the known run read bytes, the entries' otherwise; it stays
// below 100 until the run ends. The estimate is the time so far (pauses left out) times
// what is left over what is done, given once a share of at least kLeastShareForEstimate
// has taken at least kLeastTimeForEstimateMs.
//
// Errors: none. Threads: any; the texts are the program's own fixed English.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/run_totals.h"

namespace qs {

inline constexpr double kLeastShareForEstimate = 0.02;
inline constexpr int64_t kLeastTimeForEstimateMs = 3000;

struct OverallProgress {
    RunSize done;
    std::optional<RunSize> expected;  // the last complete run of the pair; none if unknown
    int64_t elapsedMs = 0;            // running time so far, pauses left out
};

// The share done in percent (0 to 99); none when the size is unknown or outgrown.
[[nodiscard]] std::optional<int> OverallPercent(const OverallProgress& progress);

// The time left in milliseconds; none without a share or before the estimate is given.
[[nodiscard]] std::optional<int64_t> TimeLeftMs(const OverallProgress& progress);

// "Done: 1,234 of 5,678 Entries, 120,000 of 960,000 Bytes" and, on a second line,
// "12 %, About 3 Min Left"; "Done: 1,234 Entries, 120,000 Bytes" alone when the size is
// unknown.
[[nodiscard]] std::string OverallProgressText(const OverallProgress& progress);

// "About 1 Hrs 5 Min Left", "About 3 Min Left", "About 40 Secs Left".
[[nodiscard]] std::string TimeLeftText(int64_t milliseconds);

}  // namespace qs
