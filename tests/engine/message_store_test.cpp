// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/message_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace qs {
namespace {

// Exercises the message store from one thread first: how its array grows, where an insertion
// lands, and what freeing leaves behind. The helper passes the current count as the position, so a
// record goes to the end and the returned index is the count before the call. The two thread tests
// then check that a reset hands old records to background freeing while new ones go in, and that a
// reader never meets a half-written record during appends.
int Append(MessageStore& store, const std::string& path, int32_t key = 1) {
    return store.StoreInsert(static_cast<int>(store.Count()), path, " Message", key, 3, 1, nullptr,
                             nullptr);
}

TEST(MessageStore, StartsEmptyWithRoomForTenRecords) {
    MessageStore store;
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.Capacity(), STORE_GROWTH);
    EXPECT_EQ(store.At(0), nullptr);
}

TEST(MessageStore, GrowsByTenWhenAnInsertionFindsItFull) {
    MessageStore store;
    // Thirty-one records cross three growth borders, at the 11th, 21st and 31st insertion, so the
    // array is moved more than once before the contents are checked.
    for (std::size_t n = 1; n <= 31; ++n) {
        ASSERT_EQ(Append(store, "p" + std::to_string(n)), static_cast<int>(n - 1));
        // Rounds n up to a multiple of STORE_GROWTH. With a growth of ten, n = 10 gives 19 / 10 *
        // 10 = 10, and n = 11 gives 20, so a store that is exactly full has not grown yet.
        const std::size_t expected = ((n + STORE_GROWTH - 1) / STORE_GROWTH) * STORE_GROWTH;
        EXPECT_EQ(store.Capacity(), expected) << "after record " << n;
    }
    // Growth moved the array; every record is still where it was put.
    for (std::size_t i = 0; i < store.Count(); ++i) {
        EXPECT_EQ(store.At(i)->path, "p" + std::to_string(i + 1));
    }
}

TEST(MessageStore, KeepsEveryFieldAndZeroesMissingEntryData) {
    MessageStore store;
    const EntryData source{0x20, 11, 12, 13, 14};
    const EntryData target{0x21, 21, 22, 23, 24};
    ASSERT_EQ(store.StoreInsert(0, "/t/a", " Size Different", 1, 7, 0x20, &source, &target), 0);
    ASSERT_EQ(store.StoreInsert(1, "/t/b", " Target File Not Found", 2, 3, 0x4, &source, nullptr),
              1);
    const MessageRecord* first = store.At(0);
    EXPECT_EQ(first->path, "/t/a");
    EXPECT_EQ(first->message, " Size Different");
    EXPECT_EQ(first->sequenceKey, 1);
    EXPECT_EQ(first->iconIndex, 7);
    EXPECT_EQ(first->eventFlags, 0x20u);
    EXPECT_EQ(first->source, source);
    EXPECT_EQ(first->target, target);
    EXPECT_EQ(store.At(1)->source, source);
    // A null entry pointer is stored as zeroed data, so a row without a target can be read like
    // any other.
    EXPECT_EQ(store.At(1)->target, EntryData{});
}

TEST(MessageStore, InsertsInsideTheListOrAppendsOutsideIt) {
    struct Case {
        int position;
        int expectedIndex;
        std::vector<std::string> order;
    };
    // Position 3 equals the count and appends. A position outside the list, -1 or 99, appends as
    // well, and the returned index is where the record really went, not what was asked for.
    const Case cases[] = {
        {0, 0, {"new", "a", "b", "c"}},  {1, 1, {"a", "new", "b", "c"}},
        {2, 2, {"a", "b", "new", "c"}},  {3, 3, {"a", "b", "c", "new"}},
        {-1, 3, {"a", "b", "c", "new"}}, {99, 3, {"a", "b", "c", "new"}},
    };
    for (const Case& c : cases) {
        MessageStore store;
        for (const char* path : {"a", "b", "c"}) {
            Append(store, path);
        }
        EXPECT_EQ(store.StoreInsert(c.position, "new", " m", 1, 3, 1, nullptr, nullptr),
                  c.expectedIndex)
            << "position " << c.position;
        std::vector<std::string> order;
        for (std::size_t i = 0; i < store.Count(); ++i) {
            order.push_back(store.At(i)->path);
        }
        EXPECT_EQ(order, c.order) << "position " << c.position;
    }
}

TEST(MessageStore, FreeMessageStoreEmptiesItAndTheNextInsertGrowsItAgain) {
    MessageStore store;
    Append(store, "a");
    store.FreeMessageStore();
    EXPECT_EQ(store.Count(), 0u);
    // Unlike a reset, which leaves room for STORE_GROWTH records, freeing gives up the array too,
    // so the next insertion has to allocate.
    EXPECT_EQ(store.Capacity(), 0u);
    EXPECT_EQ(Append(store, "b"), 0);
    EXPECT_EQ(store.Capacity(), STORE_GROWTH);
    EXPECT_EQ(store.At(0)->path, "b");
}

// The freeing thread frees the old records while the store is filled again.
TEST(ThreadMessageStore, ResetEmptiesAtOnceAndFreesTheOldRecordsInTheBackground) {
    MessageStore store;
    for (int i = 0; i < 5000; ++i) {
        Append(store, "old" + std::to_string(i));
    }
    store.ResetMessageStore();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.Capacity(), STORE_GROWTH);
    EXPECT_EQ(Append(store, "new", -1), 0);
    EXPECT_EQ(store.At(0)->path, "new");

    // A second reset while the first may still be freeing waits for it first.
    for (int i = 0; i < 100; ++i) {
        Append(store, "again");
    }
    store.ResetMessageStore();
    // FreeingDone is certain only after this wait; straight after the reset the old records may
    // still be on their way out.
    store.WaitForFreeing();
    EXPECT_TRUE(store.FreeingDone());
    EXPECT_EQ(store.Count(), 0u);
}

// The window thread draws rows while the comparison thread appends.
TEST(ThreadMessageStore, ReadersSeeOnlyCompleteRecordsWhileRecordsAreAppended) {
    MessageStore store;
    constexpr int kRecords = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        while (!done.load()) {
            // The count is taken before the records are read, so each index below it must already
            // name a finished record.
            const std::size_t count = store.Count();
            // Looks at the newest 20 records, where a race would show. The test on count keeps the
            // unsigned subtraction from wrapping: 5 starts at 0, 2000 starts at 1980.
            for (std::size_t i = count > 20 ? count - 20 : 0; i < count; ++i) {
                const MessageRecord* record = store.At(i);
                if (record == nullptr || record->path != "p" + std::to_string(i)) {
                    ++badReads;
                }
            }
        }
    });
    for (int i = 0; i < kRecords; ++i) {
        Append(store, "p" + std::to_string(i), i + 1);
    }
    // Must be set before the join, or the reader would loop forever.
    done = true;
    reader.join();
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(store.Count(), static_cast<std::size_t>(kRecords));
}

}  // namespace
}  // namespace qs
