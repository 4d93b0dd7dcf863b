// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The one plain-text report layout shared by the saved list, the saved summary, the log
// and the dump file: banners, command line, optional summary, optional messages. Reads the
// last run's record and the store; runs on the thread that owns the list (no lock).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/comparison_stats.h"
#include "engine/message_store.h"
#include "platform/clock.h"
#include "results/report_sink.h"

namespace qs {

enum class MessageScope { NoMessages = 0, SelectedMessages = 1, AllMessages = 2 };

// Which list rows are selected (only read for SelectedMessages).
struct ReportSelection {
    std::size_t selectedCount = 0;
    std::function<bool(std::size_t row)> isSelected;
};

struct ReportInput {
    const ComparisonStats& stats;
    const MessageStore& store;
    int appendLogSetting;              // AppendLog now, not the run's
    const std::string* commandLine;    // null or empty gives "None"
    const ReportSelection* selection;  // may be null unless scope is SelectedMessages
    Clock& clock;
};

// Writes one report into `sink`; `appending` puts CRLF CRLF in front.
void WriteReportText(ReportSink& sink, MessageScope scope, bool includeSummary, bool appending,
                     const ReportInput& input);

}  // namespace qs
