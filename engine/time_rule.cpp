// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/time_rule.h"

namespace qs {
namespace {

// Whether `distance` is within the window of `target`: equal to it without a window, at
// most the window away with one. Times exactly a window apart are equal: a file system
// that keeps times in two-second steps moves a time by up to two seconds.
bool Near(uint64_t distance, uint64_t target, uint64_t windowTicks) {
    const uint64_t off = distance > target ? distance - target : target - distance;
    return off <= windowTicks;
}

}  // namespace

TimeRule TimeRule::FromSettings(int windowSeconds, int ignoreDstShift) {
    TimeRule rule;
    if (windowSeconds > 0) {
        rule.windowTicks = static_cast<uint64_t>(windowSeconds) * kTicksPerSecond;
    }
    rule.dstShift = ignoreDstShift != 0;
    return rule;
}

bool TimeRule::Equal(FileTime a, FileTime b) const {
    const uint64_t distance = a > b ? a - b : b - a;
    return Near(distance, 0, windowTicks) ||
           (dstShift && Near(distance, kTicksPerHour, windowTicks));
}

}  // namespace qs
