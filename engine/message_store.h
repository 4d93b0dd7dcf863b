// The store of messages: an array of record pointers in arrival order (a sort permutes it
// in place), grown by STORE_GROWTH pointers whenever an insertion finds it full.
//
// Threads: during a run the comparison thread appends while the window thread may read
// records by index for drawing; both go through the store's mutex, held only for the
// pointer operation itself. Reset and sort happen only when no run adds messages.
// ResetMessageStore hands the old records to a freeing thread, so that a new run starts
// at once; the store joins that thread before the next reset and on destruction.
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

#include "engine/message_record.h"

namespace qs {

inline constexpr std::size_t STORE_GROWTH = 10;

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
                    const EntryData* source, const EntryData* target);

    // Empties the store at once; the old records are freed on a separate thread.
    void ResetMessageStore();

    // Frees every record now (program exit).
    void FreeMessageStore();

    [[nodiscard]] std::size_t Count() const;
    [[nodiscard]] std::size_t Capacity() const;

    // The record at `index`, valid until the next reset; nullptr outside the list.
    [[nodiscard]] const MessageRecord* At(std::size_t index) const;

    // Direct access to the pointer array for an in-place sort; only while no run adds
    // messages. The caller holds no other reference across a reset.
    MessageRecord** Records() { return records_; }

    // True once the freeing thread has finished with everything handed to it.
    [[nodiscard]] bool FreeingDone() const;
    void WaitForFreeing();

  private:
    mutable std::mutex lock_;
    MessageRecord** records_ = nullptr;  // malloc'd so that growth can use realloc
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
    std::thread freeingThread_;
    std::atomic<bool> freeing_{false};
};

}  // namespace qs
