// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/run/overall_progress.h"

#include <algorithm>

#include "platform/date_time_text.h"

namespace qs {

namespace {

// The known size, when the run has not gone past it.
std::optional<RunSize> Reachable(const OverallProgress& progress) {
    // Passing either count rules out both, while reaching them exactly is still allowed: 100 of
    // 100 entries passes, 101 of 100 does not. Refusing a size of zero entries also keeps Share
    // from dividing by zero.
    if (!progress.expected || progress.expected->entries == 0 ||
        progress.done.entries > progress.expected->entries ||
        progress.done.bytes > progress.expected->bytes) {
        return std::nullopt;
    }
    return progress.expected;
}

std::optional<double> Share(const OverallProgress& progress) {
    const std::optional<RunSize> expected = Reachable(progress);
    if (!expected) {
        return std::nullopt;
    }
    // A known run that read no bytes is measured by entries instead, so 5 of 20 entries gives
    // 0.25.
    if (expected->bytes > 0) {
        return static_cast<double>(progress.done.bytes) / static_cast<double>(expected->bytes);
    }
    return static_cast<double>(progress.done.entries) / static_cast<double>(expected->entries);
}

}  // namespace

std::optional<int> OverallPercent(const OverallProgress& progress) {
    const std::optional<double> share = Share(progress);
    if (!share) {
        return std::nullopt;
    }
    // The cast cuts off the fraction, so 0.129 gives 12; a share of 1.0 would give 100 and is held
    // at 99.
    return std::min(99, static_cast<int>(*share * 100.0));
}

std::optional<int64_t> TimeLeftMs(const OverallProgress& progress) {
    const std::optional<double> share = Share(progress);
    // The least share also keeps the division below away from zero.
    if (!share || *share < kLeastShareForEstimate || progress.elapsedMs < kLeastTimeForEstimateMs) {
        return std::nullopt;
    }
    // With 30000 ms gone and a share of 0.25, this is 30000 * 0.75 / 0.25 = 90000 ms.
    const double left = static_cast<double>(progress.elapsedMs) * (1.0 - *share) / *share;
    return static_cast<int64_t>(left);
}

std::string TimeLeftText(int64_t milliseconds) {
    // Rounded up to whole seconds, so 1 ms counts as 1 second; negative input ends as 0.
    const int64_t seconds = std::max<int64_t>(0, (milliseconds + 999) / 1000);
    if (seconds >= 3600) {
        // Rounded to the nearest minute before splitting: 3900 seconds become 65 minutes, shown as
        // 1 Hrs 5 Min.
        const int64_t minutes = (seconds + 30) / 60;
        return "About " + std::to_string(minutes / 60) + " Hrs " + std::to_string(minutes % 60) +
               " Min Left";
    }
    // From 90 seconds the rounding gives at least 2 minutes; 89 seconds are shown as 90 Secs.
    if (seconds >= 90) {
        return "About " + std::to_string((seconds + 30) / 60) + " Min Left";
    }
    // Tens of seconds: a count that changes every second would only flicker.
    return "About " + std::to_string(std::max<int64_t>(10, (seconds + 9) / 10 * 10)) + " Secs Left";
}

std::string OverallProgressText(const OverallProgress& progress) {
    const std::optional<RunSize> expected = Reachable(progress);
    std::string text = "Done: " + FormatSizeText(progress.done.entries);
    if (expected) {
        text += " of " + FormatSizeText(expected->entries);
    }
    text += " Entries, " + FormatSizeText(progress.done.bytes);
    if (expected) {
        text += " of " + FormatSizeText(expected->bytes);
    }
    text += " Bytes";
    if (const std::optional<int> percent = OverallPercent(progress)) {
        text += "\n" + std::to_string(*percent) + " %";
        // Nested, because an estimate needs a share too; early in a run the percentage stands
        // alone.
        if (const std::optional<int64_t> left = TimeLeftMs(progress)) {
            text += ", " + TimeLeftText(*left);
        }
    }
    return text;
}

}  // namespace qs
