// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the windows show about a run: the status-bar parts, the status window (paths, size
// text, "Checked:" text, progress bar, caption, visibility), whether the summary is ready,
// which box gets the focus after the run and whether the main window is asked to come back
// from being minimised. The comparison thread writes it per entry, per message and per
// block without waiting for the window thread; the windows read it as one Snapshot, taken
// under the one lock that every write of a text takes too, on a timer and at the end of the
// run. The per-entry writes cost no allocation: a text is copied into the room the last
// one left, a text written again unchanged is no change, and the run's totals are counters
// that the writer bumps without the lock and a Snapshot reads. Every member is safe to use
// from any thread; nothing here blocks for longer than a copy of its texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/host.h"

namespace qs {

// The three parts of the status bar.
enum class StatusPart { State = 0, Count = 1, Sort = 2 };

// Everything a window shows of the run, as it was at one moment.
struct RunStatusSnapshot {
    std::string statusBar[3];  // by StatusPart
    std::string caption;
    std::string sourcePath;
    std::string targetPath;
    std::string sizeText;
    int64_t checkedBytes = -1;  // the "Checked:" text: a byte count, or blank when negative
    uint32_t progressRange = 100;
    uint32_t progressPosition = 0;  // clamped to the range, as a progress bar shows it
    bool statusWindowShown = false;
    bool summaryReady = false;
    std::optional<Box> focusAfterRun;  // the box that gets the focus when the run ends
    uint32_t restoreRequests = 0;      // how often the main window was asked to come back
    uint64_t generation = 0;           // counts every change, so a display can tell to repaint
    // Of the current run, without wrapping: the entries compared and the source bytes read.
    uint64_t entriesChecked = 0;
    uint64_t bytesCompared = 0;

    [[nodiscard]] const std::string& StatusBarText(StatusPart part) const {
        return statusBar[static_cast<int>(part)];
    }
};

class RunStatus {
  public:
    [[nodiscard]] RunStatusSnapshot Snapshot() const;
    [[nodiscard]] uint64_t Generation() const;

    void SetStatusBarText(StatusPart part, const std::string& text);
    [[nodiscard]] std::string StatusBarText(StatusPart part) const;

    void ShowStatusWindow();
    void HideStatusWindow();
    void SetCaption(std::string_view caption);
    void SetPaths(std::string_view source, std::string_view target);
    void SetSizeText(std::string_view text);
    // The "Checked:" text: a byte count, or blank when `bytes` is negative.
    void SetCheckedBytes(int64_t bytes);
    void SetProgressRange(uint32_t maximum);
    void SetProgressPosition(uint64_t position);
    void StepProgress();
    // The run's own totals (a console's progress line): cleared when a run starts, by the
    // thread that then counts them.
    void ResetRunTotals();
    void CountEntryChecked();
    void AddBytesCompared(uint64_t bytes);
    // The source bytes read so far in this run, without a Snapshot's copy of the texts.
    [[nodiscard]] uint64_t BytesCompared() const {
        return bytesCompared_.load(std::memory_order_relaxed);
    }

    // What comparing one entry leaves, in one write: its paths, counted as checked with the
    // bytes it read, the progress at `position` of `range`, no size and no "Checked:" text,
    // as SetPaths, CountEntryChecked, AddBytesCompared, SetProgressRange,
    // SetProgressPosition, SetSizeText(" ") and SetCheckedBytes(-1) leave it.
    void ShowEntryDone(std::string_view source, std::string_view target, uint32_t range,
                       uint64_t position, uint64_t bytes);

    void SetSummaryReady(bool ready);
    void SetFocusAfterRun(std::optional<Box> box);

    // Set by the window whenever it is minimised or hidden in the tray, and back.
    void SetWindowMinimised(bool minimised) { windowMinimised_.store(minimised); }
    [[nodiscard]] bool WindowMinimised() const { return windowMinimised_.load(); }
    // Asks the window to come back when it is minimised, so that the user sees what
    // happened (a dropped message, a failed start); the window acts on its next poll.
    void RestoreWindowIfMinimised();

  private:
    mutable std::mutex lock_;
    RunStatusSnapshot state_;
    uint64_t progressPosition_ = 0;  // unclamped; the snapshot clamps
    // The totals, written by one thread at a time; every change also counts as a change of
    // the generation (the sum stays ahead of the last one read: a reset adds what it clears).
    std::atomic<uint64_t> entriesChecked_{0};
    std::atomic<uint64_t> bytesCompared_{0};
    std::atomic<bool> windowMinimised_{false};
};

}  // namespace qs
