// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Workers that compare the next entries of the folder being walked, ahead of the walk:
// each takes one entry, looks its target up, opens and reads both files and compares them
// through ExamineEntry, and keeps the outcome as data. The walk takes the outcomes back in
// exactly the order it handed the entries in, and applies them itself (ApplyExamined), so
// that messages, counts, the message limit and the status come from the comparison thread
// in the walk's order. An outcome that met any failure, or was cut short by Stop, is not
// usable, nor is one whose work began before a pause (ApplyExamined): the walk compares
// that entry itself, so that its prompt and its answer happen where a run without workers
// has them, and a target that changed during the pause is read again.
//
// Bounds: no more than the window's entries are handed in and not yet taken, so no more
// work than that is done past the walk; Clear drops everything handed in (work under way
// is thrown away when it ends), and so does the destructor, which joins the workers. A
// waiting worker is woken once a quarter of the window waits for one, when the walk is
// about to compare an entry itself, or when it needs an entry that no worker has taken,
// not for every entry handed in.
//
// Threads: a worker is started whenever an entry is handed in that no waiting worker will
// take, up to their number, so that a run with few such entries starts few threads. Errors:
// a worker whose thread or buffers cannot be had leaves the work to those running; without
// any, the walk compares every entry itself. Every member is called by the comparison
// thread only.
// Each worker has its own read buffers, progress and copy of the run's record, and nobody
// to ask about a failure; it calls only the file system (which must allow speculation) and
// the run flags' run check, so that Stop ends its work and the pause gate holds it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/compare_entry.h"
#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/entry_context.h"
#include "engine/run_status.h"
#include "platform/find_data.h"

namespace qs {

// One entry of a files listing, as the walk hands it to a worker.
struct PoolEntry {
    std::string sourceFolder;
    std::string targetFolder;
    FindData source;  // the listing's data, taken before the entry is handed in
    bool targetBehindLink = false;
};

// The number of workers for the Workers setting: 0 is one per core the process may run on
// (its CPU affinity), up to kMaxDefaultWorkers.
inline constexpr int kMaxDefaultWorkers = 16;
[[nodiscard]] std::size_t WorkerCount(int setting);

class ComparisonPool {
  public:
    // Up to `workers` threads (at least 1) and a window of `window` entries (at least
    // workers); nullptr when the pool itself cannot be had.
    static std::unique_ptr<ComparisonPool> Create(ComparisonContext& ctx, std::size_t workers,
                                                  std::size_t window);
    ~ComparisonPool();
    ComparisonPool(const ComparisonPool&) = delete;
    ComparisonPool& operator=(const ComparisonPool&) = delete;

    // How many more entries may be handed in.
    [[nodiscard]] std::size_t Room() const;
    // Hands the walk's next entry to compare to the workers.
    void Hand(PoolEntry entry);
    // Wakes the workers for the entries handed in that are fewer than a batch: the walk is
    // about to compare an entry itself, and they are not to wait for it meanwhile.
    void WakeForQueued();
    // Called while the walk waits for an entry, about ten times a second, with the status
    // of the worker comparing it (nullptr while no worker has taken it yet).
    using WaitingShow = std::function<void(const RunStatusSnapshot*)>;
    // The outcome of the oldest entry handed in, waiting for it (there must be one) and
    // calling `onWait` while it is not ready; true when it may be applied.
    bool TakeOldest(ExaminedEntry& examined, const WaitingShow& onWait);
    // Drops everything handed in.
    void Clear();

  private:
    struct Worker;
    enum class SlotState { Queued, Running, Ready };
    struct Slot {
        uint64_t id = 0;
        PoolEntry entry;
        SlotState state = SlotState::Queued;
        ExaminedEntry result;
        const Worker* worker = nullptr;  // the worker comparing the entry, once taken
    };

    static constexpr std::chrono::milliseconds kStatusInterval{100};

    ComparisonPool(ComparisonContext& ctx, std::size_t window);
    void Run(Worker& worker);
    // Guarded by lock_: starts a worker when more entries are queued than workers wait for
    // them (or are starting), while there may be more.
    void StartWorkerIfNone();
    // The slot of `id`, or nullptr once it was dropped.
    [[nodiscard]] Slot* FindId(uint64_t id);

    ComparisonContext& ctx_;
    const std::size_t window_;
    const std::size_t wakeBatch_;  // queued entries that wake a waiting worker
    mutable std::mutex lock_;
    std::condition_variable wake_;  // the workers: an entry handed in, or quit
    std::condition_variable done_;  // the walk: an outcome is ready
    // Guarded by lock_: the slots in the order handed in, how many of them (the last ones)
    // no worker has taken yet, how many workers wait for one, and whether the walk waits
    // for the oldest.
    std::deque<Slot> slots_;
    std::size_t queued_ = 0;
    std::size_t idle_ = 0;
    std::size_t starting_ = 0;  // started, not yet waiting
    bool walkWaiting_ = false;
    bool startFailed_ = false;
    // Set by Create, before any worker: their number and the record each is made with.
    std::size_t maxWorkers_ = 1;
    ComparisonStats record_;
    uint64_t nextId_ = 1;
    bool quit_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};

}  // namespace qs
