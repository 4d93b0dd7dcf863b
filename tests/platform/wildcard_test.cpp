// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Wildcard matching of names.
#include <string>

#include <gtest/gtest.h>

#include "platform/wildcard.h"
#include "support/case_name.h"

namespace qs {
namespace {

// One row of the table: matches is the result expected from MatchesWildcard(pattern, name),
// pattern first.
struct WildcardCase {
    std::string pattern;
    std::string name;
    bool matches;
};

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, Matches) {
    const WildcardCase& c = GetParam();
    // Generated test names carry only a row index, so the message spells out the pair that failed.
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardTest,
    ::testing::Values(
        // every name
        WildcardCase{"*", "README", true}, WildcardCase{"*", "a.b.c", true},
        WildcardCase{"*.*", "README", true}, WildcardCase{"*.*", "a.txt", true},
        WildcardCase{"*.*", ".hidden", true},
        // the trailing ".*" also matches where the name ends
        WildcardCase{"abc.*", "abc", true}, WildcardCase{"abc.*", "abc.d", true},
        WildcardCase{"abc.*", "abcd", false}, WildcardCase{"*.txt.*", "a.txt", true},
        WildcardCase{"*.txt", "a.txt.bak", false},
        // stars and question marks
        WildcardCase{"*.txt", "notes.txt", true}, WildcardCase{"*.txt", "notes.txts", false},
        WildcardCase{"a*b*c", "aXXbYYc", true}, WildcardCase{"a*b*c", "aXXbYY", false},
        WildcardCase{"a*a", "a", false}, WildcardCase{"**a**", "bab", true},
        WildcardCase{"?", "x", true}, WildcardCase{"?", "", false}, WildcardCase{"?", "xy", false},
        WildcardCase{"??.c", "ab.c", true}, WildcardCase{"*?", "", false},
        WildcardCase{"", "", true}, WildcardCase{"", "a", false},
        // ASCII case folding only; other bytes exactly
        WildcardCase{"README.MD", "readme.md", true}, WildcardCase{"[a]", "[A]", true},
        WildcardCase{"@", "`", false}, WildcardCase{"\xc3\xa9", "\xc3\x89", false},
        WildcardCase{"caf\xc3\xa9*", "CAF\xc3\xa9.txt", true}, WildcardCase{"\xe0", "\xc0", false},
        // "?" is one character: one UTF-8 sequence, or one byte that begins none
        WildcardCase{"caf?.txt", "caf\xc3\xa9.txt", true},
        WildcardCase{"?.txt", "\xe6\x97\xa5.txt", true},
        WildcardCase{"?", "\xf0\x9f\x98\x80", true}, WildcardCase{"??", "\xc3\xa9", false},
        WildcardCase{"?\xa9", "\xc3\xa9", false}, WildcardCase{"?", "\xff", true},
        WildcardCase{"??", "\xff\xfe", true}, WildcardCase{"?", "\xc3", true},
        WildcardCase{"??", "\xc0\xaf", true}, WildcardCase{"???", "\xed\xa0\x80", true},
        WildcardCase{"?x", "\xe6\x97x", false}, WildcardCase{"??x", "\xe6\x97x", true},
        // a star takes whole characters, so a "?" after it never counts half of one
        WildcardCase{"*?", "\xe2\x82\xac", true}, WildcardCase{"*??", "\xe2\x82\xac", false},
        WildcardCase{"a*?.txt", "a\xe6\x97\xa5.txt", true},
        WildcardCase{"*??.txt", "\xe6\x97\xa5.txt", false},
        // characters that are ordinary in names here
        WildcardCase{"a\\b", "a\\b", true}, WildcardCase{"a\\*", "a\\bc", true},
        WildcardCase{"a\\*", "a*", false}, WildcardCase{"*", "a*b", true},
        WildcardCase{"a?b", "a*b", true}, WildcardCase{"with space*", "with space.txt", true},
        WildcardCase{"*line", "new\nline", true}, WildcardCase{"new?line", "new\nline", true},
        WildcardCase{std::string("a\0b", 3), std::string("a\0b", 3), true}),
    [](const ::testing::TestParamInfo<WildcardCase>& info) {
        return test::CaseName(info.index, {info.param.pattern, info.param.name,
                                           info.param.matches ? "matches" : "differs"});
    });

TEST(Wildcard, ManyStarsStayFast) {
    // A naive backtracking matcher takes exponential time here.
    const std::string pattern = std::string(40, '*').insert(20, "a") + "b";
    // Grows to thirty repeats of "a*" and a final "b", so thirty stars compete for shares of a
    // 5000-character name.
    std::string starry;
    for (int i = 0; i < 30; ++i) {
        starry += "a*";
    }
    starry += "b";
    const std::string name(5000, 'a');
    // Without a "b" in the name both patterns must fail, which is the costly case. The last call
    // appends the "b" and the same pattern matches. No time is measured: a slow matcher shows as a
    // test that doesn't finish.
    EXPECT_FALSE(MatchesWildcard(pattern, name));
    EXPECT_FALSE(MatchesWildcard(starry, name));
    EXPECT_TRUE(MatchesWildcard(starry, name + "b"));
}

}  // namespace
}  // namespace qs
