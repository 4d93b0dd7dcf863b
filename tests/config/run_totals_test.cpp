// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The sizes of the last complete runs: which runs count as the same pair, the newest first
// and a few kept, and the INI value's form, read back and refused when it is not its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "settings/run_totals.h"
#include "settings/settings.h"

namespace qs {
namespace {

uint64_t Key(const Settings& s, const std::string& source = "/s", const std::string& target = "/t",
             const std::string& filter = "*.*") {
    return RunPairKey(source, target, filter, s);
}

TEST(RunTotals, EverythingThatDecidesTheEntriesOrTheBytesMakesAnotherPair) {
    const Settings base;
    const uint64_t key = Key(base);
    EXPECT_EQ(Key(base), key);
    // Switches that change neither the entries visited nor whether contents are read keep
    // the pair.
    Settings same = base;
    same.report.CheckFileModTime = 0;
    same.careful.TimeWindow = 2;
    same.careful.Workers = 3;
    EXPECT_EQ(Key(same), key);

    const struct {
        const char* what;
        std::function<void(Settings&)> change;
    } changes[] = {
        {"no subfolders", [](Settings& s) { s.UseSubDirs = 0; }},
        {"no contents", [](Settings& s) { s.report.CheckFilesDifferent = 0; }},
        {"dot names", [](Settings& s) { s.careful.IncludeDotNames = 1; }},
        {"an exclude", [](Settings& s) { s.careful.Exclude = {"*.o"}; }},
    };
    for (const auto& c : changes) {
        Settings changed = base;
        c.change(changed);
        EXPECT_NE(Key(changed), key) << c.what;
    }
    // A folder typed with or without its "/" and blanks around a text are the same pair.
    EXPECT_EQ(Key(base, " /s/ ", "/t//", " *.* "), key);
    EXPECT_NE(Key(base, "/s2"), key);
    EXPECT_NE(Key(base, "/s", "/t2"), key);
    EXPECT_NE(Key(base, "/s", "/t", "*.txt"), key);
    // The parts do not run together: "/s" + "t/x" is not "/st" + "/x".
    EXPECT_NE(Key(base, "/s", "t/x"), Key(base, "/st", "/x"));
}

TEST(RunTotals, TheNewestComesFirstInPlaceOfItsPairsOlderSize) {
    std::vector<RunTotals> kept;
    EXPECT_FALSE(KnownRunSize(kept, 1));
    for (uint64_t pair = 1; pair <= kRunTotalsKept + 2; ++pair) {
        RememberRunSize(kept, {pair, {pair * 10, pair * 100}});
    }
    ASSERT_EQ(kept.size(), kRunTotalsKept);
    EXPECT_EQ(kept.front().pair, kRunTotalsKept + 2);
    // The two oldest went.
    EXPECT_FALSE(KnownRunSize(kept, 1));
    EXPECT_FALSE(KnownRunSize(kept, 2));
    EXPECT_EQ(KnownRunSize(kept, 3), (RunSize{30, 300}));

    RememberRunSize(kept, {5, {55, 555}});
    ASSERT_EQ(kept.size(), kRunTotalsKept);
    EXPECT_EQ(kept.front(), (RunTotals{5, {55, 555}}));
    EXPECT_EQ(KnownRunSize(kept, 5), (RunSize{55, 555}));
    EXPECT_EQ(
        std::count_if(kept.begin(), kept.end(), [](const RunTotals& t) { return t.pair == 5; }), 1);
}

TEST(RunTotals, TheStoredFormReadsBackAndOnlyItsOwnFormIsTaken) {
    const RunTotals totals{0x00c0ffee12345678ULL, {1234, 18446744073709551615ULL}};
    const std::string text = RunTotalsText(totals);
    EXPECT_EQ(text, "00c0ffee12345678 1234 18446744073709551615");
    EXPECT_EQ(ParseRunTotals(text), totals);
    for (const char* refused :
         {"", "00c0ffee12345678", "00c0ffee12345678 1234", "c0ffee12345678 1 2",
          "00c0ffee12345678 1 2 3", "00c0ffee1234567g 1 2", "00c0ffee12345678 -1 2",
          "00c0ffee12345678 1 18446744073709551616", "00c0ffee12345678  1 2"}) {
        EXPECT_FALSE(ParseRunTotals(refused)) << refused;
    }
}

}  // namespace
}  // namespace qs
