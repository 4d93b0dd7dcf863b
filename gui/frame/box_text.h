// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The text a box shows for a path's bytes, and the bytes of what the box holds, so that an
// edit keeps every byte the user did not change. A name on this system is any bytes; the
// valid UTF-8 in it is shown as its characters, and each byte that is not part of a valid
// sequence as the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which no UTF-8 text
// decodes to and which QString and the edit field keep as they are. Reading the box turns
// those back into their bytes.
//
// A folder picked in a file dialog comes back as Qt decoded it, with a replacement mark for
// every byte that is not UTF-8; PickedPathBytes finds the entries on disk it stands for.
//
// Errors: none; a picked path that matches no entry, or several, keeps the dialog's text.
// Pure functions except PickedPathBytes, which lists folders; any thread.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace qs {

class FileSystem;

// The box's text for `bytes`.
[[nodiscard]] QString BoxText(std::string_view bytes);
// The bytes of a box's `text`: UTF-8, with the escaped bytes put back. A lone surrogate
// that stands for no byte becomes U+FFFD.
[[nodiscard]] std::string BoxBytes(const QString& text);

// The bytes of the path a file dialog gave: each name with a replacement mark is looked up
// in its folder and replaced by the one entry whose bytes decode to it.
[[nodiscard]] std::string PickedPathBytes(FileSystem& files, const QString& picked);

}  // namespace qs
