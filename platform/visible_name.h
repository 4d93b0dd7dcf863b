// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The visible form of a name: what a text file, a terminal or a window shows for the bytes
// of a name, so that a name can neither split a line, nor move the cursor or rewrite the
// screen, nor pass for another name. A byte that is not shown as it is becomes "\x" and
// two lower-case hex digits: a control character (below 0x20, 0x7F), each byte of a C1
// control (U+0080..U+009F, the UTF-8 pairs C2 80..C2 9F) and, on screens, each byte that
// is not part of valid UTF-8. A backslash is doubled only where it would otherwise be read
// as the start of such an escape: before an "x", another backslash or an escaped byte. So
// the name a\b shows as it is, a\x41 shows as a\\x41, and "a" with ESC after it as a\x1b;
// read back, "\\" is a backslash, "\x" and two hex digits a byte, and any other backslash
// itself. Every other byte is kept. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qs {

enum class VisibleFor {
    // Text files and the terminal: the other bytes of the name are written as they are,
    // as the report has always held the name's own bytes.
    Text,
    // A window: also each byte that is not part of valid UTF-8, so that the form is valid
    // UTF-8 and two names that differ show differently (a lone 0xFF is not U+FFFD).
    Screen,
};

// True when `name` is its own visible form, as nearly every name is.
[[nodiscard]] bool IsShownAsIs(std::string_view name, VisibleFor where);

[[nodiscard]] std::string VisibleName(std::string_view name, VisibleFor where);

}  // namespace qs
