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
// Order: the walk hands folders with their place in the walk (the path of child indices
// from the root, compared element by element), and a waiting worker takes the earliest
// folder handed, so the folders the walk reaches next are ready first.
//
// Bounds: at most the window's folders are handed and not yet taken, the folders prepared
// and not yet taken hold at most `heldEntries` entries between them (counting both
// listings), and a folder is prepared only up to kMaxPreparedEntries entries (a larger one
// the walk lists itself), so the memory held does not grow with the tree. The window is
// wide so that folders prepared far ahead (the later subfolders of a folder above, quick to
// list) leave room for the subfolders of the folder the walk is in, which it needs first. Clear
// drops everything handed (work under way is thrown away when it ends), and so does the destructor,
// which joins the workers.
//
// Errors: Create returns nullptr when the threads or buffers cannot be had; the walk then
// works alone. Threads: every member is called by the comparison thread only. Each worker
// has its own read buffers, progress and copy of the run's record, and nobody to ask; it
// calls only the file system (which must allow speculation) and the run flags' run check.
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
#include "engine/name_rules.h"
#include "platform/find_data.h"

namespace qs {

// One folder of the walk as a worker prepared it.
struct PreparedFolder {
    // The filtered listing, read whole; false when it failed, stopped or was too large,
    // and then nothing below is set.
    bool listed = false;
    std::vector<FindData> entries;
    // By entry: what a worker found comparing it (not usable where it compared nothing).
    std::vector<ExaminedEntry> examined;
    // The folders-only listing, read whole; false when the walk is to list it itself.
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
    // A folder of more entries than this is listed by the walk itself.
    static constexpr std::size_t kMaxPreparedEntries = 4096;

    // `workers` threads (at least 1), a window of `window` folders and at most `heldEntries`
    // entries held in the folders prepared and not yet taken. In a run that reads
    // contents a file of at least `largeFile` bytes is left to the walk, which hands it to
    // the per-entry workers, so that several large files of one folder are read at once.
    static std::unique_ptr<FolderPool> Create(ComparisonContext& ctx, std::size_t workers,
                                              std::size_t window, std::size_t heldEntries,
                                              const std::string& filter, uint64_t largeFile);
    ~FolderPool();
    FolderPool(const FolderPool&) = delete;
    FolderPool& operator=(const FolderPool&) = delete;

    // How many more folders may be handed in.
    [[nodiscard]] std::size_t Room() const;
    // Hands in a folder; returns its id (never 0).
    uint64_t Hand(FolderJob job);
    // Waits for the folder `id` and moves its results out; false when it is no longer
    // held (Clear or Displace dropped it).
    bool Take(uint64_t id, PreparedFolder& folder);
    // Makes room for a folder the walk reaches before some of those handed in: drops the
    // one handed in that the walk reaches last, if it comes after `place` (work under way
    // on it is thrown away when it ends). Returns its id, or 0 when none comes after.
    uint64_t Displace(const std::vector<uint32_t>& place);
    // Drops everything handed in.
    void Clear();

  private:
    struct Worker;
    enum class SlotState { Queued, Running, Ready };
    struct Slot {
        FolderJob job;
        SlotState state = SlotState::Queued;
        PreparedFolder result;
    };

    FolderPool(ComparisonContext& ctx, std::size_t window, std::size_t heldEntries,
               const std::string& filter, uint64_t largeFile);
    void Run(Worker& worker);
    void Prepare(Worker& worker, const FolderJob& job, PreparedFolder& folder) const;
    bool ListWhole(Worker& worker, const FolderJob& job, PreparedFolder& folder) const;
    bool ListSubfolders(Worker& worker, const FolderJob& job, PreparedFolder& folder) const;

    ComparisonContext& ctx_;
    const std::size_t window_;
    const std::size_t heldEntries_;
    const std::string filter_;
    const bool filterTakesAll_;  // the filter matches every name
    const uint64_t largeFile_;   // 0: every file is compared by the worker
    const NameRules rules_;
    mutable std::mutex lock_;
    std::condition_variable wake_;  // the workers: a folder handed in, or quit
    std::condition_variable done_;  // the walk: a folder is ready
    // Guarded by lock_.
    std::map<uint64_t, Slot> slots_;
    std::size_t queued_ = 0;
    std::size_t held_ = 0;  // the entries of the folders that are ready
    uint64_t nextId_ = 1;
    bool quit_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};

}  // namespace qs
