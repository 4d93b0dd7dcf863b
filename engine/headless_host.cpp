// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/headless_host.h"

#include <cstddef>

namespace qs {
namespace {

// The enumerators count from 0 in declared order, so Filter gives 2, the last element of boxes_;
// another enumerator would need a larger array.
std::size_t BoxIndex(Box box) {
    return static_cast<std::size_t>(box);
}

}  // namespace

PathBox& HeadlessHost::BoxModel(Box box) {
    return boxes_[BoxIndex(box)];
}

std::string HeadlessHost::ReadBoxText(Box box) {
    // The text is copied out under the lock, so the caller's string is unaffected by later writes.
    std::lock_guard guard(lock_);
    return boxes_[BoxIndex(box)].text;
}

void HeadlessHost::WriteBoxText(Box box, const std::string& text) {
    std::lock_guard guard(lock_);
    boxes_[BoxIndex(box)].text = text;
}

// There is no box to show a selection in.
void HeadlessHost::SelectBoxText(Box) {}

void HeadlessHost::UpdateMruLists() {
    std::lock_guard guard(lock_);
    // A negative MRULength is taken as 0 before the cast, since -1 would wrap to the largest
    // size_t.
    const auto length = static_cast<std::size_t>(settings_.MRULength < 0 ? 0 : settings_.MRULength);
    PathBox& source = boxes_[BoxIndex(Box::Source)];
    PathBox& target = boxes_[BoxIndex(Box::Target)];
    PathBox& filter = boxes_[BoxIndex(Box::Filter)];
    source.list.RecordPathText(source.text, length);
    target.list.RecordPathText(target.text, length);
    filter.list.RecordFilterText(filter.text, length);
}

int HeadlessHost::ShowPrompt(const std::string&, const std::string*, PromptOwner, int buttons,
                             const std::string&) {
    // Buttons are tested as bits: PromptYes | PromptNo is 96, which lacks 256 but holds 32, so Yes
    // is returned.
    if ((buttons & PromptOk) != 0) {
        return PromptOk;
    }
    if ((buttons & PromptYes) != 0) {
        return PromptYes;
    }
    return PromptNo;
}

int HeadlessHost::ShowErrorPrompt(const std::string&, const std::string&, bool, PromptOwner) {
    // Retry is never the answer, so a caller repeating on Retry cannot loop here.
    return PromptAbort;
}

}  // namespace qs
