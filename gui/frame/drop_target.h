// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What a drop of files or folders onto the boxes means: a drop of one item is taken (of
// several, none), whether it is a local path, and the text it gives each box.
//
// Paths are the original bytes of the dropped file URL (percent-decoded, never decoded as
// UTF-8 and encoded again), so that a name that is not valid UTF-8 reaches the engine as it
// is on disk. "/" is the separator; a network path is one that begins with "//".
// Errors: none; an item that gives no text is reported as such. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>

#include "engine/host.h"

class QMimeData;

namespace qs {

// The item a drop stands for: its one URL.
struct DroppedItem {
    enum class Kind { None, Local, NonLocal };
    Kind kind = Kind::None;
    // The local path (Local) or the URL as dropped (NonLocal), as bytes.
    std::string text;
};

// The drop's URL; Kind::None when it holds none, or more than one (a drop of several items
// names no one path).
[[nodiscard]] DroppedItem SingleDroppedItem(const QMimeData& data);

// The text a dropped local `path` gives `box`; std::nullopt when the drop is to be ignored.
// Source and Target: the path, a folder with a trailing "/"; with `rootOnly` (Shift held)
// its root instead: "/", or "//server/share/" for a network path (ignored when it names no
// share). Filter: the last name of the path (ignored when there is none, or when a network
// path names no more than its share).
[[nodiscard]] std::optional<std::string> DroppedBoxText(Box box, std::string path, bool isFolder,
                                                        bool rootOnly);

}  // namespace qs
