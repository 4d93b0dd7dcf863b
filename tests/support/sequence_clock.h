// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A clock for tests: hands out the given local times in order (the last one repeats) and a
// tick count that the test sets. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/clock.h"

namespace qs::test {

class SequenceClock final : public Clock {
  public:
    SequenceClock(std::initializer_list<CalendarTime> times) : times_(times) {}

    uint32_t TickCount() override { return ticks; }
    CalendarTime LocalTime() override {
        const CalendarTime time = times_[next_ < times_.size() ? next_ : times_.size() - 1];
        ++next_;
        return time;
    }

    // Starts the list of times again.
    void Rewind() { next_ = 0; }

    uint32_t ticks = 0;

  private:
    std::vector<CalendarTime> times_;
    std::size_t next_ = 0;
};

// year, month, day of week, day, hour, minute, second.
inline CalendarTime MakeTime(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day,
                             uint16_t hour, uint16_t minute, uint16_t second) {
    return CalendarTime{year, month, dayOfWeek, day, hour, minute, second, 0};
}

}  // namespace qs::test
