// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/date_time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "support/sequence_clock.h"

namespace qs {
namespace {

using test::MakeTime;

// A calendar time and its exact text. The arguments of MakeTime run year, month, weekday, day,
// hour, minute, second, so 2000, 6, 1, 5 is Monday, 5 June.
struct DateCase {
    CalendarTime time;
    const char* expected;
};

TEST(DateTimeText, FixedEnglishTwelveHourText) {
    // Only hours above 12 are reduced by 12, so 13 becomes 01, while noon stays 12 PM and midnight
    // is written 00 AM rather than 12 AM. A weekday of 7 has no word, and its text starts with the
    // space that would have followed one.
    const DateCase cases[] = {
        {MakeTime(2000, 6, 1, 5, 15, 7, 9), "Monday, 5 June 2000 03:07:09 PM"},
        {MakeTime(2000, 6, 1, 5, 0, 30, 15), "Monday, 5 June 2000 00:30:15 AM"},
        {MakeTime(2000, 6, 1, 5, 12, 0, 0), "Monday, 5 June 2000 12:00:00 PM"},
        {MakeTime(2000, 6, 1, 5, 23, 59, 59), "Monday, 5 June 2000 11:59:59 PM"},
        {MakeTime(2000, 6, 1, 5, 11, 59, 59), "Monday, 5 June 2000 11:59:59 AM"},
        {MakeTime(2000, 6, 1, 5, 13, 0, 0), "Monday, 5 June 2000 01:00:00 PM"},
        {MakeTime(2001, 1, 1, 1, 0, 0, 0), "Monday, 1 January 2001 00:00:00 AM"},
        {MakeTime(2024, 9, 3, 25, 8, 5, 1), "Wednesday, 25 September 2024 08:05:01 AM"},
        {MakeTime(2024, 12, 6, 28, 18, 0, 0), "Saturday, 28 December 2024 06:00:00 PM"},
        {MakeTime(2024, 2, 0, 4, 9, 9, 9), "Sunday, 4 February 2024 09:09:09 AM"},
        // Out-of-range fields give the substitute words, never an error.
        {MakeTime(2024, 0, 2, 5, 9, 0, 0), "Tuesday, 5 Never 2024 09:00:00 AM"},
        {MakeTime(2024, 13, 2, 5, 9, 0, 0), "Tuesday, 5 Never 2024 09:00:00 AM"},
        {MakeTime(2024, 3, 7, 5, 9, 0, 0), " 5 March 2024 09:00:00 AM"},
        {MakeTime(1601, 1, 1, 1, 0, 0, 0), "Monday, 1 January 1601 00:00:00 AM"},
    };
    for (const DateCase& c : cases) {
        char out[kDateTimeTextSize];
        // The buffer form returns the buffer it was given, and the string form must produce the
        // same text.
        EXPECT_EQ(FormatDateTimeText(c.time, out), out);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(FormatDateTimeText(c.time), c.expected);
    }
}

TEST(DateTimeText, EveryWeekdayAndMonthWord) {
    const char* const weekdays[] = {"Sunday,",   "Monday,", "Tuesday,", "Wednesday,",
                                    "Thursday,", "Friday,", "Saturday,"};
    // The weekday is taken from its field and not worked out from the date: 9 January 2024 is
    // printed here with all seven names.
    for (uint16_t day = 0; day < 7; ++day) {
        EXPECT_EQ(FormatDateTimeText(MakeTime(2024, 1, day, 9, 10, 0, 0)),
                  std::string(weekdays[day]) + " 9 January 2024 10:00:00 AM");
    }
    const char* const months[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
    // The day is not checked against the month either, so February goes through with day 30 like
    // the others.
    for (uint16_t month = 1; month <= 12; ++month) {
        EXPECT_EQ(FormatDateTimeText(MakeTime(1999, month, 4, 30, 20, 45, 5)),
                  std::string("Thursday, 30 ") + months[month - 1] + " 1999 08:45:05 PM");
    }
}

TEST(DateTimeText, LargestFieldsStayInsideTheBuffer) {
    const uint16_t most = std::numeric_limits<uint16_t>::max();
    // Eight extra bytes filled with 'x' stand behind the stated size, so a write past the end
    // shows up as a changed byte.
    char out[kDateTimeTextSize + 8];
    std::memset(out, 'x', sizeof out);
    FormatDateTimeText(CalendarTime{most, most, most, most, most, most, most, most}, out);
    // A 16-bit field prints at most five digits. The hour still loses 12, 65535 - 12 = 65523, and
    // the month and weekday fall back to their substitutes.
    EXPECT_STREQ(out, " 65535 Never 65535 65523:65535:65535 PM");
    for (std::size_t i = kDateTimeTextSize; i < sizeof out; ++i) {
        EXPECT_EQ(out[i], 'x');
    }
}

TEST(SizeText, CommasBetweenGroupsOfThree) {
    // The counts sit on both sides of each new comma, and the largest 64-bit value gives the
    // longest text: 20 digits and 6 commas, so kSizeTextSize must hold 27 bytes with the
    // terminator.
    const struct {
        uint64_t count;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {99999, "99,999"},
        {100000, "100,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {4294967295u, "4,294,967,295"},
        {5000000000u, "5,000,000,000"},
        {std::numeric_limits<uint64_t>::max(), "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) {
        char out[kSizeTextSize];
        EXPECT_EQ(FormatSizeText(c.count, out), out);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(FormatSizeText(c.count), c.expected);
    }
}

TEST(DurationText, UnitsShownOnlyWhenNeededAndTenthsTruncated) {
    // Once hours are shown, minutes are too, even when zero, and only a count of exactly 1 takes
    // the singular. For 3661999, one hour leaves 61999 ms, one minute leaves 1999 ms, and that is
    // cut to 1.9 rather than rounded to 2.0.
    const struct {
        int32_t milliseconds;
        const char* expected;
    } cases[] = {
        {0, "0.0 Secs"},
        {99, "0.0 Secs"},
        {100, "0.1 Secs"},
        {59999, "59.9 Secs"},
        {60000, "1 Min 0.0 Secs"},
        {125300, "2 Mins 5.3 Secs"},
        {3599999, "59 Mins 59.9 Secs"},
        {3600000, "1 Hr 0 Mins 0.0 Secs"},
        {3661999, "1 Hr 1 Min 1.9 Secs"},
        {7260000, "2 Hrs 1 Min 0.0 Secs"},
        {std::numeric_limits<int32_t>::max(), "596 Hrs 31 Mins 23.6 Secs"},
    };
    for (const auto& c : cases) {
        char out[kDurationTextSize];
        EXPECT_EQ(FormatDurationText(c.milliseconds, out), out);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(FormatDurationText(c.milliseconds), c.expected);
    }
}

}  // namespace
}  // namespace qs
