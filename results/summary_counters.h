// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The counters of a run's record, in one table: which counter, the key of the machine
// output, its label in the report and on the summary window, and the switch without which
// the run did not count it (the report leaves such a count out, the window greys it). The
// table is in the report's order. Pure data; any thread.
#pragma once

#include <cstddef>
#include <span>

#include "engine/comparison_stats.h"

namespace qs {

// One entry per counter; the value is its index in the table.
enum class SummaryCount : std::size_t {
    MessagesWritten,
    SystemErrors,
    FileErrors,
    FilesSkipped,
    SourceDirsFound,
    TargetDirsNotFound,
    SourceFilesFound,
    TargetFilesNotFound,
    ContentsDifferent,
    FileAttributesDifferent,
    FileSizeDifferent,
    FileCreationTimeDifferent,
    FileAccessTimeDifferent,
    FileModTimeDifferent,
    DirAttributesDifferent,
    DirCreationTimeDifferent,
    DirAccessTimeDifferent,
    DirModTimeDifferent,
    SourceDirsNotFound,
    SourceFilesNotFound,
    DotNamesPassedOver,
    DirectReadsRefused,
};

struct SummaryCounter {
    SummaryCount id;
    const char* key;  // the machine output's key; also the stem of the window's object names
    int ComparisonStats::*count;
    bool (*counted)(const ComparisonStats&);  // whether the run counted it; null: every run
    const char* reportLabel;                  // null: not in the report
    const char* windowLabel;                  // null: not on the summary window
};

// Every counter, in the report's order.
[[nodiscard]] std::span<const SummaryCounter> SummaryCounters();

[[nodiscard]] const SummaryCounter& SummaryCounterOf(SummaryCount id);

// Whether the run looked for what `counter` counts.
[[nodiscard]] bool WasCounted(const SummaryCounter& counter, const ComparisonStats& stats);

}  // namespace qs
