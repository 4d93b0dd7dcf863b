// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// When two file times count as equal. By default only the same tick is equal. With a
// window, times within the window of each other are equal, exactly the window apart too
// (for copies on file systems that keep coarse times); with the DST shift, times an hour
// apart are equal too, give or take the window (for copies whose times a daylight-saving
// change moved).
// Plain values; no threads involved.
#pragma once

#include <cstdint>

#include "platform/find_data.h"

namespace qs {

inline constexpr uint64_t kTicksPerSecond = 10'000'000;  // FileTime counts 100 ns ticks
inline constexpr uint64_t kTicksPerHour = 3600 * kTicksPerSecond;

struct TimeRule {
    uint64_t windowTicks = 0;  // 0: exact
    bool dstShift = false;

    // The rule of a run: `windowSeconds` below 1 keeps the exact rule.
    [[nodiscard]] static TimeRule FromSettings(int windowSeconds, int ignoreDstShift);

    [[nodiscard]] bool Equal(FileTime a, FileTime b) const;
};

}  // namespace qs
