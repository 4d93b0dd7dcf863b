// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The store of messages: an array of record pointers in arrival order (a sort permutes it
// in place), grown by STORE_GROWTH pointers whenever an insertion finds it full.
//
// Threads: the store has one owner thread, the one that owns the list (the window thread,
// or the console's main thread). During a run the comparison thread appends while the
// owner reads records by index for drawing; both go through the store's mutex, held only
// for the pointer operation itself. Only the owner resets the store (before a run starts,
// never while one adds messages), so a record the owner holds stays valid until the owner
// itself resets. Each reset changes the epoch, so that a view polling View() can tell a new
// run from new rows. A sort works on a copy of the pointer order (OrderCopy) and swaps the
// sorted copy in under the lock (ApplyOrder), so that a reader never meets a pointer array
// in the middle of being permuted. ResetMessageStore hands the old records to a freeing
// thread, so that a new run starts at once; the store joins that thread before the next
// reset and on destruction.
//
// Errors: a record or a larger array that cannot be obtained drops that one message
// (StoreInsert returns -1 and the store is unchanged); no exception leaves the store.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/message_record.h"

namespace qs {

inline constexpr std::size_t STORE_GROWTH = 10;

// What a view polls: which filling of the store it sees, and how many rows it has.
struct StoreView {
    uint64_t epoch = 0;
    std::size_t count = 0;

    bool operator==(const StoreView&) const = default;
};

class MessageStore {
  public:
    MessageStore();
    ~MessageStore();  // FreeMessageStore: frees every record in the foreground
    MessageStore(const MessageStore&) = delete;
    MessageStore& operator=(const MessageStore&) = delete;

    // Obtains a zero-filled array of STORE_GROWTH pointers; false (capacity 0) on failure.
    bool InitMessageStore();

    // Stores a new record at `position` (or at the end when the position is not inside the
    // list) and returns its index, or -1 when it could not be stored (store unchanged).
    int StoreInsert(int position, const std::string& path, const std::string& message,
                    int32_t sequenceKey, int32_t iconIndex, uint32_t eventFlags,
                    const EntryData* source, const EntryData* target,
                    const ContentsDamage& damage = {},
                    BaselineVerdict verdict = BaselineVerdict::None);

    // Empties the store at once and starts a new epoch; the old records are freed on a
    // separate thread. Owner thread only, while no run adds messages.
    void ResetMessageStore();

    // Frees every record now (program exit).
    void FreeMessageStore();

    [[nodiscard]] std::size_t Count() const;
    [[nodiscard]] uint64_t Epoch() const;
    // The epoch and the count, read together.
    [[nodiscard]] StoreView View() const;
    [[nodiscard]] std::size_t Capacity() const;

    // The record at `index`, valid until the next reset; nullptr outside the list.
    [[nodiscard]] const MessageRecord* At(std::size_t index) const;

    // The current order of the records, for a sort to permute; false (and `order` empty)
    // when the copy cannot be had. `view` receives what the copy was taken of.
    bool OrderCopy(std::vector<const MessageRecord*>& order, StoreView& view) const;
    // Puts `order` in place of the current order when the store still holds exactly what
    // the copy was taken of (same epoch and count); false, and nothing changed, otherwise.
    // `order` must be a permutation of that copy.
    bool ApplyOrder(const std::vector<const MessageRecord*>& order, StoreView view);

    // True once the freeing thread has finished with everything handed to it.
    [[nodiscard]] bool FreeingDone() const;
    void WaitForFreeing();

  private:
    mutable std::mutex lock_;
    MessageRecord** records_ = nullptr;  // malloc'd so that growth can use realloc
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
    uint64_t epoch_ = 1;
    std::thread freeingThread_;
    std::atomic<bool> freeing_{false};
};

}  // namespace qs
