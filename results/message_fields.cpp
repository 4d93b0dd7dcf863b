// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/message_fields.h"

#include <array>
#include <charconv>
#include <limits>

#include "engine/event_flags.h"
#include "platform/utf8.h"

namespace qs {

namespace {

// Turns the raw values of a message record into what the machine-readable outputs print: flag bits
// into names, file ticks into Unix times, texts into display form or base64. The functions share
// nothing but constant tables, so they can be called in any order. A missing value comes back as
// an empty optional and not as an error.
struct EventName {
    uint32_t bit;
    std::string_view name;
};

// The order of the rows is the order in which EventNames lists the names. A row added here needs
// kEventKinds raised with it, as that count sizes both this table and the result.
constexpr std::array<EventName, kEventKinds> kEventNames{{
    {EF_SYSTEM_ERROR, "SYSTEM_ERROR"},
    {EF_FILE_ERROR, "FILE_ERROR"},
    {EF_FILE_NOT_FOUND, "FILE_NOT_FOUND"},
    {EF_DIR_NOT_FOUND, "DIR_NOT_FOUND"},
    {EF_SIZE, "SIZE"},
    {EF_ATTRIBUTES, "ATTRIBUTES"},
    {EF_CREATION_TIME, "CREATION_TIME"},
    {EF_ACCESS_TIME, "ACCESS_TIME"},
    {EF_MOD_TIME, "MOD_TIME"},
    {EF_CONTENTS, "CONTENTS"},
    {EF_SKIPPED, "SKIPPED"},
    {EF_SOURCE_FILE_NOT_FOUND, "SOURCE_FILE_NOT_FOUND"},
    {EF_SOURCE_DIR_NOT_FOUND, "SOURCE_DIR_NOT_FOUND"},
}};

constexpr std::string_view kSystemErrorPrefix = " System Error ";

// The result is a view into `text` and must not outlive it. Only blanks go, not tabs or line ends;
// a text of nothing but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Ticks of 100 ns from 1601 to 1970.
constexpr int64_t kUnixEpochTicks = 116444736000000000;

}  // namespace

EventNameList EventNames(uint32_t flags) {
    EventNameList list;
    for (const EventName& event : kEventNames) {
        if ((flags & event.bit) != 0) {
            list.names[list.count++] = event.name;
        }
    }
    return list;
}

std::optional<std::string_view> VerdictName(BaselineVerdict verdict) {
    switch (verdict) {
        case BaselineVerdict::SourceChanged:
            return "sourceChanged";
        case BaselineVerdict::TargetChanged:
            return "targetChanged";
        case BaselineVerdict::BothChanged:
            return "bothChanged";
        case BaselineVerdict::NotInBaseline:
            return "notInBaseline";
        case BaselineVerdict::None:
            break;
    }
    return std::nullopt;
}

std::optional<DamageFields> DamageOf(const MessageRecord& record) {
    switch (record.damageKind) {
        case DamageKind::None:
            return std::nullopt;
        case DamageKind::Differs:
            return DamageFields{"differs", record.damageOffset};
        case DamageKind::TargetEndsEarly:
            return DamageFields{"targetEndsEarly", record.damageOffset};
        case DamageKind::TargetRunsOn:
            return DamageFields{"targetRunsOn", record.damageOffset};
    }
    return std::nullopt;
}

// Takes " System Error 5: Access denied" apart as code 5 and text "Access denied". When no number
// follows the prefix, the message is kept whole, prefix included, and only its outer blanks go.
ErrorFields ErrorOf(const MessageRecord& record) {
    ErrorFields error;
    if ((record.eventFlags & EF_ERROR_GROUP) == 0) {
        return error;
    }
    error.isError = true;
    std::string_view text = record.message;
    if (text.starts_with(kSystemErrorPrefix)) {
        const std::string_view rest = text.substr(kSystemErrorPrefix.size());
        int64_t code = 0;
        const auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
        if (failure == std::errc() && end != rest.data() && *end == ':') {
            error.code = code;
            text = rest.substr(static_cast<std::size_t>(end - rest.data()) + 1);
        }
    }
    error.text = Trimmed(text);
    return error;
}

std::optional<int64_t> FileTimeToUnixNs(FileTime time) {
    if (time == 0) {
        return std::nullopt;
    }
    // Dividing the limit by 100 first keeps the multiplication at the end from overflowing.
    constexpr int64_t kMaxTicks = std::numeric_limits<int64_t>::max() / 100;
    // The subtraction is done in 128 bits because a time before 1970 gives a negative count, which
    // unsigned 64-bit arithmetic would wrap to a huge one.
    const __int128 ticks = static_cast<__int128>(time) - kUnixEpochTicks;
    if (ticks > kMaxTicks || ticks < -kMaxTicks) {
        return std::nullopt;
    }
    return static_cast<int64_t>(ticks) * 100;
}

std::optional<UnixTime> FileTimeToUnixTime(FileTime time) {
    if (time == 0) {
        return std::nullopt;
    }
    constexpr int64_t kTicksPerSecond = 10'000'000;
    // Every uint64 tick count fits: 2^64 ticks are fewer than 2^41 seconds.
    const __int128 ticks = static_cast<__int128>(time) - kUnixEpochTicks;
    __int128 seconds = ticks / kTicksPerSecond;
    __int128 rest = ticks % kTicksPerSecond;
    // Division rounds toward zero, so a time before 1970 may have to borrow a second. One tick
    // before 1970 gives seconds 0 and rest -1, which become -1 and 9,999,999 ticks, or 999,999,900
    // ns.
    if (rest < 0) {
        seconds -= 1;
        rest += kTicksPerSecond;
    }
    return UnixTime{static_cast<int64_t>(seconds), static_cast<uint32_t>(rest) * 100};
}

std::optional<EntryFields> EntryOf(const EntryData& data) {
    // A record equal to a default one stands for a side without data; a single differing field
    // makes it an entry.
    if (data == EntryData{}) {
        return std::nullopt;
    }
    EntryFields fields;
    fields.size = data.size;
    fields.attributes = data.attributes;
    // The permission bits sit in the attributes word from PERMISSION_SHIFT up; the octal mask
    // keeps twelve of them.
    fields.mode = (data.attributes >> PERMISSION_SHIFT) & 07777;
    fields.modificationNs = FileTimeToUnixNs(data.writeTime);
    fields.accessNs = FileTimeToUnixNs(data.accessTime);
    fields.creationNs = FileTimeToUnixNs(data.creationTime);
    fields.modification = FileTimeToUnixTime(data.writeTime);
    fields.access = FileTimeToUnixTime(data.accessTime);
    fields.creation = FileTimeToUnixTime(data.creationTime);
    return fields;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string Utf8DisplayForm(std::string_view text) {
    std::string shown;
    shown.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            // Only one byte is passed over, so the next one can still start a valid sequence. A
            // lone 0xFF between two letters turns three bytes into five.
            ++at;
        } else {
            shown.append(text.substr(at, length));
            at += length;
        }
    }
    return shown;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    // Without the step through unsigned char, a byte from 0x80 up would be sign-extended where
    // char is signed and spill into the rest of the group.
    const auto byte = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    for (; at + 3 <= bytes.size(); at += 3) {
        // Three bytes make 24 bits, read off from the top as four 6-bit indexes: "Man" is
        // 0x4D616E, whose first index is 19, and gives "TWFu".
        const uint32_t group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
        encoded += kAlphabet[group >> 18];
        encoded += kAlphabet[(group >> 12) & 63];
        encoded += kAlphabet[(group >> 6) & 63];
        encoded += kAlphabet[group & 63];
    }
    const std::size_t left = bytes.size() - at;
    if (left > 0) {
        // Missing bytes count as zero bits, and '=' fills the group to four characters: "M" gives
        // "TQ==" and "Ma" gives "TWE=".
        const uint32_t group = byte(at) << 16 | (left == 2 ? byte(at + 1) << 8 : 0);
        encoded += kAlphabet[group >> 18];
        encoded += kAlphabet[(group >> 12) & 63];
        encoded += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        encoded += '=';
    }
    return encoded;
}

}  // namespace qs
