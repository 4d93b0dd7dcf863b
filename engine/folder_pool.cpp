// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/folder_pool.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <tuple>

#include "engine/contents_comparer.h"
#include "engine/entry_context.h"
#include "engine/run_status.h"
#include "platform/wildcard.h"

namespace qs {

namespace {

// The entries a prepared folder holds, which is what its memory grows with.
std::size_t Held(const PreparedFolder& folder) {
    return folder.entries.size() + folder.subfolders.size();
}

}  // namespace

// A worker's own copy of the run's record, its progress and its read buffers; it shares
// only the run's flags and file system.
struct FolderPool::Worker {
    Worker(ComparisonContext& run, const ComparisonStats& record,
           std::unique_ptr<ContentsComparer> buffers)
        : stats(record), comparer(std::move(buffers)), ctx{stats, run.flags, progress, run.fs} {}

    ComparisonStats stats;
    RunStatus progress;
    std::unique_ptr<ContentsComparer> comparer;
    EntryContext ctx;
};

// A folder taken in slices: its open listing, which the worker of one slice at a time reads
// on, and where the slices stand. Guarded by the pool's lock, except the listing and the
// subfolders, which belong to the worker reading the stream's slice.
struct FolderPool::Stream {
    uint64_t id = 0;  // the folder's
    FolderJob job;
    bool behindLink = false;
    std::unique_ptr<Listing> listing;
    // With a filter that takes every name: the subfolders met so far, while few enough.
    std::vector<FindData> subfolders;
    bool subfoldersKept = true;
    std::size_t nextSlice = 1;              // the next slice to queue
    std::size_t nextTaken = 1;              // the next slice the walk takes
    std::size_t wanted = 0;                 // the slice the walk waits for
    bool reading = false;                   // a slice is queued or being read: the listing is its
    bool ended = false;                     // no slice follows the last one queued
    bool taken = false;                     // the walk is in the folder
    bool halted = false;                    // after a Clear: no slice until the walk asks
    std::map<std::size_t, uint64_t> slots;  // by slice, its slot
};

FolderPool::FolderPool(ComparisonContext& ctx, std::size_t window, std::size_t heldEntries,
                       const std::string& filter, uint64_t largeFile, std::size_t sliceEntries,
                       bool examineSlices)
    : ctx_(ctx),
      window_(window),
      heldEntries_(heldEntries),
      filter_(filter),
      filterTakesAll_(filter == "*" || filter == "*.*"),
      largeFile_(largeFile),
      slice_(sliceEntries > 0 ? sliceEntries : kSliceEntries),
      examineSlices_(examineSlices),
      rules_(ctx.stats.careful.IncludeDotNames != 0, ctx.stats.careful.Exclude) {}

std::unique_ptr<FolderPool> FolderPool::Create(ComparisonContext& ctx, std::size_t workers,
                                               std::size_t window, std::size_t heldEntries,
                                               const std::string& filter, uint64_t largeFile,
                                               std::size_t sliceEntries, bool examineSlices) {
    try {
        std::unique_ptr<FolderPool> pool(new FolderPool(ctx, std::max<std::size_t>(window, 1),
                                                        heldEntries, filter, largeFile,
                                                        sliceEntries, examineSlices));
        pool->maxWorkers_ = std::max<std::size_t>(workers, 1);
        // Stop from the window thread writes the record's cancelled under runLock.
        {
            std::lock_guard lock(ctx.flags.runLock);
            pool->record_ = ctx.stats;
        }
        // The files a folder worker reads are smaller than a large one (and none in a
        // metadata run): no helper to read ahead, and no more room than they need.
        pool->options_.readAhead = false;
        pool->options_.readSize =
            largeFile > 0 ? std::min<std::size_t>(pool->options_.readSize, largeFile) : BLOCK_SIZE;
        // One worker now; the others as there is work for them.
        std::lock_guard lock(pool->lock_);
        if (!pool->StartWorker()) {
            return nullptr;
        }
        return pool;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool FolderPool::StartWorker() {
    if (workers_.size() >= maxWorkers_ || startFailed_ || quit_) {
        return false;
    }
    try {
        std::unique_ptr<ContentsComparer> comparer = ContentsComparer::Create(options_);
        if (comparer) {
            workers_.push_back(std::make_unique<Worker>(ctx_, record_, std::move(comparer)));
            Worker* own = workers_.back().get();
            try {
                threads_.emplace_back([this, own] { Run(*own); });
                ++idle_;
                return true;
            } catch (const std::system_error&) {
                workers_.pop_back();
            }
        }
    } catch (const std::bad_alloc&) {
        if (workers_.size() > threads_.size()) {
            workers_.pop_back();
        }
    }
    // The workers already running share the work.
    startFailed_ = true;
    return false;
}

void FolderPool::StartWorkerIfNone() {
    if (queued_ > idle_) {
        StartWorker();
    }
}

FolderPool::~FolderPool() {
    {
        std::lock_guard lock(lock_);
        quit_ = true;
        slots_.clear();
        streams_.clear();
        queued_ = 0;
        held_ = 0;
        folders_ = 0;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

std::size_t FolderPool::Room() const {
    std::lock_guard lock(lock_);
    if (held_ >= heldEntries_) {
        return 0;
    }
    return window_ > folders_ ? window_ - folders_ : 0;
}

uint64_t FolderPool::Hand(FolderJob job) {
    uint64_t id = 0;
    {
        std::lock_guard lock(lock_);
        id = nextId_++;
        slots_[id].job = std::move(job);
        ++queued_;
        ++folders_;
        StartWorkerIfNone();
    }
    wake_.notify_one();
    return id;
}

bool FolderPool::Take(uint64_t id, PreparedFolder& folder) {
    std::unique_lock lock(lock_);
    for (;;) {
        const auto slot = slots_.find(id);
        if (slot == slots_.end()) {
            return false;
        }
        if (slot->second.state == SlotState::Ready) {
            held_ -= Held(slot->second.result);
            folder = std::move(slot->second.result);
            slots_.erase(slot);
            --folders_;
            if (const auto stream = streams_.find(id); stream != streams_.end()) {
                stream->second->taken = true;
            }
            QueueSlices();
            return true;
        }
        done_.wait(lock);
    }
}

bool FolderPool::TakeSlice(uint64_t id, PreparedFolder& slice) {
    std::unique_lock lock(lock_);
    for (;;) {
        const auto found = streams_.find(id);
        if (found == streams_.end()) {
            return false;
        }
        const std::shared_ptr<Stream> stream = found->second;
        // The walk waits for this one: it is read past the bound on held entries.
        stream->wanted = stream->nextTaken;
        stream->halted = false;
        const auto at = stream->slots.find(stream->nextTaken);
        if (at == stream->slots.end()) {
            QueueSlice(stream);
            if (!stream->slots.contains(stream->nextTaken) && !stream->reading) {
                return false;  // the listing ended or was handed back before this slice
            }
        } else if (const auto slot = slots_.find(at->second);
                   slot != slots_.end() && slot->second.state == SlotState::Ready) {
            held_ -= Held(slot->second.result);
            slice = std::move(slot->second.result);
            if (slot->second.clears != clears_) {
                // Its work began before a prompt let time pass: the walk compares the
                // entries itself; what was listed stays.
                for (ExaminedEntry& examined : slice.examined) {
                    examined = ExaminedEntry{};
                }
            }
            slots_.erase(slot);
            stream->slots.erase(at);
            ++stream->nextTaken;
            QueueSlices();
            return true;
        }
        done_.wait(lock);
    }
}

void FolderPool::CloseStream(uint64_t id) {
    std::lock_guard lock(lock_);
    DropStream(id);
    QueueSlices();
}

uint64_t FolderPool::Displace(const std::vector<uint32_t>& place) {
    std::lock_guard lock(lock_);
    auto latest = slots_.end();
    for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
        if (slot->second.slice == 0 &&
            (latest == slots_.end() || latest->second.job.place < slot->second.job.place)) {
            latest = slot;
        }
    }
    if (latest == slots_.end() || !(place < latest->second.job.place)) {
        return 0;
    }
    const uint64_t id = latest->first;
    DropSlot(latest);
    return id;
}

void FolderPool::Clear() {
    {
        std::lock_guard lock(lock_);
        ++clears_;
        // The slices of a folder the walk is in keep what they listed; one not yet begun is
        // queued again when the walk asks. Everything else goes.
        std::vector<uint64_t> dropped;
        for (const auto& [id, slot] : slots_) {
            if (!slot.stream || !slot.stream->taken || slot.state == SlotState::Queued) {
                dropped.push_back(id);
            }
        }
        for (const uint64_t id : dropped) {
            const auto slot = slots_.find(id);
            if (slot == slots_.end()) {
                continue;  // went with its folder
            }
            if (const std::shared_ptr<Stream>& stream = slot->second.stream;
                stream && stream->taken) {
                stream->nextSlice = slot->second.slice;
                stream->reading = false;
            }
            DropSlot(slot);
        }
        for (auto stream = streams_.begin(); stream != streams_.end();) {
            if (stream->second->taken) {
                stream->second->halted = true;
                ++stream;
            } else {
                stream = streams_.erase(stream);
            }
        }
    }
    done_.notify_all();
}

void FolderPool::DropSlot(std::map<uint64_t, Slot>::iterator slot) {
    Slot& held = slot->second;
    if (held.state == SlotState::Queued) {
        --queued_;
    }
    if (held.state == SlotState::Ready) {
        held_ -= Held(held.result);
    } else if (held.slice > 0) {
        held_ -= slice_;
    }
    const uint64_t id = slot->first;
    if (held.slice == 0) {
        --folders_;
    } else {
        held.stream->slots.erase(held.slice);
    }
    slots_.erase(slot);
    DropStream(id);
}

void FolderPool::DropStream(uint64_t id) {
    const auto found = streams_.find(id);
    if (found == streams_.end()) {
        return;
    }
    const std::shared_ptr<Stream> stream = found->second;
    streams_.erase(found);
    while (!stream->slots.empty()) {
        const auto slot = slots_.find(stream->slots.begin()->second);
        if (slot == slots_.end()) {
            stream->slots.erase(stream->slots.begin());
        } else {
            DropSlot(slot);
        }
    }
}

void FolderPool::QueueSlice(const std::shared_ptr<Stream>& stream) {
    if (stream->reading || stream->ended || !streams_.contains(stream->id)) {
        return;
    }
    const bool wanted = stream->wanted >= stream->nextSlice;
    if (!wanted && (stream->halted || held_ + slice_ > heldEntries_)) {
        return;
    }
    const uint64_t id = nextId_++;
    Slot& slot = slots_[id];
    slot.job = stream->job;
    slot.slice = stream->nextSlice++;
    slot.stream = stream;
    stream->slots[slot.slice] = id;
    stream->reading = true;
    ++queued_;
    held_ += slice_;
    StartWorkerIfNone();
    wake_.notify_one();
}

void FolderPool::QueueSlices() {
    for (const auto& [id, stream] : streams_) {
        if (held_ + slice_ > heldEntries_) {
            return;
        }
        QueueSlice(stream);
    }
}

void FolderPool::Run(Worker& worker) {
    std::unique_lock lock(lock_);
    // Counted among the idle from its start to each job it takes, and after it.
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || queued_ > 0; });
        if (quit_) {
            return;
        }
        --idle_;
        // The earliest of the walk first: the walk reaches it soonest. A folder's slices
        // come after it and before its subfolders.
        auto earliest = slots_.end();
        for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
            if (slot->second.state == SlotState::Queued &&
                (earliest == slots_.end() ||
                 std::tie(slot->second.job.place, slot->second.slice) <
                     std::tie(earliest->second.job.place, earliest->second.slice))) {
                earliest = slot;
            }
        }
        --queued_;
        Slot& taken = earliest->second;
        taken.state = SlotState::Running;
        const uint64_t id = earliest->first;
        const uint64_t clears = clears_;
        PreparedFolder result;
        if (taken.slice == 0) {
            const FolderJob job = taken.job;
            lock.unlock();
            Prepare(worker, id, job, result);
            lock.lock();
        } else {
            const std::shared_ptr<Stream> stream = taken.stream;
            lock.unlock();
            PrepareSlice(worker, *stream, result, clears);
            lock.lock();
        }
        if (const auto slot = slots_.find(id); slot != slots_.end()) {
            if (slot->second.slice > 0) {
                held_ -= slice_;
            }
            held_ += Held(result);
            slot->second.result = std::move(result);
            slot->second.state = SlotState::Ready;
            slot->second.clears = clears;
            done_.notify_all();
        }
        ++idle_;
    }
}

// Reads the listing on from `entry` (which `code` gave) up to a slice: true with `ended`
// when it ended, true without when a slice is full and more may follow, false when it
// failed or stopped (nothing read is lost: the listing's next entry is the one to go on with).
bool FolderPool::ListSlice(Worker& worker, Listing& listing, ErrorCode code, FindData& entry,
                           PreparedFolder& folder, bool& ended) const {
    ended = false;
    while (code == ERROR_SUCCESS) {
        folder.entries.push_back(std::move(entry));
        entry = FindData{};
        if (folder.entries.size() == slice_) {
            return true;
        }
        if (!worker.ctx.flags.RunCheck()) {
            return false;
        }
        code = listing.Next(entry);
    }
    ended = true;
    return code == ERROR_NO_MORE_FILES;
}

// The folders the walk descends into come from the filtered listing when the filter takes
// every name (the folders-only listing would give the same folders); otherwise from a
// listing of their own.
bool FolderPool::ListSubfolders(Worker& worker, const FolderJob& job,
                                PreparedFolder& folder) const {
    if (filterTakesAll_) {
        for (const FindData& entry : folder.entries) {
            if (entry.IsDirectory()) {
                folder.subfolders.push_back(entry);
            }
        }
        return true;
    }
    FindData entry;
    std::unique_ptr<Listing> listing;
    ErrorCode code = worker.ctx.fs.FindFirstFolder(job.sourceFolder, entry, listing);
    if (code == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    while (code == ERROR_SUCCESS) {
        if (folder.subfolders.size() == kMaxPreparedEntries || !worker.ctx.flags.RunCheck()) {
            return false;
        }
        if (entry.IsDirectory()) {
            folder.subfolders.push_back(std::move(entry));
        }
        entry = FindData{};
        code = listing->Next(entry);
    }
    return code == ERROR_NO_MORE_FILES;
}

void FolderPool::Prepare(Worker& worker, uint64_t id, const FolderJob& job,
                         PreparedFolder& folder) {
    if (job.checkTargetLink && !job.parentBehindLink) {
        FindData own;
        folder.targetIsLink =
            worker.ctx.fs.Lookup(job.targetFolder, own) == ERROR_SUCCESS && own.IsLink();
    }
    const bool behindLink = job.parentBehindLink || folder.targetIsLink;
    FindData entry;
    std::unique_ptr<Listing> listing;
    const ErrorCode code = worker.ctx.fs.FindFirst(job.sourceFolder, filter_, entry, listing);
    bool ended = true;
    // A folder that cannot be listed has no listing: the walk lists it and meets the
    // failure itself.
    if (code != ERROR_FILE_NOT_FOUND &&
        (code != ERROR_SUCCESS || !worker.ctx.flags.RunCheck() ||
         !ListSlice(worker, *listing, code, entry, folder, ended))) {
        folder.entries.clear();  // the walk lists the folder itself
        return;
    }
    folder.listed = true;
    if (ended) {
        folder.subfoldersListed = ListSubfolders(worker, job, folder);
        if (!folder.subfoldersListed) {
            folder.subfolders.clear();
        }
    } else {
        // A large folder: the rest of its listing is read in slices, the next one while
        // this worker compares the first.
        auto stream = std::make_shared<Stream>();
        stream->id = id;
        stream->job = job;
        stream->behindLink = behindLink;
        stream->listing = std::move(listing);
        KeepSubfolders(*stream, folder.entries);
        folder.sliced = true;
        std::lock_guard lock(lock_);
        if (!slots_.contains(id)) {
            return;  // dropped meanwhile
        }
        streams_[id] = stream;
        QueueSlice(stream);
        if (!examineSlices_) {
            return;
        }
    }
    Examine(worker, job, behindLink, folder);
}

// With a filter that takes every name, the subfolders of a large folder are those its
// slices list, kept while there are few enough.
void FolderPool::KeepSubfolders(Stream& stream, const std::vector<FindData>& entries) const {
    if (!filterTakesAll_ || !stream.subfoldersKept) {
        return;
    }
    for (const FindData& listed : entries) {
        if (!listed.IsDirectory()) {
            continue;
        }
        if (stream.subfolders.size() == kMaxPreparedEntries) {
            stream.subfoldersKept = false;
            stream.subfolders.clear();
            return;
        }
        stream.subfolders.push_back(listed);
    }
}

void FolderPool::PrepareSlice(Worker& worker, Stream& stream, PreparedFolder& slice,
                              uint64_t clears) {
    bool ended = true;
    bool read = false;
    if (worker.ctx.flags.RunCheck()) {
        FindData entry;
        const ErrorCode code = stream.listing->Next(entry);
        read = ListSlice(worker, *stream.listing, code, entry, slice, ended);
    }
    slice.listed = true;
    KeepSubfolders(stream, slice.entries);
    if (!read) {
        // The walk reads the rest itself, and lists the subfolders.
        slice.rest = std::move(stream.listing);
    } else if (ended) {
        stream.listing.reset();
        if (filterTakesAll_) {
            slice.subfoldersListed = stream.subfoldersKept;
            slice.subfolders = std::move(stream.subfolders);
        } else {
            slice.subfoldersListed = ListSubfolders(worker, stream.job, slice);
            if (!slice.subfoldersListed) {
                slice.subfolders.clear();
            }
        }
    } else {
        slice.sliced = true;
    }
    {
        std::lock_guard lock(lock_);
        stream.reading = false;
        stream.ended = !slice.sliced;
        if (slice.sliced) {
            if (const auto found = streams_.find(stream.id); found != streams_.end()) {
                QueueSlice(found->second);
            }
        }
        if (!examineSlices_ || clears != clears_ || !streams_.contains(stream.id)) {
            return;  // the walk compares these entries itself (a prompt came meanwhile), or
                     // is done with the folder
        }
    }
    Examine(worker, stream.job, stream.behindLink, slice);
}

void FolderPool::Examine(Worker& worker, const FolderJob& job, bool behindLink,
                         PreparedFolder& folder) const {
    folder.examined.resize(folder.entries.size());
    // Nothing is looked up behind a linked target folder.
    std::unique_ptr<LookupFolder> lookups;
    if (!behindLink && worker.ctx.fs.OpenLookupFolder(job.targetFolder, lookups) != ERROR_SUCCESS) {
        lookups.reset();
    }
    // The source's files are opened by name where contents are read.
    std::unique_ptr<LookupFolder> sources;
    if (largeFile_ > 0 &&
        worker.ctx.fs.OpenLookupFolder(job.sourceFolder, sources) != ERROR_SUCCESS) {
        sources.reset();
    }
    for (std::size_t i = 0; i < folder.entries.size(); ++i) {
        const FindData& entry = folder.entries[i];
        if (rules_.Judge(entry.name) != NameVerdict::Compare ||
            (largeFile_ > 0 && !entry.IsDirectory() && entry.data.size >= largeFile_)) {
            continue;
        }
        if (!worker.ctx.flags.RunCheck()) {
            return;
        }
        const WalkEntry walk{job.sourceFolder, job.targetFolder, entry,
                             behindLink,       lookups.get(),    sources.get()};
        folder.examined[i] = ExamineEntry(worker.ctx, *worker.comparer, walk);
    }
}

}  // namespace qs
