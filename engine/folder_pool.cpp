// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/folder_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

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

FolderPool::FolderPool(ComparisonContext& ctx, std::size_t window, std::size_t heldEntries,
                       const std::string& filter, uint64_t largeFile)
    : ctx_(ctx),
      window_(window),
      heldEntries_(heldEntries),
      filter_(filter),
      filterTakesAll_(filter == "*" || filter == "*.*"),
      largeFile_(largeFile),
      rules_(ctx.stats.careful.IncludeDotNames != 0, ctx.stats.careful.Exclude) {}

std::unique_ptr<FolderPool> FolderPool::Create(ComparisonContext& ctx, std::size_t workers,
                                               std::size_t window, std::size_t heldEntries,
                                               const std::string& filter, uint64_t largeFile) {
    try {
        std::unique_ptr<FolderPool> pool(
            new FolderPool(ctx, std::max<std::size_t>(window, 1), heldEntries, filter, largeFile));
        // Stop from the window thread writes the record's cancelled under runLock.
        ComparisonStats record;
        {
            std::lock_guard lock(ctx.flags.runLock);
            record = ctx.stats;
        }
        // The files a folder worker reads are smaller than a large one (and none in a
        // metadata run): no helper to read ahead, and no more room than they need.
        ContentsOptions options;
        options.readAhead = false;
        options.readSize =
            largeFile > 0 ? std::min<std::size_t>(options.readSize, largeFile) : BLOCK_SIZE;
        for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) {
            std::unique_ptr<ContentsComparer> comparer = ContentsComparer::Create(options);
            if (!comparer) {
                return nullptr;
            }
            pool->workers_.push_back(std::make_unique<Worker>(ctx, record, std::move(comparer)));
        }
        for (const std::unique_ptr<Worker>& worker : pool->workers_) {
            Worker* own = worker.get();
            pool->threads_.emplace_back([&pool = *pool, own] { pool.Run(*own); });
        }
        return pool;
    } catch (const std::system_error&) {
        return nullptr;  // the destructor joins the threads already started
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

FolderPool::~FolderPool() {
    {
        std::lock_guard lock(lock_);
        quit_ = true;
        slots_.clear();
        queued_ = 0;
        held_ = 0;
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
    return window_ > slots_.size() ? window_ - slots_.size() : 0;
}

uint64_t FolderPool::Hand(FolderJob job) {
    uint64_t id = 0;
    {
        std::lock_guard lock(lock_);
        id = nextId_++;
        slots_[id].job = std::move(job);
        ++queued_;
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
            return true;
        }
        done_.wait(lock);
    }
}

uint64_t FolderPool::Displace(const std::vector<uint32_t>& place) {
    std::lock_guard lock(lock_);
    auto latest = slots_.end();
    for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
        if (latest == slots_.end() || latest->second.job.place < slot->second.job.place) {
            latest = slot;
        }
    }
    if (latest == slots_.end() || !(place < latest->second.job.place)) {
        return 0;
    }
    if (latest->second.state == SlotState::Queued) {
        --queued_;
    } else if (latest->second.state == SlotState::Ready) {
        held_ -= Held(latest->second.result);
    }
    const uint64_t id = latest->first;
    slots_.erase(latest);
    return id;
}

void FolderPool::Clear() {
    std::map<uint64_t, Slot> dropped;
    {
        std::lock_guard lock(lock_);
        dropped.swap(slots_);
        queued_ = 0;
        held_ = 0;
    }
    done_.notify_all();
}

void FolderPool::Run(Worker& worker) {
    std::unique_lock lock(lock_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || queued_ > 0; });
        if (quit_) {
            return;
        }
        // The earliest folder of the walk first: the walk reaches it soonest.
        auto earliest = slots_.end();
        for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
            if (slot->second.state == SlotState::Queued &&
                (earliest == slots_.end() || slot->second.job.place < earliest->second.job.place)) {
                earliest = slot;
            }
        }
        --queued_;
        earliest->second.state = SlotState::Running;
        const uint64_t id = earliest->first;
        const FolderJob job = earliest->second.job;
        lock.unlock();

        PreparedFolder result;
        Prepare(worker, job, result);

        lock.lock();
        if (const auto slot = slots_.find(id); slot != slots_.end()) {
            held_ += Held(result);
            slot->second.result = std::move(result);
            slot->second.state = SlotState::Ready;
            done_.notify_all();
        }
    }
}

// The filtered listing read whole, as FindFirst and Next give it; false when it failed,
// stopped or grew past the bound.
bool FolderPool::ListWhole(Worker& worker, const FolderJob& job, PreparedFolder& folder) const {
    FindData entry;
    std::unique_ptr<Listing> listing;
    ErrorCode code = worker.ctx.fs.FindFirst(job.sourceFolder, filter_, entry, listing);
    if (code == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    while (code == ERROR_SUCCESS) {
        if (folder.entries.size() == kMaxPreparedEntries || !worker.ctx.flags.RunCheck()) {
            return false;
        }
        folder.entries.push_back(std::move(entry));
        entry = FindData{};
        code = listing->Next(entry);
    }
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

void FolderPool::Prepare(Worker& worker, const FolderJob& job, PreparedFolder& folder) const {
    if (job.checkTargetLink && !job.parentBehindLink) {
        FindData own;
        folder.targetIsLink =
            worker.ctx.fs.Lookup(job.targetFolder, own) == ERROR_SUCCESS && own.IsLink();
    }
    if (!ListWhole(worker, job, folder)) {
        folder.entries.clear();
        return;
    }
    folder.listed = true;
    folder.subfoldersListed = ListSubfolders(worker, job, folder);
    if (!folder.subfoldersListed) {
        folder.subfolders.clear();
    }
    const bool behindLink = job.parentBehindLink || folder.targetIsLink;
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
    folder.examined.resize(folder.entries.size());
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
