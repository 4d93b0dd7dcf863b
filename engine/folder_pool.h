// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Workers that take whole folders ahead of the walk: each lists a folder it is handed
// (the filtered listing and the subfolders), looks up whether its target folder is a
// link, and compares every entry of the listing through ExamineEntry, keeping everything
// as data. The walk takes a folder's results when it reaches the folder and merges them
// in its own order (an examined entry is applied by ApplyExamined, on the comparison
// thread), so that messages, counts, prompts, the message limit, Stop and Pause are those
// of a walk that makes every call itself: an entry whose examination is not usable, a
// listing that failed or stopped, and everything after a prompt are made again by the
// walk, where a run without workers makes them.
//
// Large folders: a folder of more entries than a slice is taken in slices. The worker that
// lists it keeps the first slice as the folder's results and leaves the open listing to
// the folder's stream; the next slice is then read from that listing by a worker (one
// slice at a time, in the listing's order) and examined by it while the next worker reads
// on, so that several workers examine one folder. The walk takes the slices in order
// (TakeSlice) as its listing of the folder reaches them. A slice whose reading failed or
// stopped hands the listing itself back: the walk reads the rest, and meets the failure
// where a run without workers does.
//
// Order: the walk hands folders with their place in the walk (the path of child indices
// from the root, compared element by element), and a waiting worker takes the earliest
// folder handed (a folder's slices come after it and before its subfolders), so the folders
// the walk reaches next are ready first.
//
// Bounds: at most the window's folders are handed and not yet taken, and the folders and
// slices prepared and not yet taken hold at most `heldEntries` entries between them
// (counting both listings; a slice being read counts as full), so the memory held does not
// grow with the tree; only the slice the walk waits for is read past that bound. A folder
// keeps at most kMaxPreparedEntries subfolders prepared (a folder of more the walk lists
// for its subfolders itself). The window is wide so that folders prepared far ahead (the
// later subfolders of a folder above, quick to list) leave room for the subfolders of the
// folder the walk is in, which it needs first. Clear drops everything handed (work under
// way is thrown away when it ends) and holds the streams of the folders the walk is in
// until it asks for their next slice, whose examinations all begin after the Clear; the
// destructor joins the workers.
//
// Threads: one worker is started with the pool, and another whenever work is handed in
// that no waiting worker will take, up to their number, so that a small tree starts no more
// threads than it has work for. Errors: Create returns nullptr when the first worker's
// thread or buffers cannot be had, and the walk then works alone; a later worker that
// cannot be had leaves the work to those running. Every member is called by the comparison
// thread only. Each worker has its
// own read buffers, progress and copy of the run's record, and nobody to ask; it calls only the
// file system (which must allow speculation) and the run flags' run check.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/compare_entry.h"
#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/contents_comparer.h"
#include "engine/name_rules.h"
#include "platform/file_system.h"
#include "platform/find_data.h"

namespace qs {

// One folder of the walk as a worker prepared it.
// A slice of a large folder is the same, without the target's link.
struct PreparedFolder {
    // The filtered listing, read whole or up to a slice; false when it failed, stopped or
    // the workers could not take the folder, and then nothing below is set.
    bool listed = false;
    std::vector<FindData> entries;
    // By entry: what a worker found comparing it (not usable where it compared nothing).
    // The walk keeps those of the entries it has not passed yet: the first is entry
    // `firstExamined` of the folder's listing.
    std::vector<ExaminedEntry> examined;
    std::size_t firstExamined = 0;
    // More of the listing follows in slices of the folder's stream (TakeSlice).
    bool sliced = false;
    // Where reading a slice failed or stopped: the listing, for the walk to read the rest.
    std::unique_ptr<Listing> rest;
    // The folders-only listing, read whole; false when the walk is to list it itself. Of
    // a large folder, the last slice has it.
    bool subfoldersListed = false;
    std::vector<FindData> subfolders;
    // The target folder is a symbolic link (asked only below the root).
    bool targetIsLink = false;
};

// A folder the walk will reach: both paths, whether the target folder lies behind a link
// already, whether its own target is to be looked at for being one, and its place.
struct FolderJob {
    std::string sourceFolder;
    std::string targetFolder;
    bool parentBehindLink = false;
    bool checkTargetLink = false;
    std::vector<uint32_t> place;
};

class FolderPool {
  public:
    // A folder of more subfolders than this has them listed by the walk itself.
    static constexpr std::size_t kMaxPreparedEntries = 4096;
    // The entries of a slice of a large folder, where the run does not choose its own.
    static constexpr std::size_t kSliceEntries = 1024;

    // `workers` threads (at least 1), a window of `window` folders and at most
    // `heldEntries` entries held in the folders prepared and not yet taken; a folder of
    // more than `sliceEntries` entries (0: kSliceEntries) is taken in slices of that many,
    // and without `examineSlices` only listed so (the walk compares its entries). In a run
    // that reads contents a file of at least `largeFile` bytes is left to the walk, which
    // hands it to the per-entry workers, so that several large files of one folder are
    // read at once.
    static std::unique_ptr<FolderPool> Create(ComparisonContext& ctx, std::size_t workers,
                                              std::size_t window, std::size_t heldEntries,
                                              const std::string& filter, uint64_t largeFile,
                                              std::size_t sliceEntries = 0,
                                              bool examineSlices = true);
    ~FolderPool();
    FolderPool(const FolderPool&) = delete;
    FolderPool& operator=(const FolderPool&) = delete;

    // How many more folders may be handed in.
    [[nodiscard]] std::size_t Room() const;
    // Hands in a folder; returns its id (never 0).
    uint64_t Hand(FolderJob job);
    // Waits for the folder `id` and moves its results out; false when it is no longer
    // held (Clear or Displace dropped it). A folder taken `sliced` keeps its stream until
    // CloseStream.
    bool Take(uint64_t id, PreparedFolder& folder);
    // Waits for the next slice of the folder `id` taken sliced and moves it out (its
    // examined entries unusable where their work began before the last Clear); false
    // when it cannot be had, and the walk is to list the folder again.
    bool TakeSlice(uint64_t id, PreparedFolder& slice);
    // The walk is done with the folder `id`: its stream and slices are dropped.
    void CloseStream(uint64_t id);
    // Makes room for a folder the walk reaches before some of those handed in: drops the
    // one handed in that the walk reaches last, if it comes after `place` (work under way
    // on it is thrown away when it ends). Returns its id, or 0 when none comes after.
    uint64_t Displace(const std::vector<uint32_t>& place);
    // Drops everything handed in.
    void Clear();

  private:
    struct Worker;
    struct Stream;
    enum class SlotState { Queued, Running, Ready };
    struct Slot {
        FolderJob job;
        // 0: the folder itself; otherwise the slice of the folder's stream.
        std::size_t slice = 0;
        std::shared_ptr<Stream> stream;
        SlotState state = SlotState::Queued;
        PreparedFolder result;
        uint64_t clears = 0;  // the pool's Clear count as the work began
    };

    FolderPool(ComparisonContext& ctx, std::size_t window, std::size_t heldEntries,
               const std::string& filter, uint64_t largeFile, std::size_t sliceEntries,
               bool examineSlices);
    void Run(Worker& worker);
    // Guarded by lock_: starts one more worker, while there may be more; false when none
    // was started.
    bool StartWorker();
    // Guarded by lock_: starts a worker when more work is queued than workers wait for it.
    void StartWorkerIfNone();
    void Prepare(Worker& worker, uint64_t id, const FolderJob& job, PreparedFolder& folder);
    void PrepareSlice(Worker& worker, Stream& stream, PreparedFolder& slice, uint64_t clears);
    bool ListSlice(Worker& worker, Listing& listing, ErrorCode code, FindData& entry,
                   PreparedFolder& folder, bool& ended) const;
    bool ListSubfolders(Worker& worker, const FolderJob& job, PreparedFolder& folder) const;
    void KeepSubfolders(Stream& stream, const std::vector<FindData>& entries) const;
    void Examine(Worker& worker, const FolderJob& job, bool behindLink,
                 PreparedFolder& folder) const;
    // Guarded by lock_: queues the next slice of `stream` when it is free to be read and
    // there is room for it (or the walk waits for it); the stream of a folder the walk is
    // in waits after a Clear until the walk asks.
    void QueueSlice(const std::shared_ptr<Stream>& stream);
    // Guarded by lock_: queues the next slices of every stream there is room for.
    void QueueSlices();
    // Guarded by lock_: drops the stream `id` and its slices.
    void DropStream(uint64_t id);
    // Guarded by lock_: drops one slot, giving back what it holds.
    void DropSlot(std::map<uint64_t, Slot>::iterator slot);

    ComparisonContext& ctx_;
    const std::size_t window_;
    const std::size_t heldEntries_;
    const std::string filter_;
    const bool filterTakesAll_;  // the filter matches every name
    const uint64_t largeFile_;   // 0: every file is compared by the worker
    const std::size_t slice_;
    const bool examineSlices_;
    const NameRules rules_;
    // Set by Create, before any worker: what each worker is made with.
    std::size_t maxWorkers_ = 1;
    ComparisonStats record_;
    ContentsOptions options_;
    mutable std::mutex lock_;
    std::condition_variable wake_;  // the workers: a folder handed in, or quit
    std::condition_variable done_;  // the walk: a folder is ready
    // Guarded by lock_.
    std::map<uint64_t, Slot> slots_;
    std::size_t queued_ = 0;
    std::size_t folders_ = 0;  // the slots of folders (not slices)
    std::size_t idle_ = 0;     // the workers waiting for work
    bool startFailed_ = false;
    // The entries of the folders and slices that are ready, and a slice's worth for each
    // slice queued or being worked on.
    std::size_t held_ = 0;
    uint64_t nextId_ = 1;
    uint64_t clears_ = 0;  // how many times Clear was called
    bool quit_ = false;
    std::map<uint64_t, std::shared_ptr<Stream>> streams_;  // by the folder's id
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};

}  // namespace qs
