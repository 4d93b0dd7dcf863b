// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <limits>

namespace qs {

namespace {

// Reads the system clocks and converts between Unix time, file times and broken-down local time.
// The current time and a file's time both go through LocalFromUnix, so they follow the same time
// zone rules. Nothing is kept between calls.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr uint64_t kTicksPerSecond = 10000000;

CalendarTime FromBrokenDown(const tm& local, long nanoseconds) {
    CalendarTime result;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    result.year = static_cast<uint16_t>(local.tm_year + 1900);
    result.month = static_cast<uint16_t>(local.tm_mon + 1);
    result.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    result.day = static_cast<uint16_t>(local.tm_mday);
    result.hour = static_cast<uint16_t>(local.tm_hour);
    result.minute = static_cast<uint16_t>(local.tm_min);
    result.second = static_cast<uint16_t>(local.tm_sec);
    result.milliseconds = static_cast<uint16_t>(nanoseconds / 1000000);
    return result;
}

CalendarTime LocalFromUnix(int64_t seconds, long nanoseconds) {
    const auto moment = static_cast<time_t>(seconds);
    tm local{};
    if (::localtime_r(&moment, &local) == nullptr) {
        // A time the system cannot break down gives all zeros, which no real date has (its month
        // is at least 1).
        return CalendarTime{};
    }
    return FromBrokenDown(local, nanoseconds);
}

}  // namespace

uint32_t RealClock::TickCount() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // Keeps the low 32 bits, so the count wraps after about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

CalendarTime RealClock::LocalTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return LocalFromUnix(now.tv_sec, now.tv_nsec);
}

CalendarTime FileTimeToLocalCalendar(FileTime time) {
    // The remainder is never negative, even before 1970: one tick before it gives -1 seconds and
    // 999999900 nanoseconds.
    const auto seconds = static_cast<int64_t>(time / kTicksPerSecond) - kSecondsFrom1601To1970;
    const auto nanoseconds = static_cast<long>((time % kTicksPerSecond) * 100);
    return LocalFromUnix(seconds, nanoseconds);
}

// Times before 1601 become 1, the earliest known time, because 0 stands for "unknown" and
// such a file must still compare by its time; times past the range become the largest.
FileTime FileTimeFromUnixNanoseconds(int64_t seconds, uint32_t nanoseconds) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    if (seconds < -kSecondsFrom1601To1970) {
        return 1;
    }
    // Tested before the addition, because signed overflow is undefined.
    if (seconds > std::numeric_limits<int64_t>::max() - kSecondsFrom1601To1970) {
        return kMax;
    }
    const auto since1601 = static_cast<uint64_t>(seconds + kSecondsFrom1601To1970);
    // Whole seconds in `nanoseconds` are dropped, not carried: 1234567890 gives 2345678 ticks.
    const uint64_t subTicks = (nanoseconds % 1000000000u) / 100;
    // The limit is divided instead of the seconds multiplied, so the test itself cannot overflow.
    if (since1601 > (kMax - subTicks) / kTicksPerSecond) {
        return kMax;
    }
    const FileTime ticks = since1601 * kTicksPerSecond + subTicks;
    return ticks == 0 ? 1 : ticks;
}

}  // namespace qs
