// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The program's fixed English texts for a time stamp, a byte count and a duration. They
// ignore the locale, cannot fail (out-of-range calendar fields give substitute words) and
// write only into the caller's buffer, which they return. Pure functions: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace qs {

// The least buffer sizes the three makers need.
inline constexpr std::size_t kDateTimeTextSize = 64;
inline constexpr std::size_t kSizeTextSize = 32;
inline constexpr std::size_t kDurationTextSize = 64;

// "Monday, 5 June 2000 03:07:09 PM": weekday, day, month, year, 12-hour clock time.
// `out` holds at least kDateTimeTextSize bytes.
char* FormatDateTimeText(const CalendarTime& time, char* out);

// The count in decimal with a comma between groups of three digits ("1,234,567").
// `out` holds at least kSizeTextSize bytes.
char* FormatSizeText(uint64_t count, char* out);

// "2 Hrs 1 Min 0.0 Secs": hours and minutes only when needed, tenths truncated.
// `out` holds at least kDurationTextSize bytes.
char* FormatDurationText(int32_t milliseconds, char* out);

[[nodiscard]] std::string FormatDateTimeText(const CalendarTime& time);
[[nodiscard]] std::string FormatSizeText(uint64_t count);
[[nodiscard]] std::string FormatDurationText(int32_t milliseconds);

}  // namespace qs
