// Target work done ahead of the walk on a helper thread: for the next entries of the
// folder being compared, the target is looked up and, when it is a regular file and
// contents are compared, opened for reading; a small one is read ahead too, but only when
// its reads keep its access time, since the walk has yet to take the data of the entries
// ahead and a read must not change what it compares. Every lookup is kept with its
// outcome, failures included (so that a target with many missing files is looked up once
// per file, and the window goes on past a failure), each for exactly one target path and
// used at most once. The comparison takes a success or a target not found for the entry it
// compares; for any other failure, and where nothing is there, it makes the calls itself,
// so every failure that is asked about or recorded, every prompt and every count comes
// from the comparison thread in the walk's order, as if nothing had been done ahead.
//
// Bounds: no more than Ahead() + 1 entries are held or under way, so no more files than
// that are open; a paused walk stops asking for more, so the helper stops that far ahead.
// An entry that waited longer than the age limit is not used (the target may have changed
// while the walk stood still: a prompt, a pause, a long file), and nothing outlives Clear
// or the object.
//
// Threads: called by the comparison thread only. The helper thread, started at the first
// entry asked for and joined by the destructor, calls only Lookup and OpenForReading of the
// file system, which must allow speculation; it touches nothing else of the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_codes.h"
#include "platform/file_system.h"

namespace qs {

namespace test {
class TargetPrefetchPeer;
}  // namespace test

struct PrefetchOptions {
    // How many entries past the current one are looked up ahead.
    std::size_t ahead = 16;
    // An entry done longer ago than this when taken is not used.
    std::chrono::milliseconds maxAge{50};
};

class TargetPrefetch {
  public:
    explicit TargetPrefetch(FileSystem& fs, PrefetchOptions options = {});
    ~TargetPrefetch();
    TargetPrefetch(const TargetPrefetch&) = delete;
    TargetPrefetch& operator=(const TargetPrefetch&) = delete;

    [[nodiscard]] std::size_t Ahead() const { return options_.ahead; }

    // The walk is at the entry `current` of the listing of a folder whose counterpart is
    // `targetFolder`, and the listing's next names are `upcoming`. What was done for these
    // is kept, everything else dropped, and the names not yet asked for are queued (those
    // beginning with "." are not: the walk passes over them). With `openFiles` a target
    // that is a regular file is opened as well.
    void Follow(const std::string& targetFolder, const std::string& current,
                const std::vector<std::string>& upcoming, bool openFiles);

    // Takes what was done for exactly `path`: true with the lookup's `code`, which is
    // ERROR_SUCCESS with its data in `entry` and its open file when it was opened (else
    // `file` is left empty), or the ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND of a
    // target that was missing; false when the caller is to make the calls itself (nothing
    // done, too old, or a failure that a prompt may follow). Waits for a lookup of `path`
    // under way. `done` receives when the work was done, for IsFresh at the moment the
    // file is used.
    bool Take(const std::string& path, ErrorCode& code, FindData& entry,
              std::unique_ptr<InputFile>& file,
              std::chrono::steady_clock::time_point* done = nullptr);

    // Whether work done at `done` is still young enough to be used.
    [[nodiscard]] bool IsFresh(std::chrono::steady_clock::time_point done) const;

    // Drops everything held or queued; work under way is discarded when it ends.
    void Clear();

  private:
    // The tests' view of the helper's progress (tests/support).
    friend class test::TargetPrefetchPeer;

    enum class SlotState { Queued, Running, Ready };
    struct Slot {
        uint64_t id = 0;
        std::string name;
        std::string path;
        SlotState state = SlotState::Queued;
        ErrorCode error = ERROR_SUCCESS;  // Ready: the lookup's outcome
        FindData data;
        std::unique_ptr<InputFile> file;
        std::chrono::steady_clock::time_point done;
    };
    using Slots = std::deque<Slot>;

    void Run();
    [[nodiscard]] Slots::iterator FindId(uint64_t id);
    [[nodiscard]] bool HasQueued() const;
    [[nodiscard]] bool WakeNow() const;
    // Moves the open files of slots [first, last) to `closing` and erases the slots, so
    // that the files are closed once the lock is released.
    void Drop(Slots::iterator first, Slots::iterator last,
              std::vector<std::unique_ptr<InputFile>>& closing);
    // Starts the helper thread when it is not running; false when it cannot be started.
    bool StartHelper();

    FileSystem& fs_;
    const PrefetchOptions options_;
    std::mutex lock_;
    std::condition_variable wake_;  // the helper: work queued or quit
    std::condition_variable done_;  // the comparison: a slot it waits for is finished
    Slots slots_;
    std::string folder_;
    bool openFiles_ = false;
    uint64_t nextId_ = 1;
    bool helperIdle_ = false;
    bool takerWaiting_ = false;
    bool quit_ = false;
    bool helperFailed_ = false;
    std::thread helper_;
};

}  // namespace qs
