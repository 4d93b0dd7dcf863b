// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/visible_name.h"

#include <cstddef>

#include "platform/utf8.h"

namespace qs {

namespace {

bool IsC0OrDelete(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// How many bytes at `at` are escaped: 0 for a byte shown as it is, 2 for a C1 control,
// 1 otherwise.
std::size_t EscapedAt(std::string_view name, std::size_t at, VisibleFor where) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (IsC0OrDelete(byte)) {
        return 1;
    }
    if (byte == 0xC2 && at + 1 < name.size()) {
        const auto next = static_cast<unsigned char>(name[at + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            return 2;
        }
    }
    if (where == VisibleFor::Screen && byte >= 0x80 && Utf8SequenceLength(name, at) == 0) {
        return 1;
    }
    return 0;
}

// A backslash at `at` would be read as an escape's start when an "x", a backslash or an
// escaped byte follows it.
bool BackslashNeedsDoubling(std::string_view name, std::size_t at, VisibleFor where) {
    if (at + 1 >= name.size()) {
        return false;
    }
    const char next = name[at + 1];
    return next == 'x' || next == '\\' || EscapedAt(name, at + 1, where) != 0;
}

// The bytes from `at` that are kept as they are: a whole UTF-8 sequence, so that the
// escape tests never look into the middle of one.
std::size_t KeptAt(std::string_view name, std::size_t at) {
    const std::size_t length = Utf8SequenceLength(name, at);
    return length == 0 ? 1 : length;
}

void AppendEscape(std::string& shown, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
}

}  // namespace

bool IsShownAsIs(std::string_view name, VisibleFor where) {
    for (std::size_t at = 0; at < name.size();) {
        if (EscapedAt(name, at, where) != 0 ||
            (name[at] == '\\' && BackslashNeedsDoubling(name, at, where))) {
            return false;
        }
        at += KeptAt(name, at);
    }
    return true;
}

std::string VisibleName(std::string_view name, VisibleFor where) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t escaped = EscapedAt(name, at, where); escaped != 0) {
            for (std::size_t i = 0; i < escaped; ++i) {
                AppendEscape(shown, static_cast<unsigned char>(name[at + i]));
            }
            at += escaped;
            continue;
        }
        if (name[at] == '\\' && BackslashNeedsDoubling(name, at, where)) {
            shown += '\\';
        }
        const std::size_t kept = KeptAt(name, at);
        shown.append(name.substr(at, kept));
        at += kept;
    }
    return shown;
}

}  // namespace qs
