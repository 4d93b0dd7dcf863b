// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// File times and calendar conversion.
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace qs {
namespace {

// Runs a check with TZ set to a fixed zone, restoring the previous value after.
class FixedZone {
  public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. tzset then makes the C library take up the new zone, as localtime_r need not do so
    // itself.
    explicit FixedZone(const char* zone) {
        if (const char* old = ::getenv("TZ")) {
            saved_ = old;
            hadValue_ = true;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~FixedZone() {
        if (hadValue_) {
            ::setenv("TZ", saved_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    std::string saved_;
    // Tells an unset TZ from an empty one, which the C library treats differently, so the
    // destructor knows whether to restore or unset.
    bool hadValue_ = false;
};

TEST(FileTimeFromUnixNanoseconds, CountsHundredNanosecondTicksFrom1601) {
    struct Case {
        int64_t seconds;
        uint32_t nanoseconds;
        FileTime expected;
    };
    constexpr FileTime kEpoch1970 = 116444736000000000ull;
    // Ticks are seconds times 10,000,000 plus nanoseconds divided by 100, rounded down: one second
    // and 999999999 ns give 10000000 + 9999999 = 19999999. Times at or before the start of 1601
    // are held at 1, and a value too large for a FileTime is held at its maximum.
    const Case cases[] = {
        {0, 0, kEpoch1970},
        {0, 99, kEpoch1970},  // below one tick
        {0, 100, kEpoch1970 + 1},
        {1, 999999999, kEpoch1970 + 19999999},
        {1600000000, 123456789, kEpoch1970 + 16000000001234567ull},
        {-11644473600, 0, 1},  // 1601 itself: 0 would mean "unknown"
        {-11644473600, 500, 5},
        {-20000000000, 0, 1},  // before 1601
        {-1, 0, kEpoch1970 - 10000000},
        {std::numeric_limits<int64_t>::max(), 0, std::numeric_limits<FileTime>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FileTimeFromUnixNanoseconds(c.seconds, c.nanoseconds), c.expected);
    }
}

TEST(FileTimeToLocalCalendar, BreaksDownInTheLocalZone) {
    const FileTime time = FileTimeFromUnixNanoseconds(1700000000, 456000000);
    {
        FixedZone zone("UTC0");
        const CalendarTime utc = FileTimeToLocalCalendar(time);
        // 2023-11-14 22:13:20.456 UTC, a Tuesday
        EXPECT_EQ(utc.year, 2023);
        EXPECT_EQ(utc.month, 11);
        EXPECT_EQ(utc.day, 14);
        EXPECT_EQ(utc.dayOfWeek, 2);
        EXPECT_EQ(utc.hour, 22);
        EXPECT_EQ(utc.minute, 13);
        EXPECT_EQ(utc.second, 20);
        EXPECT_EQ(utc.milliseconds, 456);
    }
    {
        // POSIX zone strings count westward, so the minus sign means east. 22:13 UTC becomes 01:13
        // on the next day, which moves the day and the weekday along with the hour.
        FixedZone zone("XYZ-3");  // three hours east of UTC
        const CalendarTime east = FileTimeToLocalCalendar(time);
        EXPECT_EQ(east.day, 15);
        EXPECT_EQ(east.dayOfWeek, 3);
        EXPECT_EQ(east.hour, 1);
    }
}

TEST(RealClock, LocalTimeIsNowAndTicksAdvance) {
    RealClock clock;
    const uint32_t start = clock.TickCount();
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    const CalendarTime calendar = clock.LocalTime();
    // tm counts years from 1900 and months from 0, while CalendarTime holds the full year and
    // months from 1; both number weekdays from Sunday as 0.
    EXPECT_EQ(calendar.year, local.tm_year + 1900);
    EXPECT_EQ(calendar.month, local.tm_mon + 1);
    EXPECT_EQ(calendar.dayOfWeek, local.tm_wday);
    EXPECT_LT(calendar.milliseconds, 1000);
    timespec pause{0, 20000000};
    ::nanosleep(&pause, nullptr);
    // Unsigned subtraction gives the right distance even if the 32-bit counter wraps between the
    // two readings. The bound leaves one millisecond of slack below the 20 ms sleep.
    EXPECT_GE(static_cast<uint32_t>(clock.TickCount() - start), 19u);
}

}  // namespace
}  // namespace qs
