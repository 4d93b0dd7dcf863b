// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/message_store.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace qs {
namespace {

// Keeps messages as separately allocated records behind a growable array of pointers, so that
// inserting and sorting move pointers, not records. An insertion builds its record first and takes
// the mutex only to place it. A sort takes a copy from OrderCopy and hands it back through
// ApplyOrder, which accepts it only while the epoch and count still match. A reset detaches the
// array under the mutex, gives it to another thread to delete and sets up a fresh one; that thread
// must be joined before the next reset or destruction.
void FreeRecords(MessageRecord** records, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        delete records[i];
    }
    std::free(records);
}

}  // namespace

MessageStore::MessageStore() {
    InitMessageStore();
}

// The join comes first: destroying a joinable std::thread ends the program, and the freeing thread
// still writes freeing_.
MessageStore::~MessageStore() {
    WaitForFreeing();
    FreeMessageStore();
}

bool MessageStore::InitMessageStore() {
    auto* array = static_cast<MessageRecord**>(std::calloc(STORE_GROWTH, sizeof(MessageRecord*)));
    std::lock_guard guard(lock_);
    // On a null array with count 0 this does nothing. When calloc failed, the old records go all
    // the same, and the next insertion grows the store from capacity 0.
    FreeRecords(records_, count_);
    records_ = array;
    count_ = 0;
    capacity_ = array != nullptr ? STORE_GROWTH : 0;
    return array != nullptr;
}

int MessageStore::StoreInsert(int position, const std::string& path, const std::string& message,
                              int32_t sequenceKey, int32_t iconIndex, uint32_t eventFlags,
                              const EntryData* source, const EntryData* target,
                              const ContentsDamage& damage, BaselineVerdict verdict) {
    // Built before the lock is taken, so that copying the strings does not hold up readers. The
    // unique_ptr deletes the record on every early return.
    std::unique_ptr<MessageRecord> record;
    try {
        record = std::make_unique<MessageRecord>();
        record->path = path;
        record->message = message;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    record->sequenceKey = sequenceKey;
    record->iconIndex = iconIndex;
    record->eventFlags = eventFlags;
    record->damageKind = damage.kind;
    record->damageOffset = damage.offset;
    record->verdict = verdict;
    if (source != nullptr) {
        record->source = *source;
    }
    if (target != nullptr) {
        record->target = *target;
    }

    std::lock_guard guard(lock_);
    if (count_ == capacity_) {
        // With 10 of 10 slots used, the array grows to 20 and slots 10 to 19 are set to null,
        // since realloc leaves added memory unset. From a null array with capacity 0, realloc acts
        // as malloc.
        const std::size_t grown = capacity_ + STORE_GROWTH;
        void* bigger = std::realloc(records_, grown * sizeof(MessageRecord*));
        if (bigger == nullptr) {
            return -1;  // the old array is still valid and unchanged
        }
        records_ = static_cast<MessageRecord**>(bigger);
        for (std::size_t i = capacity_; i < grown; ++i) {
            records_[i] = nullptr;
        }
        capacity_ = grown;
    }
    // With three records, position 1 moves slot 2 to 3, then slot 1 to 2, and the new record takes
    // slot 1. Working down from the end copies each pointer before its slot is overwritten.
    // Position -1 or 3 appends at index 3.
    std::size_t index = count_;
    if (position >= 0 && static_cast<std::size_t>(position) < count_) {
        index = static_cast<std::size_t>(position);
        for (std::size_t i = count_; i > index; --i) {
            records_[i] = records_[i - 1];
        }
    }
    records_[index] = record.release();
    ++count_;
    return static_cast<int>(index);
}

void MessageStore::ResetMessageStore() {
    // Assigning a new thread to freeingThread_ while it is still joinable would end the program.
    WaitForFreeing();
    MessageRecord** oldRecords = nullptr;
    std::size_t oldCount = 0;
    {
        std::lock_guard guard(lock_);
        oldRecords = std::exchange(records_, nullptr);
        oldCount = std::exchange(count_, 0);
        capacity_ = 0;
        ++epoch_;
    }
    // Set before the thread starts: set afterwards, it could overwrite the false of a thread that
    // had already finished, and stay true.
    freeing_ = true;
    try {
        freeingThread_ = std::thread([this, oldRecords, oldCount] {
            FreeRecords(oldRecords, oldCount);
            freeing_ = false;
        });
    } catch (const std::exception&) {  // std::system_error or std::bad_alloc
        // No thread to hand the records to: free them here rather than lose them.
        FreeRecords(oldRecords, oldCount);
        freeing_ = false;
    }
    InitMessageStore();
}

void MessageStore::FreeMessageStore() {
    std::lock_guard guard(lock_);
    FreeRecords(records_, count_);
    records_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    // The new epoch makes ApplyOrder refuse a copy whose records were deleted here.
    ++epoch_;
}

std::size_t MessageStore::Count() const {
    std::lock_guard guard(lock_);
    return count_;
}

std::size_t MessageStore::Capacity() const {
    std::lock_guard guard(lock_);
    return capacity_;
}

uint64_t MessageStore::Epoch() const {
    std::lock_guard guard(lock_);
    return epoch_;
}

StoreView MessageStore::View() const {
    std::lock_guard guard(lock_);
    return {epoch_, count_};
}

bool MessageStore::OrderCopy(std::vector<const MessageRecord*>& order, StoreView& view) const {
    order.clear();
    std::lock_guard guard(lock_);
    view = {epoch_, count_};
    try {
        order.assign(records_, records_ + count_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool MessageStore::ApplyOrder(const std::vector<const MessageRecord*>& order, StoreView view) {
    std::lock_guard guard(lock_);
    // An insertion changes the count and a reset the epoch: a copy of 40 records is refused once a
    // 41st arrives. The size test keeps the loop inside `order`.
    if (view != StoreView{epoch_, count_} || order.size() != count_) {
        return false;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        records_[i] = const_cast<MessageRecord*>(order[i]);  // the store owns every record
    }
    return true;
}

const MessageRecord* MessageStore::At(std::size_t index) const {
    std::lock_guard guard(lock_);
    return index < count_ ? records_[index] : nullptr;
}

// Reads only the atomic, without the mutex. True does not mean that the thread has been joined.
bool MessageStore::FreeingDone() const {
    return !freeing_;
}

void MessageStore::WaitForFreeing() {
    if (freeingThread_.joinable()) {
        freeingThread_.join();
    }
}

}  // namespace qs
