// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "settings/mru_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

using Entries = std::vector<std::string>;

// Appends in the order written, so the first text in the braces becomes index 0, the top of the
// list. The Find test counts on those indices, and the step cases write their before and after
// lists the same way.
MruList ListOf(const Entries& entries) {
    MruList list;
    for (const auto& entry : entries) {
        list.Append(entry);
    }
    return list;
}

// Names that differ in case are other folders here.
TEST(MruListFind, MatchesTheWholeTextExactly) {
    // The hex escape ends after C4 because "n" is no hex digit; a letter from a to f there would
    // be read as part of it. C4 and E4 are the two cases of one letter in Latin-1, so a Find that
    // folded case by that table would fail below.
    const MruList list = ListOf({"/data/Photos/", "/data/photos/2020/", "/m\xC4nner/"});
    EXPECT_EQ(list.Find("/data/Photos/"), 0);
    EXPECT_EQ(list.Find("/DATA/photos/"), -1);
    EXPECT_EQ(list.Find("/data/photos/"), -1);
    EXPECT_EQ(list.Find("/data/photos/2020/"), 1);
    EXPECT_EQ(list.Find("/data/photos"), -1) << "a prefix is no match";
    EXPECT_EQ(list.Find("/data/photos/2020/x"), -1);
    EXPECT_EQ(list.Find("/m\xC4nner/"), 2);
    EXPECT_EQ(list.Find("/m\xE4nner/"), -1) << "bytes above ASCII compare exactly";
    EXPECT_EQ(MruList().Find("/x"), -1);
}

// Selects the MruList method that the shared test body calls for a case.
enum class Step { Push, RecordPath, RecordFilter };

// One row of the table: the list before, one step with its text, and the list after, both written
// top first.
struct MruCase {
    const char* name;
    Step step;
    Entries before;
    std::string text;
    // Counts the whole list, with "*.*" included: five filters and a new one at length 5 lose the
    // last, "*.d".
    std::size_t length;
    Entries after;
};

// Each row's name ends up in a googletest name, so it must be unique and hold just letters, digits
// and underscores. In PushTrimsTheOldest "/d" goes above three entries, which makes four, and
// length 3 cuts "/c" from the end.
const MruCase kMruCases[] = {
    // Push: drops and browsing.
    {"PushNewGoesOnTop", Step::Push, {"/a", "/b"}, "/c", 5, {"/c", "/a", "/b"}},
    {"PushThirdMovesToTop", Step::Push, {"/a", "/b", "/c"}, "/c", 5, {"/c", "/a", "/b"}},
    {"PushKeepsAnEntryOfOtherCase",
     Step::Push,
     {"/a", "/Docs"},
     "/DOCS",
     5,
     {"/DOCS", "/a", "/Docs"}},
    {"PushOfTheTopEntryChangesNothing", Step::Push, {"/Docs", "/a"}, "/Docs", 5, {"/Docs", "/a"}},
    {"PushOtherCaseOfTheTopEntry",
     Step::Push,
     {"/Docs", "/a"},
     "/docs",
     5,
     {"/docs", "/Docs", "/a"}},
    {"PushTrimsTheOldest", Step::Push, {"/a", "/b", "/c"}, "/d", 3, {"/d", "/a", "/b"}},
    {"PushEmptyDoesNothing", Step::Push, {"/a"}, "", 5, {"/a"}},
    {"PushIntoEmptyList", Step::Push, {}, "/a", 5, {"/a"}},

    // The Source and Target boxes at the start of a run.
    {"PathThirdMovesToTop",
     Step::RecordPath,
     {"/a", "/b", "/c", "/d"},
     "/c",
     5,
     {"/c", "/a", "/b", "/d"}},
    {"PathNewGrowsByOne", Step::RecordPath, {"/a", "/b"}, "/n", 5, {"/n", "/a", "/b"}},
    {"PathNewDropsOldestWhenFull",
     Step::RecordPath,
     {"/a", "/b", "/c", "/d", "/e"},
     "/n",
     5,
     {"/n", "/a", "/b", "/c", "/d"}},
    {"PathLastMovesToTopWhenFull",
     Step::RecordPath,
     {"/a", "/b", "/c", "/d", "/e"},
     "/e",
     5,
     {"/e", "/a", "/b", "/c", "/d"}},
    {"PathAtTopUnchanged", Step::RecordPath, {"/A", "/b"}, "/A", 5, {"/A", "/b"}},
    {"PathOfOtherCaseIsAnotherFolder",
     Step::RecordPath,
     {"/data/A/", "/b"},
     "/data/a/",
     5,
     {"/data/a/", "/data/A/", "/b"}},

    // The Filter box: "*.*" stays first.
    {"FilterAllFilesUnchanged", Step::RecordFilter, {"*.*", "*.doc"}, "*.*", 5, {"*.*", "*.doc"}},
    {"FilterNewGoesBelowAllFiles",
     Step::RecordFilter,
     {"*.*", "*.doc", "*.c"},
     "*.txt",
     5,
     {"*.*", "*.txt", "*.doc", "*.c"}},
    {"FilterAtSecondUnchanged",
     Step::RecordFilter,
     {"*.*", "*.txt", "*.doc"},
     "*.txt",
     5,
     {"*.*", "*.txt", "*.doc"}},
    {"FilterOlderMovesBelowAllFiles",
     Step::RecordFilter,
     {"*.*", "*.doc", "*.c", "*.txt"},
     "*.txt",
     5,
     {"*.*", "*.txt", "*.doc", "*.c"}},
    {"FilterNewTrimsWithAllFilesCounted",
     Step::RecordFilter,
     {"*.*", "*.a", "*.b", "*.c", "*.d"},
     "*.txt",
     5,
     {"*.*", "*.txt", "*.a", "*.b", "*.c"}},
    {"FilterIntoUnfilledList", Step::RecordFilter, {}, "*.txt", 5, {"*.txt"}},
};

class MruListSteps : public testing::TestWithParam<MruCase> {};

TEST_P(MruListSteps, GiveTheExpectedEntries) {
    const MruCase& c = GetParam();
    MruList list = ListOf(c.before);
    // A new Step value needs its own case here. Without one the list would stay as it began, and a
    // row whose after equals its before would pass untested.
    switch (c.step) {
        case Step::Push:
            list.Push(c.text, c.length);
            break;
        case Step::RecordPath:
            list.RecordPathText(c.text, c.length);
            break;
        case Step::RecordFilter:
            list.RecordFilterText(c.text, c.length);
            break;
    }
    EXPECT_EQ(list.Entries(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, MruListSteps, testing::ValuesIn(kMruCases),
                         [](const testing::TestParamInfo<MruCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MruListRuns, FilterRecordedTwiceChangesNothingTheSecondTime) {
    MruList filters = ListOf({"*.*", "*.doc", "*.c"});
    filters.RecordFilterText("*.txt", 5);
    // Held as a copy, so the second call can't alter what it is compared with.
    const Entries once = filters.Entries();
    filters.RecordFilterText("*.txt", 5);
    EXPECT_EQ(filters.Entries(), once);
    // Pins the first result too; otherwise two calls that both did nothing would pass.
    EXPECT_EQ(once, (Entries{"*.*", "*.txt", "*.doc", "*.c"}));
}

TEST(MruListRuns, PathListNeverExceedsItsLength) {
    MruList sources;
    // Twelve different paths against a length of 5: runs 0 to 6 must drop out again, which leaves
    // 11 down to 7. The check inside the loop stops at the first step that grows too far.
    for (int i = 0; i < 12; ++i) {
        sources.RecordPathText("/run/" + std::to_string(i), 5);
        ASSERT_LE(sources.Count(), 5u);
    }
    EXPECT_EQ(sources.Entries(), (Entries{"/run/11", "/run/10", "/run/9", "/run/8", "/run/7"}));
}

TEST(MruListEdits, InsertRemoveAndTrimStayInsideTheList) {
    MruList list = ListOf({"/a", "/b"});
    // Index 9 is past the end of two entries, so the text lands last; removing index 7 of three
    // then changes nothing.
    list.Insert(9, "/end");
    list.Remove(7);
    EXPECT_EQ(list.Entries(), (Entries{"/a", "/b", "/end"}));
    list.Remove(0);
    list.TrimTo(1);
    EXPECT_EQ(list.Entries(), (Entries{"/b"}));
    // Trimming to more than the list holds neither pads it nor drops the entry left.
    list.TrimTo(4);
    EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
}  // namespace qs
