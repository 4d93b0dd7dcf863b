// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A poller that reads the message store as the window's list model does, on the thread
// that owns the store, while runs start (resetting the store), fill it from the comparison
// thread and get sorted on a sort thread. Run under ThreadSanitizer with the other thread
// tests: no race, and never a record of an earlier run or a record being moved.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/comparison_runner.h"
#include "engine_fixture.h"
#include "results/compare_messages.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::TempDir;

// What the list model keeps between polls: the epoch it shows and how many rows it has.
class StorePoller {
  public:
    explicit StorePoller(const MessageStore& store) : store_(store) {}

    // Reads the rows as a model and its painting do: new rows once, then every row again as
    // a repaint would. Each row must belong to the run the test says is on.
    void Poll(const std::string& suffix) {
        const StoreView view = store_.View();
        if (view.epoch != epoch_) {
            epoch_ = view.epoch;  // a new run: the old rows are gone from the model
            rows_ = 0;
        }
        rows_ = view.count;
        for (std::size_t i = 0; i < rows_; ++i) {
            const MessageRecord* record = store_.At(i);
            ASSERT_NE(record, nullptr) << "row " << i << " of " << rows_;
            ASSERT_TRUE(record->path.ends_with(suffix)) << record->path;
            ASSERT_EQ(record->message, " Target File Not Found");
        }
        ++polls_;
    }
    [[nodiscard]] std::size_t Rows() const { return rows_; }
    [[nodiscard]] int Polls() const { return polls_; }

  private:
    const MessageStore& store_;
    uint64_t epoch_ = 0;
    std::size_t rows_ = 0;
    int polls_ = 0;
};

TEST(ThreadStorePoller, ReadsEveryRowWhileRunsStartFillSortAndReset) {
    constexpr int kFiles = 400;
    TempDir tree;
    for (int i = 0; i < kFiles; ++i) {
        tree.WriteFile("src/file" + std::to_string(i) + ".a", "a");
        tree.WriteFile("src/file" + std::to_string(i) + ".b", "b");
    }
    tree.MakeDir("dst");
    EngineFixture f;
    f.flags.SetRunActive(false);
    f.switches.QuietMode = 1;
    f.settings.UseMessageLimit = 0;
    f.session.PublishLiveSettings();
    ComparisonRunner runner(f.session, f.host);
    StorePoller poller(f.store);

    for (int run = 0; run < 6; ++run) {
        // Each run reports only its own kind of file, so a row of the run before shows.
        const std::string suffix = run % 2 == 0 ? ".a" : ".b";
        f.SetBoxes(tree / "src", tree / "dst", "*" + suffix);
        ASSERT_EQ(runner.Start(), StartOutcome::Started);
        while (runner.Busy()) {
            poller.Poll(suffix);
        }
        runner.Join();
        poller.Poll(suffix);
        ASSERT_EQ(poller.Rows(), static_cast<std::size_t>(kFiles));

        Settings order = f.settings;
        order.SortKey = kSortKeyFilePath;
        order.SortDescending = run % 2;
        std::atomic<bool> sorted{false};
        std::thread sorter([&] {
            EXPECT_TRUE(SortMessages(f.store, order));
            sorted = true;
        });
        while (!sorted) {
            poller.Poll(suffix);
        }
        sorter.join();
        poller.Poll(suffix);
        ASSERT_EQ(poller.Rows(), static_cast<std::size_t>(kFiles));
    }
    EXPECT_GT(poller.Polls(), 12);
}

}  // namespace
}  // namespace qs
