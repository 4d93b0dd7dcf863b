// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/comparison_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "engine/contents_comparer.h"
#include "engine/run_status.h"
#include "platform/usable_cores.h"

namespace qs {

// A worker's own copy of the run's record (the switches it compares by, the counts it adds
// to), its progress, which the walk shows while it waits for the worker's entry, and its
// read buffers. It shares only the run's flags and file system.
struct ComparisonPool::Worker {
    Worker(ComparisonContext& run, const ComparisonStats& record,
           std::unique_ptr<ContentsComparer> buffers)
        : stats(record), comparer(std::move(buffers)), ctx{stats, run.flags, progress, run.fs} {}

    ComparisonStats stats;
    RunStatus progress;
    std::unique_ptr<ContentsComparer> comparer;
    EntryContext ctx;
};

std::size_t WorkerCount(int setting) {
    if (setting > 0) {
        return static_cast<std::size_t>(setting);
    }
    return std::clamp<std::size_t>(UsableCores(), 1, kMaxDefaultWorkers);
}

ComparisonPool::ComparisonPool(ComparisonContext& ctx, std::size_t window)
    : ctx_(ctx), window_(window), wakeBatch_(std::max<std::size_t>(2, window / 4)) {}

std::unique_ptr<ComparisonPool> ComparisonPool::Create(ComparisonContext& ctx, std::size_t workers,
                                                       std::size_t window) {
    try {
        std::unique_ptr<ComparisonPool> pool(new ComparisonPool(ctx, std::max(window, workers)));
        pool->maxWorkers_ = workers;
        // Stop from the window thread writes the record's cancelled under runLock.
        std::lock_guard lock(ctx.flags.runLock);
        pool->record_ = ctx.stats;
        return pool;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ComparisonPool::StartWorkerIfNone() {
    if (queued_ <= idle_ + starting_ || workers_.size() >= maxWorkers_ || startFailed_) {
        return;
    }
    try {
        std::unique_ptr<ContentsComparer> comparer = ContentsComparer::Create();
        if (comparer) {
            workers_.push_back(std::make_unique<Worker>(ctx_, record_, std::move(comparer)));
            Worker* own = workers_.back().get();
            try {
                threads_.emplace_back([this, own] { Run(*own); });
                ++starting_;
                return;
            } catch (const std::system_error&) {
                workers_.pop_back();
            }
        }
    } catch (const std::bad_alloc&) {
        if (workers_.size() > threads_.size()) {
            workers_.pop_back();
        }
    }
    // The workers already running share the work; without any the walk compares alone.
    startFailed_ = true;
}

ComparisonPool::~ComparisonPool() {
    {
        std::lock_guard lock(lock_);
        quit_ = true;
        slots_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

std::size_t ComparisonPool::Room() const {
    std::lock_guard lock(lock_);
    return window_ - slots_.size();
}

void ComparisonPool::Hand(PoolEntry entry) {
    bool wake = false;
    {
        std::lock_guard lock(lock_);
        Slot& slot = slots_.emplace_back();
        slot.id = nextId_++;
        slot.entry = std::move(entry);
        ++queued_;
        StartWorkerIfNone();
        // A worker is woken only once a few entries wait: waking one for every entry
        // would cost the walk a system call each time, more than most entries take.
        wake = idle_ > 0 && queued_ >= wakeBatch_;
    }
    if (wake) {
        wake_.notify_one();
    }
}

void ComparisonPool::WakeForQueued() {
    bool wake = false;
    {
        std::lock_guard lock(lock_);
        wake = idle_ > 0 && queued_ > 0;
    }
    if (wake) {
        wake_.notify_all();
    }
}

bool ComparisonPool::TakeOldest(ExaminedEntry& examined, const WaitingShow& onWait) {
    Slot slot;
    {
        std::unique_lock lock(lock_);
        const auto ready = [this] { return slots_.front().state == SlotState::Ready; };
        while (!ready()) {
            if (threads_.empty()) {
                // No worker could be started: the walk compares the entry itself.
                slots_.pop_front();
                --queued_;
                return false;
            }
            if (slots_.front().state == SlotState::Queued && idle_ > 0) {
                wake_.notify_all();  // fewer than a batch wait, and the walk needs them now
            }
            // A worker's own status lives as long as the pool and may be read any time.
            const Worker* worker = slots_.front().worker;
            lock.unlock();
            if (worker != nullptr) {
                const RunStatusSnapshot shown = worker->progress.Snapshot();
                onWait(&shown);
            } else {
                onWait(nullptr);
            }
            lock.lock();
            walkWaiting_ = true;
            done_.wait_for(lock, kStatusInterval, ready);
        }
        slot = std::move(slots_.front());
        slots_.pop_front();
        walkWaiting_ = false;
    }
    examined = std::move(slot.result);
    return examined.Usable();
}

void ComparisonPool::Clear() {
    std::deque<Slot> dropped;
    {
        std::lock_guard lock(lock_);
        dropped.swap(slots_);
        queued_ = 0;
    }
}

ComparisonPool::Slot* ComparisonPool::FindId(uint64_t id) {
    // The ids of the slots held are consecutive: Clear drops them all.
    if (slots_.empty() || id < slots_.front().id || id - slots_.front().id >= slots_.size()) {
        return nullptr;
    }
    return &slots_[static_cast<std::size_t>(id - slots_.front().id)];
}

void ComparisonPool::Run(Worker& worker) {
    std::unique_lock lock(lock_);
    --starting_;
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return quit_ || queued_ > 0; });
        --idle_;
        if (quit_) {
            return;
        }
        // Entries are taken in the order handed in, so the queued ones are the last.
        Slot* queued = &slots_[slots_.size() - queued_];
        --queued_;
        queued->state = SlotState::Running;
        queued->worker = &worker;
        const uint64_t id = queued->id;
        const PoolEntry entry = queued->entry;
        lock.unlock();

        const WalkEntry walk{entry.sourceFolder, entry.targetFolder, entry.source,
                             entry.targetBehindLink};
        ExaminedEntry result = ExamineEntry(worker.ctx, *worker.comparer, walk);

        lock.lock();
        if (Slot* slot = FindId(id)) {
            slot->result = std::move(result);
            slot->state = SlotState::Ready;
            if (walkWaiting_ && slot == &slots_.front()) {
                done_.notify_one();
            }
        }
    }
}

}  // namespace qs
