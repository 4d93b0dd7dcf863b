#include "engine/run_status.h"

#include <algorithm>

namespace qs {
namespace {

constexpr int kStatusBarParts = 3;

bool ValidPart(int part) {
    return part >= 0 && part < kStatusBarParts;
}

}  // namespace

void RunStatus::SetStatusBarText(int part, const std::string& text) {
    if (!ValidPart(part)) {
        return;
    }
    {
        std::lock_guard guard(lock_);
        statusBar_[part] = text;
    }
    Touch();
}

std::string RunStatus::StatusBarText(int part) const {
    if (!ValidPart(part)) {
        return {};
    }
    std::lock_guard guard(lock_);
    return statusBar_[part];
}

void RunStatus::SetCaption(const std::string& caption) {
    {
        std::lock_guard guard(lock_);
        caption_ = caption;
    }
    Touch();
}

std::string RunStatus::Caption() const {
    std::lock_guard guard(lock_);
    return caption_;
}

void RunStatus::SetPaths(const std::string& source, const std::string& target) {
    {
        std::lock_guard guard(lock_);
        sourcePath_ = source;
        targetPath_ = target;
    }
    Touch();
}

std::string RunStatus::SourcePathText() const {
    std::lock_guard guard(lock_);
    return sourcePath_;
}

std::string RunStatus::TargetPathText() const {
    std::lock_guard guard(lock_);
    return targetPath_;
}

void RunStatus::SetSizeText(const std::string& text) {
    {
        std::lock_guard guard(lock_);
        sizeText_ = text;
    }
    Touch();
}

std::string RunStatus::SizeText() const {
    std::lock_guard guard(lock_);
    return sizeText_;
}

void RunStatus::SetProgressRange(uint32_t maximum) {
    progressRange_.store(maximum, std::memory_order_relaxed);
    Touch();
}

void RunStatus::SetProgressPosition(uint64_t position) {
    progressPosition_.store(position, std::memory_order_relaxed);
    Touch();
}

uint32_t RunStatus::ProgressPosition() const {
    const uint64_t position = progressPosition_.load(std::memory_order_relaxed);
    return static_cast<uint32_t>(
        std::min<uint64_t>(position, progressRange_.load(std::memory_order_relaxed)));
}

}  // namespace qs
