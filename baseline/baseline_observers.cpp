// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "baseline/baseline_observers.h"

#include <system_error>
#include <vector>

namespace qs {
namespace {

// Turns compared entries into baseline rows and judges them against recorded ones.
// BaselineRecorder::Observe first asks the chained judge, then builds a row with EntryOf,
// completes its digest and queues it for the writing thread, which WriteQueued runs until Close.
// The queue and the closing flag are shared under lock_. BaselineJudge looks entries up by the
// same PathBelowRoot key and uses ChangedSince on each side.
constexpr std::size_t kHashReadSize = 1024 * 1024;

// Whether one side differs from what the baseline holds of it: its size, modification
// time or, where both are known, its contents.
bool ChangedSince(const BaselineEntry& recorded, const EntryData& now, const Sha256Digest* digest,
                  bool isFolder) {
    if (now.writeTime != recorded.writeTime) {
        return true;
    }
    // A folder is judged by its modification time alone.
    if (isFolder) {
        return false;
    }
    if (now.size != recorded.size) {
        return true;
    }
    // A digest missing on either side counts as no change, so with equal time and size the entry
    // passes as unchanged.
    return digest != nullptr && recorded.hasDigest && *digest != recorded.digest;
}

}  // namespace

std::string PathBelowRoot(const std::string& root, const std::string& path) {
    if (path.size() > root.size() && path.starts_with(root)) {
        std::string below = path.substr(root.size());
        while (below.starts_with('/')) {
            // A root given without a final slash leaves one in front: "/s" and "/s/a/b.txt" leave
            // "/a/b.txt", which becomes "a/b.txt". A root of "/s/" gives the same key.
            below.erase(0, 1);
        }
        return below;
    }
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

BaselineEntry EntryOf(const std::string& path, const FindData& data) {
    BaselineEntry entry;
    entry.path = path;
    if (data.IsDirectory()) {
        entry.kind = BaselineKind::Folder;
    } else if (data.IsLink()) {
        entry.kind = BaselineKind::Link;
    } else if (data.IsSpecial()) {
        entry.kind = BaselineKind::Other;
    }
    entry.size = entry.kind == BaselineKind::Folder ? 0 : data.data.size;
    entry.attributes = data.data.attributes;
    // Keeps the low twelve bits after the shift: the nine permission bits plus set-user-ID,
    // set-group-ID and sticky. A shifted value of 0100644 would give 0644.
    entry.mode = (data.data.attributes >> PERMISSION_SHIFT) & 07777;
    entry.writeTime = data.data.writeTime;
    return entry;
}

bool HashFile(FileSystem& fs, const std::string& path, Sha256Digest& digest) {
    std::unique_ptr<InputFile> file;
    if (fs.OpenForReading(path, file) != ERROR_SUCCESS) {
        return false;
    }
    Sha256 hash;
    std::vector<unsigned char> buffer(kHashReadSize);
    for (;;) {
        std::size_t got = 0;
        if (file->Read(buffer.data(), buffer.size(), got) != ERROR_SUCCESS) {
            return false;
        }
        // A successful read of no bytes marks the end. The digest is finished only here, so a read
        // error midway never passes off a partial hash as the file's.
        if (got == 0) {
            return hash.Finish(digest);
        }
        hash.Add(buffer.data(), got);
    }
}

BaselineRecorder::BaselineRecorder(FileSystem& fs, BaselineWriter& writer, EntryObserver* judge)
    : fs_(fs), writer_(writer), judge_(judge) {
    // If no thread can be started, thread_ stays unjoinable, which is what Observe tests to write
    // directly and Close to skip the join.
    try {
        thread_ = std::thread([this] { WriteQueued(); });
    } catch (const std::system_error&) {
        // Written on the comparison thread instead.
    }
}

BaselineRecorder::~BaselineRecorder() {
    Close();
}

void BaselineRecorder::Close() {
    {
        // Setting the flag under the lock keeps the writing thread from missing it between testing
        // its condition and going to sleep. A second Close, as from the destructor, finds nothing
        // to join.
        std::lock_guard guard(lock_);
        closing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BaselineRecorder::Write(const BaselineEntry& entry) {
    // Once a write has failed, later entries are dropped, so failure_ keeps the first error.
    if (failure_.Ok()) {
        failure_ = writer_.Add(entry);
    }
}

void BaselineRecorder::WriteQueued() {
    std::deque<BaselineEntry> batch;
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // closing, and all written
        }
        // Takes the whole queue at once so the database work runs unlocked and Observe can go on
        // adding.
        batch.swap(queue_);
        guard.unlock();
        for (const BaselineEntry& entry : batch) {
            Write(entry);
        }
        // The batch must be empty before the next swap, or rows already written would return to
        // the queue.
        batch.clear();
        guard.lock();
    }
}

BaselineVerdict BaselineRecorder::Observe(const ObservedEntry& entry) {
    const BaselineVerdict verdict =
        judge_ != nullptr ? judge_->Observe(entry) : BaselineVerdict::None;
    BaselineEntry recorded =
        EntryOf(PathBelowRoot(entry.sourceRoot, entry.sourcePath), entry.source);
    if (entry.sourceDigest != nullptr) {
        recorded.digest = *entry.sourceDigest;
        recorded.hasDigest = true;
    } else if (recorded.kind == BaselineKind::File) {
        // The comparison did not read it (no target, or contents not checked).
        recorded.hasDigest = HashFile(fs_, entry.sourcePath, recorded.digest);
    }
    if (!thread_.joinable()) {
        Write(recorded);
        return verdict;
    }
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(recorded));
    }
    wake_.notify_one();
    return verdict;
}

BaselineVerdict BaselineJudge::Observe(const ObservedEntry& entry) {
    if (verifyAlone_) {
        return BaselineVerdict::TargetChanged;
    }
    const auto found = entries_.find(PathBelowRoot(entry.sourceRoot, entry.sourcePath));
    if (found == entries_.end()) {
        return BaselineVerdict::NotInBaseline;
    }
    const bool source =
        ChangedSince(found->second, entry.source.data, entry.sourceDigest, entry.isFolder);
    // A missing target does not count as changed. With a recorded time of 100, a source at 100 and
    // a target at 120, only the target differs and the verdict is TargetChanged.
    const bool target = entry.targetFound && ChangedSince(found->second, entry.target.data,
                                                          entry.targetDigest, entry.isFolder);
    if (source && target) {
        return BaselineVerdict::BothChanged;
    }
    if (source) {
        return BaselineVerdict::SourceChanged;
    }
    return target ? BaselineVerdict::TargetChanged : BaselineVerdict::None;
}

}  // namespace qs
