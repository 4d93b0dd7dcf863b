// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reading UTF-8 byte by byte: where a valid sequence starts and how long it is. A name
// on this system is any bytes, so every reader that shows or encodes one asks here which
// of its bytes form characters. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace qs {

// The length of the valid UTF-8 sequence at `at` (1 to 4), or 0 when none starts there:
// a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or
// a sequence cut short by the end of `text`. `at` must be inside `text`.
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace qs
