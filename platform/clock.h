// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Time sources: a millisecond tick count and local calendar time. The Clock interface
// lets tests fix the time; RealClock reads the system. Any thread.
#pragma once

#include <cstdint>

#include "platform/find_data.h"

namespace qs {

// Broken-down time: year, month 1-12, day of week 0-6 (0 = Sunday), day of month,
// hour 0-23, minute, second, milliseconds.
struct CalendarTime {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds of a steady clock, wrapping at 2^32.
    virtual uint32_t TickCount() = 0;
    // The current local wall-clock time.
    virtual CalendarTime LocalTime() = 0;
};

class RealClock final : public Clock {
  public:
    uint32_t TickCount() override;
    CalendarTime LocalTime() override;
};

// A file time (100 ns ticks since 1601 UTC) as local calendar time.
[[nodiscard]] CalendarTime FileTimeToLocalCalendar(FileTime time);

// Converts nanoseconds since 1970 UTC into a file time.
[[nodiscard]] FileTime FileTimeFromUnixNanoseconds(int64_t seconds, uint32_t nanoseconds);

}  // namespace qs
