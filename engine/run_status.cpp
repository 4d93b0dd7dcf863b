// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/run_status.h"

#include <algorithm>

namespace qs {

// Holds what a run displays as one record behind a mutex, changed by small setters and read as
// whole copies. Changes to the record raise its stored generation, while the entry and byte totals
// are relaxed atomics beside it, so counting takes no lock. Generation and Snapshot both add those
// totals to the stored number, so a bare count also reads as a change. The progress position is
// kept apart as well and joins the record only in a Snapshot's copy.
RunStatusSnapshot RunStatus::Snapshot() const {
    std::lock_guard guard(lock_);
    RunStatusSnapshot copy = state_;
    copy.entriesChecked = entriesChecked_.load(std::memory_order_relaxed);
    copy.bytesCompared = bytesCompared_.load(std::memory_order_relaxed);
    // Uses the totals just loaded, not a second load, so the number matches the copy's own counts:
    // stored 5 with 3 entries and 100 bytes gives 108.
    copy.generation += copy.entriesChecked + copy.bytesCompared;
    // The minimum is taken in 64 bits before narrowing, so a position past the 32-bit range shows
    // as full instead of wrapping.
    copy.progressPosition =
        static_cast<uint32_t>(std::min<uint64_t>(progressPosition_, state_.progressRange));
    return copy;
}

uint64_t RunStatus::Generation() const {
    std::lock_guard guard(lock_);
    return state_.generation + entriesChecked_.load(std::memory_order_relaxed) +
           bytesCompared_.load(std::memory_order_relaxed);
}

void RunStatus::SetStatusBarText(StatusPart part, const std::string& text) {
    std::lock_guard guard(lock_);
    state_.statusBar[static_cast<int>(part)] = text;
    // Counts as a change even for an equal text, unlike the caption, the paths and the size text.
    ++state_.generation;
}

std::string RunStatus::StatusBarText(StatusPart part) const {
    std::lock_guard guard(lock_);
    return state_.statusBar[static_cast<int>(part)];
}

void RunStatus::ShowStatusWindow() {
    std::lock_guard guard(lock_);
    state_.statusWindowShown = true;
    ++state_.generation;
}

void RunStatus::HideStatusWindow() {
    std::lock_guard guard(lock_);
    state_.statusWindowShown = false;
    ++state_.generation;
}

void RunStatus::SetCaption(std::string_view caption) {
    std::lock_guard guard(lock_);
    if (state_.caption != caption) {
        state_.caption.assign(caption);
        ++state_.generation;
    }
}

void RunStatus::SetPaths(std::string_view source, std::string_view target) {
    std::lock_guard guard(lock_);
    if (state_.sourcePath != source || state_.targetPath != target) {
        state_.sourcePath.assign(source);
        state_.targetPath.assign(target);
        ++state_.generation;
    }
}

void RunStatus::SetSizeText(std::string_view text) {
    std::lock_guard guard(lock_);
    if (state_.sizeText != text) {
        state_.sizeText.assign(text);
        ++state_.generation;
    }
}

void RunStatus::ResetRunTotals() {
    std::lock_guard guard(lock_);
    // Folds the cleared totals into the stored number so the sum never falls: 5 with 3 entries and
    // 100 bytes reads 108 before and 109 after. The lock keeps a reader from seeing the totals
    // cleared but not yet added.
    state_.generation += entriesChecked_.exchange(0, std::memory_order_relaxed) +
                         bytesCompared_.exchange(0, std::memory_order_relaxed) + 1;
}

void RunStatus::CountEntryChecked() {
    entriesChecked_.fetch_add(1, std::memory_order_relaxed);
}

void RunStatus::AddBytesCompared(uint64_t bytes) {
    bytesCompared_.fetch_add(bytes, std::memory_order_relaxed);
}

void RunStatus::SetCheckedBytes(int64_t bytes) {
    std::lock_guard guard(lock_);
    state_.checkedBytes = bytes;
    ++state_.generation;
}

void RunStatus::SetProgressRange(uint32_t maximum) {
    std::lock_guard guard(lock_);
    state_.progressRange = maximum;
    ++state_.generation;
}

void RunStatus::SetProgressPosition(uint64_t position) {
    std::lock_guard guard(lock_);
    // Stored unclamped, so a later range applies to the true position: 150 shows as 100 of 100,
    // then as 150 once the range is 200.
    progressPosition_ = position;
    ++state_.generation;
}

void RunStatus::StepProgress() {
    std::lock_guard guard(lock_);
    ++progressPosition_;
    ++state_.generation;
}

void RunStatus::ShowEntryDone(std::string_view source, std::string_view target, uint32_t range,
                              uint64_t position, uint64_t bytes) {
    // Counted before the lock is taken, so a Snapshot in between can show the new totals with the
    // previous entry's paths.
    entriesChecked_.fetch_add(1, std::memory_order_relaxed);
    bytesCompared_.fetch_add(bytes, std::memory_order_relaxed);
    std::lock_guard guard(lock_);
    if (state_.sourcePath != source || state_.targetPath != target) {
        state_.sourcePath.assign(source);
        state_.targetPath.assign(target);
    }
    if (state_.sizeText != " ") {
        state_.sizeText.assign(" ");
    }
    state_.checkedBytes = -1;
    state_.progressRange = range;
    progressPosition_ = position;
    ++state_.generation;
}

void RunStatus::SetSummaryReady(bool ready) {
    std::lock_guard guard(lock_);
    state_.summaryReady = ready;
    ++state_.generation;
}

void RunStatus::SetFocusAfterRun(std::optional<Box> box) {
    std::lock_guard guard(lock_);
    state_.focusAfterRun = box;
    ++state_.generation;
}

void RunStatus::RestoreWindowIfMinimised() {
    if (!WindowMinimised()) {
        return;
    }
    std::lock_guard guard(lock_);
    // A running count that is not cleared here, so a reader has to compare it with the last value
    // it saw.
    ++state_.restoreRequests;
    ++state_.generation;
}

}  // namespace qs
