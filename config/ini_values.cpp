// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/ini_values.h"

#include <climits>

#include "config/ini_persistence.h"
#include "platform/path_parts.h"

namespace qs {

namespace {

// What every read passes as its default, so a stored "Not Found" reads as absent too.
constexpr std::string_view kNotFound = "Not Found";

// A line feed does not count as a blank here, so a value that starts with one keeps it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// The result is a view into the caller's text, not a copy, so it must not outlive that text. Text
// of blanks only gives an empty view.
std::string_view SkipLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

IniValue ReadIniValue(const ProfileFile& file, const std::string& key, std::size_t limit) {
    IniValue value = file.GetString(kIniSection, key);
    // The test for an absent value has to come first because the others dereference it. A value of
    // exactly `limit` bytes still passes.
    if (!value || value->empty() || *value == kNotFound || value->size() > limit) {
        return std::nullopt;
    }
    return value;
}

int OnUnlessZero(const IniValue& value) {
    // Only the first character after the blanks decides: " 0" and "01" give 0, while "no", "10"
    // and an absent value give 1.
    return (value && SkipLeadingBlanks(*value).starts_with('0')) ? 0 : 1;
}

int OffUnlessOne(const IniValue& value) {
    return (value && SkipLeadingBlanks(*value).starts_with('1')) ? 1 : 0;
}

int DecimalPrefix(const IniValue& value) {
    if (!value) {
        return 0;
    }
    std::string_view text = SkipLeadingBlanks(*value);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10 + (c - '0');
        // Clamping at each digit keeps the next multiplication inside long long however many
        // digits follow. The clamp is one above INT_MAX so that "-2147483648" still comes out as
        // INT_MIN, while the same digits without a sign end as INT_MAX.
        if (number > INT_MAX) {
            number = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        number = -number;
    }
    return static_cast<int>(number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : number));
}

bool HasFileNamePart(std::string_view path) {
    const std::string name = NamePart(path);
    return !name.empty() && name != "." && name != "..";
}

bool HasDirectoryPart(std::string_view path) {
    return path.find('/') != std::string_view::npos;
}

std::optional<std::string> FollowedPointer(FileSystem& fs, const IniValue& pointer) {
    if (!pointer || !HasFileNamePart(*pointer)) {
        return std::nullopt;
    }
    std::string candidate = *pointer;
    // Only a bare name is resolved, and the full path then replaces it in `candidate`; a failed
    // lookup means no pointer is followed.
    if (!HasDirectoryPart(*pointer) && fs.FullPath(*pointer, candidate) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    if (!fs.CanOpenForReading(candidate)) {
        return std::nullopt;
    }
    return candidate;
}

bool HoldsControlCharacter(std::string_view text) {
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so
        // without the cast a UTF-8 name with an accented letter would count as holding a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

bool StartDirectoryPresent(ComparisonContext& ctx) {
    uint32_t attributes = 0;
    // The attributes mean something only after a successful lookup, so the folder bit is tested
    // second.
    return ctx.fs.GetAttributes(ctx.settings.StartDirectory, attributes) == ERROR_SUCCESS &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void ShowNotice(ComparisonContext& ctx, const std::string& text) {
    if (!ctx.switches.QuietMode) {
        ctx.host.ShowPrompt(text, nullptr, PromptOwner::MainWindow, PromptOk, "");
    }
}

}  // namespace qs
