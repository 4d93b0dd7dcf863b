// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The table of the run's counters that the report, the JSON summary and the summary
// window share: an entry copied without its key or its counter changed would make two
// outputs read one number, or the JSON summary lose one.
#include "results/summary_counters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qs {
namespace {

TEST(SummaryCounters, EachEntryHasItsOwnKeyCounterAndLabels) {
    std::set<std::string> keys;
    std::set<std::string> reportLabels;
    ComparisonStats stats;
    std::set<const int*> counters;
    for (const SummaryCounter& counter : SummaryCounters()) {
        SCOPED_TRACE(counter.key);
        EXPECT_EQ(&SummaryCounterOf(counter.id), &counter);
        EXPECT_TRUE(keys.insert(counter.key).second);
        EXPECT_TRUE(counters.insert(&(stats.*counter.count)).second);
        if (counter.reportLabel != nullptr) {
            EXPECT_TRUE(reportLabels.insert(counter.reportLabel).second);
        }
        // Whatever the window shows, the report shows too.
        if (counter.windowLabel != nullptr) {
            EXPECT_NE(counter.reportLabel, nullptr);
        }
    }
}

}  // namespace
}  // namespace qs
