// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/sort_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/compare_messages.h"

namespace qs {
namespace {

// One step of a sequence: a command (40009-40014) or a column click (0 or 1), and the state
// after it.
struct Step {
    bool click;
    int value;
    SortChange change;
    int sortKey;
    int sortDescending;
    int sortColumn;
    int checked;  // Settings::Sort
    int fileSortKey;
    int eventSortKey;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
};

constexpr SortChange R = SortChange::Resorted;
constexpr SortChange N = SortChange::None;

class SortSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(SortSequence, FollowsEachCommandAndClick) {
    Settings settings;  // at first start: event time ascending, the event column
    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        const SortChange change = step.click ? ApplyColumnClick(settings, step.value)
                                             : ApplySortCommand(settings, step.value);
        SCOPED_TRACE("step " + std::to_string(number));
        EXPECT_EQ(change, step.change);
        EXPECT_EQ(settings.SortKey, step.sortKey);
        EXPECT_EQ(settings.SortDescending, step.sortDescending);
        EXPECT_EQ(settings.SortColumn, step.sortColumn);
        EXPECT_EQ(settings.Sort, step.checked);
        EXPECT_EQ(settings.FileSortKey, step.fileSortKey);
        EXPECT_EQ(settings.EventSortKey, step.eventSortKey);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortSequence,
    testing::Values(
        // File, File again (descending), then Event: back to event time, still descending.
        SequenceCase{"ColumnClicksSwitchThenReverse",
                     {{true, 0, R, 2, 0, 0, 40011, 2, 1},
                      {true, 0, R, 2, 1, 0, 40011, 2, 1},
                      {true, 1, R, 1, 1, 1, 40014, 2, 1},
                      {true, 1, R, 1, 0, 1, 40014, 2, 1}}},
        // Any number other than the event column's 1 is the File column.
        SequenceCase{"AnyOtherColumnIsTheFileColumn", {{true, 7, R, 2, 0, 0, 40011, 2, 1}}},
        // The checked item does nothing; an unknown number neither.
        SequenceCase{"CheckedCommandAndUnknownNumberChangeNothing",
                     {{false, 40014, N, 1, 0, 1, 40014, 2, 1},
                      {false, 40013, N, 1, 0, 1, 40014, 2, 1},
                      {false, 121, N, 1, 0, 1, 40014, 2, 1}}},
        // A command keeps the direction, and the column it leaves remembers its key.
        SequenceCase{"CommandsRememberTheKeyTheyLeave",
                     {{true, 1, R, 1, 1, 1, 40014, 2, 1},
                      {false, 40012, R, 5, 1, 1, 40012, 2, 1},
                      {false, 40010, R, 4, 1, 0, 40010, 2, 5},
                      {false, 40009, R, 3, 1, 0, 40009, 2, 5},
                      {true, 1, R, 5, 1, 1, 40012, 3, 5},
                      {true, 0, R, 3, 1, 0, 40009, 3, 5},
                      {false, 40014, R, 1, 1, 1, 40014, 3, 5},
                      {true, 0, R, 3, 1, 0, 40009, 3, 1}}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST(SortOrder, KeysCommandsColumnsAndTexts) {
    struct Row {
        int command;
        int sortKey;
        int column;
        const char* text;
    };
    const Row rows[] = {{40014, 1, 1, "Sort: Event Time"},
                        {40011, 2, 0, "Sort: File Path"},
                        {40009, 3, 0, "Sort: File Name"},
                        {40010, 4, 0, "Sort: File Type"},
                        {40012, 5, 1, "Sort: Event Type"}};
    for (const Row& row : rows) {
        EXPECT_EQ(SortKeyOfCommand(row.command), row.sortKey);
        EXPECT_EQ(SortCommandOfKey(row.sortKey), row.command);
        EXPECT_EQ(SortColumnOfKey(row.sortKey), row.column);
        EXPECT_STREQ(SortStatusText(row.sortKey), row.text);
    }
    EXPECT_EQ(SortKeyOfCommand(40015), 0);
    EXPECT_STREQ(SortStatusText(9), "Sort: Event Time");
}

TEST(SortOrder, ARememberedKeyOfTheWrongColumnFallsBackToTheColumnsDefault) {
    // Keys as a hand-edited INI file may leave them: the click still lands on its column.
    Settings settings;
    settings.FileSortKey = kSortKeyEventType;
    ApplyColumnClick(settings, kSortColumnFile);
    EXPECT_EQ(settings.SortKey, kSortKeyFilePath);
    EXPECT_EQ(settings.SortColumn, kSortColumnFile);
    EXPECT_EQ(settings.Sort, kSortFilePath);
    settings.EventSortKey = kSortKeyFileName;
    ApplyColumnClick(settings, kSortColumnEvent);
    EXPECT_EQ(settings.SortKey, kSortKeyEventTime);
    EXPECT_EQ(settings.SortColumn, kSortColumnEvent);
}

}  // namespace
}  // namespace qs
