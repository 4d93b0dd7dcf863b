// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "settings/mru_list.h"

#include <algorithm>

namespace qs {

namespace {

constexpr char kAllFiles[] = "*.*";

}  // namespace

// A linear search; the callers below use the result to tell "at the top" (0) from "further down"
// (above 0) and "absent" (-1).
int MruList::Find(const std::string& text) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i] == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MruList::Insert(std::size_t position, const std::string& text) {
    // A position past the end is clamped and so appends; an iterator beyond end() would be
    // undefined.
    entries_.insert(
        entries_.begin() + static_cast<std::ptrdiff_t>(std::min(position, entries_.size())), text);
}

void MruList::Remove(std::size_t position) {
    if (position < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

void MruList::TrimTo(std::size_t length) {
    // Without this test resize would pad a shorter list with empty entries.
    if (entries_.size() > length) {
        entries_.resize(length);
    }
}

void MruList::Push(const std::string& text, std::size_t length) {
    if (text.empty()) {
        return;
    }
    const int found = Find(text);
    if (found == 0) {
        return;
    }
    if (found > 0) {
        // Removal comes before the insertion, so `found` is still the right index here.
        Remove(static_cast<std::size_t>(found));
    }
    Insert(0, text);
    TrimTo(length);
}

void MruList::RecordPathText(const std::string& text, std::size_t length) {
    const int found = Find(text);
    if (found == 0) {
        return;
    }
    Insert(0, text);
    if (found > 0) {
        // The insertion moved the older copy down by one. With a, b, c and text c, `found` is 2,
        // the list becomes c, a, b, c, and index 3 is removed.
        Remove(static_cast<std::size_t>(found) + 1);
    }
    TrimTo(length);
}

void MruList::RecordFilterText(const std::string& text, std::size_t length) {
    const int found = Find(text);
    if (text == kAllFiles || found == 1) {
        return;
    }
    // Below "*.*"; a list that has not been filled yet has no first entry to stay above.
    const std::size_t position = std::min<std::size_t>(1, entries_.size());
    Insert(position, text);
    if (found >= 0) {
        const auto old = static_cast<std::size_t>(found);
        // Only a copy at or after the insertion point has moved. With "*.*", "*.c", "*.h" and text
        // "*.h", the new entry goes to 1 and the old one, found at 2, is removed at 3.
        Remove(old >= position ? old + 1 : old);
    }
    TrimTo(length);
}

}  // namespace qs
