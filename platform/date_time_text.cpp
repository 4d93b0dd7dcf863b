// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/date_time_text.h"

#include <cinttypes>
#include <cstdio>

namespace qs {
namespace {

constexpr const char* kWeekdayWords[] = {"Sunday,",   "Monday,", "Tuesday,", "Wednesday,",
                                         "Thursday,", "Friday,", "Saturday,"};
constexpr const char* kMonthWords[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

}  // namespace

char* FormatDateTimeText(const CalendarTime& time, char* out) {
    const bool morning = time.hour < 12;
    // 13 becomes 01 PM, 12 stays 12 PM, and hour 0 is shown as 00 AM.
    const unsigned shownHour = time.hour > 12 ? time.hour - 12u : time.hour;
    const char* weekday = time.dayOfWeek < 7 ? kWeekdayWords[time.dayOfWeek] : "";
    // The range tests keep bad fields from indexing outside the tables. An all-zero time, as a
    // failed conversion returns, reads "Sunday, 0 Never 0 00:00:00 AM".
    const char* month = time.month >= 1 && time.month <= 12 ? kMonthWords[time.month - 1] : "Never";
    std::snprintf(out, kDateTimeTextSize, "%s %u %s %u %.02u:%.02u:%.02u %s", weekday,
                  unsigned{time.day}, month, unsigned{time.year}, shownHour, unsigned{time.minute},
                  unsigned{time.second}, morning ? "AM" : "PM");
    return out;
}

char* FormatSizeText(uint64_t count, char* out) {
    // Digits are produced from the right, so the commas fall every three digits from the
    // right without a reversing pass.
    char scratch[kSizeTextSize];
    std::size_t length = 0;
    int digits = 0;
    // The body runs once even for 0, which gives "0".
    do {
        // Tested before a digit is stored, so a comma appears only when another digit follows: 999
        // gets none, while 1234567 fills scratch with "765,432,1" and comes out as "1,234,567".
        if (digits != 0 && digits % 3 == 0) {
            scratch[length++] = ',';
        }
        scratch[length++] = static_cast<char>('0' + count % 10);
        count /= 10;
        ++digits;
    } while (count != 0);
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = scratch[length - 1 - i];
    }
    out[length] = '\0';
    return out;
}

char* FormatDurationText(int32_t milliseconds, char* out) {
    // Each remainder feeds the next unit, and tenths are cut, not rounded: 3725450 gives 1 hour, 2
    // minutes, 5 seconds and 4 tenths, shown as "1 Hr 2 Mins 5.4 Secs".
    const int32_t hours = milliseconds / 3600000;
    int32_t rest = milliseconds % 3600000;
    const int32_t minutes = rest / 60000;
    rest %= 60000;
    const int32_t seconds = rest / 1000;
    rest %= 1000;
    const int32_t tenths = rest / 100;

    // A precision of 0 prints nothing for a zero, so each part switches itself off.
    const bool showHours = hours != 0;
    // Zero minutes still show after hours: 3600000 reads "1 Hr 0 Mins 0.0 Secs", but 59999 is just
    // "59.9 Secs".
    const bool showMinutes = hours != 0 || minutes != 0;
    const char* hourWord = hours == 1 ? " Hr " : " Hrs ";
    const char* minuteWord = minutes == 1 ? " Min " : " Mins ";
    std::snprintf(out, kDurationTextSize,
                  "%.*" PRId32 "%s%.*" PRId32 "%s%" PRId32 ".%" PRId32 " Secs", showHours ? 1 : 0,
                  showHours ? hours : 0, showHours ? hourWord : "", showMinutes ? 1 : 0,
                  showMinutes ? minutes : 0, showMinutes ? minuteWord : "", seconds, tenths);
    return out;
}

std::string FormatDateTimeText(const CalendarTime& time) {
    char text[kDateTimeTextSize];
    // The returned pointer refers to the local array; building the std::string copies the text
    // before the array goes away.
    return FormatDateTimeText(time, text);
}

std::string FormatSizeText(uint64_t count) {
    char text[kSizeTextSize];
    return FormatSizeText(count, text);
}

std::string FormatDurationText(int32_t milliseconds) {
    char text[kDurationTextSize];
    return FormatDurationText(milliseconds, text);
}

}  // namespace qs
