// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A most-recently-used list of one box (Source, Target or Filter): entries in list order,
// most recent first, matched exactly: names that differ in case are other files here.
// Pure data; the owner serialises access.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qs {

class MruList {
  public:
    [[nodiscard]] const std::vector<std::string>& Entries() const { return entries_; }
    [[nodiscard]] std::size_t Count() const { return entries_.size(); }

    // Index of the first entry equal to `text`, or -1.
    [[nodiscard]] int Find(const std::string& text) const;

    void Clear() { entries_.clear(); }
    void Insert(std::size_t position, const std::string& text);
    void Append(const std::string& text) { entries_.push_back(text); }
    void Remove(std::size_t position);
    // Deletes entries from the end until at most `length` remain.
    void TrimTo(std::size_t length);

    // Puts `text` at the top (a drop or a browse): an equal entry further down is removed
    // first; then trims to `length`. Empty text does nothing.
    void Push(const std::string& text, std::size_t length);

    // Records a Source or Target text at the start of a run: unless it is already at the
    // top, it goes to position 0, its older copy is removed and the list trimmed.
    void RecordPathText(const std::string& text, std::size_t length);

    // Records a Filter text at the start of a run: nothing when the text is exactly "*.*"
    // or already at position 1; otherwise it goes to position 1 below "*.*".
    void RecordFilterText(const std::string& text, std::size_t length);

  private:
    std::vector<std::string> entries_;
};

// A path box: its edit text and its drop-down list.
struct PathBox {
    std::string text;
    MruList list;
};

}  // namespace qs
