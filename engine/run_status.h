// What the windows show about a run in progress: the status-bar parts and the status
// window (paths, size text, "Checked:" text, progress bar, caption, visibility). The
// comparison thread writes it per message and per block without waiting for the window
// thread; the windows read it on a timer and at the end of the run. Every member is
// safe to use from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace qs {

class RunStatus {
  public:
    // Status bar parts 0, 1 and 2.
    void SetStatusBarText(int part, const std::string& text);
    [[nodiscard]] std::string StatusBarText(int part) const;

    // Status window.
    void ShowStatusWindow() {
        statusWindowShown_ = true;
        Touch();
    }
    [[nodiscard]] bool StatusWindowShown() const { return statusWindowShown_; }
    void HideStatusWindow() {
        statusWindowShown_ = false;
        Touch();
    }
    void SetCaption(const std::string& caption);
    [[nodiscard]] std::string Caption() const;
    void SetPaths(const std::string& source, const std::string& target);
    [[nodiscard]] std::string SourcePathText() const;
    [[nodiscard]] std::string TargetPathText() const;
    void SetSizeText(const std::string& text);
    [[nodiscard]] std::string SizeText() const;
    // The "Checked:" text: a byte count, or blank when `bytes` is negative.
    void SetCheckedBytes(int64_t bytes) {
        checkedBytes_.store(bytes, std::memory_order_relaxed);
        Touch();
    }
    [[nodiscard]] int64_t CheckedBytes() const {
        return checkedBytes_.load(std::memory_order_relaxed);
    }
    void SetProgressRange(uint32_t maximum);
    void SetProgressPosition(uint64_t position);
    void StepProgress() {
        progressPosition_.fetch_add(1, std::memory_order_relaxed);
        Touch();
    }
    [[nodiscard]] uint32_t ProgressRange() const {
        return progressRange_.load(std::memory_order_relaxed);
    }
    // Position clamped to the range, as a progress bar shows it.
    [[nodiscard]] uint32_t ProgressPosition() const;

    // Counts every change, so that a display can tell whether to repaint.
    [[nodiscard]] uint64_t Generation() const {
        return generation_.load(std::memory_order_relaxed);
    }

  private:
    void Touch() { generation_.fetch_add(1, std::memory_order_relaxed); }

    mutable std::mutex lock_;
    std::string statusBar_[3];
    std::string caption_;
    std::string sourcePath_;
    std::string targetPath_;
    std::string sizeText_;
    std::atomic<bool> statusWindowShown_{false};
    std::atomic<int64_t> checkedBytes_{-1};
    std::atomic<uint32_t> progressRange_{100};
    std::atomic<uint64_t> progressPosition_{0};
    std::atomic<uint64_t> generation_{0};
};

}  // namespace qs
