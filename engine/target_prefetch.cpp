#include "engine/target_prefetch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "engine/compare_entry.h"

namespace qs {
namespace {

// Only a regular file is opened ahead: a folder has no contents, a FIFO, socket or device
// must never be opened, and a link is read as its own text by the comparison itself.
bool IsRegularFile(const FindData& entry) {
    return !entry.IsDirectory() && !entry.IsSpecial() && !entry.IsLink();
}

bool IsPassedOver(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// A small file is read ahead too, in one read a little larger than its listed size.
constexpr uint64_t kReadAheadLimit = 64 * 1024;
constexpr uint64_t kPageSize = 4096;

// A target opened ahead together with its first read: the bytes of that read are handed
// out first, then the file is read on; a read that found the end at once (an empty file)
// is handed out as one read of 0. Each call answers what the plain file would have
// answered at the moment of the read ahead. Bytes older than the age limit when first
// asked for (the run was paused, or the source was slow to open) are not used: the file
// is read again from its start, as the plain file would be read now.
class ReadAheadFile final : public InputFile {
  public:
    ReadAheadFile(std::unique_ptr<InputFile> inner, std::unique_ptr<unsigned char[]> bytes,
                  std::size_t length, std::chrono::milliseconds maxAge)
        : inner_(std::move(inner)),
          bytes_(std::move(bytes)),
          length_(length),
          maxAge_(maxAge),
          readAt_(std::chrono::steady_clock::now()) {}

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        if (!served_ && std::chrono::steady_clock::now() - readAt_ > maxAge_) {
            consumed_ = length_;
            served_ = true;
            if (const ErrorCode code = inner_->Seek(0); code != ERROR_SUCCESS) {
                bytesRead = 0;
                return code;
            }
        }
        if (consumed_ < length_) {
            bytesRead = std::min(size, length_ - consumed_);
            std::memcpy(buffer, bytes_.get() + consumed_, bytesRead);
            consumed_ += bytesRead;
            served_ = true;
            return ERROR_SUCCESS;
        }
        if (!served_) {
            served_ = true;
            bytesRead = 0;
            return ERROR_SUCCESS;
        }
        return inner_->Read(buffer, size, bytesRead);
    }
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        if (consumed_ < length_) {
            position = consumed_;
            return ERROR_SUCCESS;
        }
        return inner_->Tell(position);
    }
    [[nodiscard]] ErrorCode Seek(uint64_t position) override {
        consumed_ = length_;
        served_ = true;
        return inner_->Seek(position);
    }
    [[nodiscard]] bool KeepsAccessTime() const override { return inner_->KeepsAccessTime(); }

  private:
    std::unique_ptr<InputFile> inner_;
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t length_;
    std::chrono::milliseconds maxAge_;
    std::chrono::steady_clock::time_point readAt_;
    std::size_t consumed_ = 0;
    bool served_ = false;
};

// Reads the start of a small file just opened. Only a read that came back short of what it
// asked for (the whole file, as far as a read can tell) is kept; otherwise the file is
// handed on as it was opened, or not at all when the read failed. A file whose reads change
// its access time is not read: the walk has yet to take the data of the entries ahead
// (source and target may be the same files), and a lookup made again once this one is too
// old would see the time this read set.
std::unique_ptr<InputFile> ReadStart(std::unique_ptr<InputFile> file, uint64_t listedSize,
                                     std::chrono::milliseconds maxAge) {
    if (listedSize >= kReadAheadLimit || !file->KeepsAccessTime()) {
        return file;
    }
    const std::size_t wanted = static_cast<std::size_t>((listedSize / kPageSize + 1) * kPageSize);
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[wanted]);
    if (!bytes) {
        return file;
    }
    std::size_t got = 0;
    if (file->Read(bytes.get(), wanted, got) != ERROR_SUCCESS) {
        return nullptr;  // the comparison opens and reads it itself and meets the failure
    }
    if (got == wanted) {
        return nullptr;  // longer than listed: the comparison reads it all itself
    }
    return std::make_unique<ReadAheadFile>(std::move(file), std::move(bytes), got, maxAge);
}

}  // namespace

TargetPrefetch::TargetPrefetch(FileSystem& fs, PrefetchOptions options)
    : fs_(fs), options_(options) {}

TargetPrefetch::~TargetPrefetch() {
    {
        std::lock_guard lock(lock_);
        quit_ = true;
    }
    wake_.notify_one();
    if (helper_.joinable()) {
        helper_.join();
    }
}

TargetPrefetch::Slots::iterator TargetPrefetch::FindId(uint64_t id) {
    return std::find_if(slots_.begin(), slots_.end(),
                        [id](const Slot& slot) { return slot.id == id; });
}

bool TargetPrefetch::HasQueued() const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const Slot& slot) { return slot.state == SlotState::Queued; });
}

// An idle helper is woken once half the window is queued, or sooner when nothing done is
// left ahead of the walk: one wake-up per entry would cost the walk a call per entry.
bool TargetPrefetch::WakeNow() const {
    const auto queued =
        static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) {
            return slot.state == SlotState::Queued;
        }));
    return queued > 0 && (queued * 2 >= options_.ahead || slots_.size() - queued <= 1);
}

void TargetPrefetch::Drop(Slots::iterator first, Slots::iterator last,
                          std::vector<std::unique_ptr<InputFile>>& closing) {
    for (auto slot = first; slot != last; ++slot) {
        if (slot->file) {
            closing.push_back(std::move(slot->file));
        }
    }
    slots_.erase(first, last);
}

bool TargetPrefetch::StartHelper() {
    if (helper_.joinable()) {
        return true;
    }
    if (helperFailed_) {
        return false;
    }
    try {
        helper_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        helperFailed_ = true;  // the walk goes on without looking ahead
        return false;
    }
    return true;
}

void TargetPrefetch::Follow(const std::string& targetFolder, const std::string& current,
                            const std::vector<std::string>& upcoming, bool openFiles) {
    std::vector<std::unique_ptr<InputFile>> closing;
    bool wake = false;
    {
        std::lock_guard lock(lock_);
        if (targetFolder != folder_ || openFiles != openFiles_) {
            Drop(slots_.begin(), slots_.end(), closing);
            folder_ = targetFolder;
            openFiles_ = openFiles;
        }
        // Everything before the current entry's slot was passed (or vanished); without a
        // slot for it, everything held belongs to names the listing has left behind.
        const auto at = std::find_if(slots_.begin(), slots_.end(),
                                     [&](const Slot& slot) { return slot.name == current; });
        Drop(slots_.begin(), at, closing);
        const std::size_t currentKept = slots_.empty() ? 0 : 1;
        std::size_t kept = currentKept;
        std::size_t next = 0;
        for (; next < upcoming.size(); ++next) {
            if (IsPassedOver(upcoming[next])) {
                continue;
            }
            if (kept == slots_.size() || slots_[kept].name != upcoming[next]) {
                break;
            }
            ++kept;
        }
        Drop(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end(), closing);
        const std::size_t limit = options_.ahead + currentKept;
        for (; next < upcoming.size() && slots_.size() < limit; ++next) {
            if (IsPassedOver(upcoming[next])) {
                continue;
            }
            Slot& slot = slots_.emplace_back();
            slot.id = nextId_++;
            slot.name = upcoming[next];
            slot.path = JoinPath(folder_, slot.name);
            wake = true;
        }
        if (wake && !StartHelper()) {
            Drop(slots_.begin(), slots_.end(), closing);
        }
        wake = helperIdle_ && WakeNow();
    }
    if (wake) {
        wake_.notify_one();
    }
}

bool TargetPrefetch::IsFresh(std::chrono::steady_clock::time_point done) const {
    return std::chrono::steady_clock::now() - done <= options_.maxAge;
}

bool TargetPrefetch::Take(const std::string& path, ErrorCode& code, FindData& entry,
                          std::unique_ptr<InputFile>& file,
                          std::chrono::steady_clock::time_point* done) {
    std::vector<std::unique_ptr<InputFile>> closing;
    std::unique_lock lock(lock_);
    auto slot = std::find_if(slots_.begin(), slots_.end(),
                             [&](const Slot& held) { return held.path == path; });
    if (slot == slots_.end()) {
        return false;
    }
    if (slot->state == SlotState::Running) {
        const uint64_t id = slot->id;
        takerWaiting_ = true;
        done_.wait(lock, [&] {
            const auto found = FindId(id);
            return found == slots_.end() || found->state != SlotState::Running;
        });
        takerWaiting_ = false;
        slot = FindId(id);
        if (slot == slots_.end()) {
            return false;
        }
    }
    // A missing target is a finding, not a failure: nothing is asked about it. Any other
    // failure is met again by the caller, where it prompts or is recorded.
    const bool usable = slot->state == SlotState::Ready && IsFresh(slot->done) &&
                        (slot->error == ERROR_SUCCESS || IsNotFound(slot->error));
    if (usable) {
        code = slot->error;
        entry = std::move(slot->data);
        file = std::move(slot->file);
        if (done != nullptr) {
            *done = slot->done;
        }
    }
    Drop(slot, std::next(slot), closing);
    lock.unlock();
    return usable;
}

void TargetPrefetch::Clear() {
    std::vector<std::unique_ptr<InputFile>> closing;
    std::lock_guard lock(lock_);
    Drop(slots_.begin(), slots_.end(), closing);
    folder_.clear();
}

void TargetPrefetch::Run() {
    std::unique_lock lock(lock_);
    for (;;) {
        helperIdle_ = true;
        wake_.wait(lock, [this] { return quit_ || HasQueued(); });
        helperIdle_ = false;
        if (quit_) {
            return;
        }
        const auto queued = std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) {
            return slot.state == SlotState::Queued;
        });
        queued->state = SlotState::Running;
        const uint64_t id = queued->id;
        const std::string path = queued->path;
        const bool openFiles = openFiles_;
        lock.unlock();

        FindData data;
        std::unique_ptr<InputFile> file;
        const ErrorCode code = fs_.Lookup(path, data);
        const bool found = code == ERROR_SUCCESS;
        if (found && openFiles && IsRegularFile(data)) {
            if (fs_.OpenForReading(path, file) == ERROR_SUCCESS) {
                file = ReadStart(std::move(file), data.data.size, options_.maxAge);
            } else {
                file.reset();  // the comparison opens it itself and meets the failure there
            }
        }

        lock.lock();
        const auto slot = FindId(id);
        if (slot != slots_.end()) {
            // A failure is kept too: dropping it would break the run of names the window
            // holds, and the next Follow would queue everything after it again.
            slot->state = SlotState::Ready;
            slot->error = code;
            slot->data = std::move(data);
            slot->file = std::move(file);
            slot->done = std::chrono::steady_clock::now();
        }
        if (takerWaiting_) {
            done_.notify_one();
        }
        if (file) {
            // Dropped while under way: closed without holding the lock.
            lock.unlock();
            file.reset();
            lock.lock();
        }
    }
}

}  // namespace qs
