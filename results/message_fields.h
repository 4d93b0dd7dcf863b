// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The fields of a message as the machine-readable outputs (JSON Lines, CSV) give them:
// event kinds by name, an error's code and text, where a contents difference is, entry
// data with times in nanoseconds since 1970 and in seconds and nanoseconds apart (null
// where unknown), and texts that may not
// be UTF-8 in a display form with their exact bytes in base64 beside it. Pure functions;
// no errors, any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/message_record.h"
#include "platform/find_data.h"

namespace qs {

// How many event bits have a name.
inline constexpr std::size_t kEventKinds = 13;

// The names of the event bits set in `flags`, in bit order ("SYSTEM_ERROR" ... "SKIPPED",
// "SOURCE_FILE_NOT_FOUND", "SOURCE_DIR_NOT_FOUND").
struct EventNameList {
    std::array<std::string_view, kEventKinds> names;
    std::size_t count = 0;
    [[nodiscard]] const std::string_view* begin() const { return names.data(); }
    [[nodiscard]] const std::string_view* end() const { return names.data() + count; }
};
[[nodiscard]] EventNameList EventNames(uint32_t flags);

// What an error message tells: the system's code when it is a " System Error %d: " message,
// and the text without the code and the surrounding blanks. Empty for findings.
struct ErrorFields {
    bool isError = false;
    std::optional<int64_t> code;
    std::string text;
};
[[nodiscard]] ErrorFields ErrorOf(const MessageRecord& record);

// Where a contents difference found by reading is: "differs" (the first differing byte),
// "targetEndsEarly" (the target's size) or "targetRunsOn" (the source's size), and that
// offset. Nothing for every other message.
struct DamageFields {
    std::string_view kind;
    uint64_t offset = 0;
};
[[nodiscard]] std::optional<DamageFields> DamageOf(const MessageRecord& record);

// Which side changed since the baseline: "sourceChanged", "targetChanged", "bothChanged"
// or "notInBaseline"; nothing for a message without a verdict.
[[nodiscard]] std::optional<std::string_view> VerdictName(BaselineVerdict verdict);

// A file time as seconds since 1970 UTC (negative before) and the nanoseconds into that
// second (0 to 999,999,900: file times count in 100 ns), as the system's own time records
// hold it: every file time fits, past 2262 too.
struct UnixTime {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;

    bool operator==(const UnixTime&) const = default;
};

// One side's entry data; null fields where the record holds nothing. Each time twice: in
// nanoseconds since 1970, where 64 signed bits hold it (1677 to 2262), and as a UnixTime.
struct EntryFields {
    uint64_t size = 0;
    uint32_t mode = 0;  // the permission bits
    uint32_t attributes = 0;
    std::optional<int64_t> modificationNs;
    std::optional<int64_t> accessNs;
    std::optional<int64_t> creationNs;
    std::optional<UnixTime> modification;
    std::optional<UnixTime> access;
    std::optional<UnixTime> creation;
};
// Nothing when the message has no data for that side (a target that was not found).
[[nodiscard]] std::optional<EntryFields> EntryOf(const EntryData& data);

// A file time in nanoseconds since 1970 UTC; nothing for 0 (unknown) and for a time that
// does not fit in 64 signed bits of nanoseconds.
[[nodiscard]] std::optional<int64_t> FileTimeToUnixNs(FileTime time);
// A file time as a UnixTime; nothing for 0 (unknown).
[[nodiscard]] std::optional<UnixTime> FileTimeToUnixTime(FileTime time);

[[nodiscard]] bool IsValidUtf8(std::string_view text);
// `text` with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
[[nodiscard]] std::string Utf8DisplayForm(std::string_view text);
[[nodiscard]] std::string Base64(std::string_view bytes);

}  // namespace qs
