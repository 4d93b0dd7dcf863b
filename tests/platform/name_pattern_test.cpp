// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Matching names against exclude patterns.
#include "platform/name_pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace qs {
namespace {

// Both texts are bytes and need not be valid UTF-8; `matches` is the expected answer.
struct PatternCase {
    std::string pattern;
    std::string name;
    bool matches;
};

class NamePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NamePatternTest, Matches) {
    // The message prints both texts, since the generated test name alone may not show their
    // special characters.
    const PatternCase& c = GetParam();
    EXPECT_EQ(MatchesNamePattern(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamePatternTest,
    ::testing::Values(
        // case-sensitive, and "*.*" is no "every name"
        PatternCase{"*.o", "main.o", true}, PatternCase{"*.o", "MAIN.O", false},
        PatternCase{"Cache", "cache", false}, PatternCase{"*.*", "README", false},
        PatternCase{"*.*", "a.b", true}, PatternCase{"abc.*", "abc", false},
        PatternCase{"*", "README", true}, PatternCase{"*", ".hidden", true},
        PatternCase{".*", ".git", true}, PatternCase{"*~", "notes.txt~", true},
        // "?" is one character, and a star takes whole ones
        PatternCase{"caf?.txt", "caf\xc3\xa9.txt", true},
        PatternCase{"?.txt", "\xe6\x97\xa5.txt", true}, PatternCase{"??", "\xc3\xa9", false},
        PatternCase{"?", "\xff", true}, PatternCase{"*??", "\xe2\x82\xac", false},
        PatternCase{"?", "", false},
        // classes
        PatternCase{"[abc].txt", "b.txt", true}, PatternCase{"[abc].txt", "d.txt", false},
        PatternCase{"[a-c]x", "bx", true}, PatternCase{"[!a-c]x", "dx", true},
        PatternCase{"[!a-c]x", "ax", false}, PatternCase{"[^0-9]", "a", true},
        PatternCase{"[^0-9]", "5", false}, PatternCase{"[]]", "]", true},
        PatternCase{"[!]]", "]", false}, PatternCase{"[!]]", "a", true},
        PatternCase{"[a-]", "-", true}, PatternCase{"[\\]]", "]", true},
        PatternCase{"[[:digit:]]*.log", "2024.log", true},
        PatternCase{"[[:upper:]]*", "readme", false}, PatternCase{"[[:upper:]]*", "Readme", true},
        PatternCase{"[[:alpha:]_]", "_", true}, PatternCase{"[[:bogus:]]", "b", false},
        PatternCase{"[\xc3\xa9]", "\xc3\xa9", true},
        PatternCase{"[\xc3\xa0-\xc3\xbc]", "\xc3\xa9", true},
        PatternCase{"[a-z]", "\xc3\xa9", false}, PatternCase{"[!a-z]", "\xc3\xa9", true},
        PatternCase{"[\xff]", "\xff", true}, PatternCase{"[\xff]", "\xfe", false},
        PatternCase{"[", "[", true}, PatternCase{"[abc", "[abc", true},
        PatternCase{"[abc", "a", false},
        // the backslash makes the next character ordinary
        PatternCase{"\\*", "*", true}, PatternCase{"\\*", "a", false},
        PatternCase{"a\\?", "a?", true}, PatternCase{"a\\?", "ab", false},
        PatternCase{"\\[a]", "[a]", true}, PatternCase{"a\\", "a\\", true},
        // nothing but "/" itself matches "/"
        PatternCase{"*", "a/b", false}, PatternCase{"?", "/", false},
        PatternCase{"[!a]", "/", false}, PatternCase{"a/b", "a/b", true},
        // stars
        PatternCase{"", "", true}, PatternCase{"", "a", false}, PatternCase{"*", "", true},
        PatternCase{"a*b*c", "aXXbYYc", true}, PatternCase{"a*b*c", "aXXbYY", false},
        PatternCase{"a*a", "a", false}, PatternCase{"**a**", "bab", true}),
    [](const ::testing::TestParamInfo<PatternCase>& info) {
        // The index and the expected answer go into the name along with both texts, which helps to
        // find a failing case in the list.
        return test::CaseName(info.index, {info.param.pattern, info.param.name,
                                           info.param.matches ? "matches" : "differs"});
    });

TEST(NamePattern, ManyStarsStayFast) {
    // A naive backtracking matcher takes exponential time here.
    std::string starry;
    // The pattern becomes thirty times "a*" and then "b". Against 5000 letters "a" each star can
    // take a share of any length, and the mismatch shows only at the missing "b".
    for (int i = 0; i < 30; ++i) {
        starry += "a*";
    }
    starry += "b";
    const std::string name(5000, 'a');
    EXPECT_FALSE(MatchesNamePattern(starry, name));
    // With "b" appended the same pattern has to match, so a matcher cannot pass by giving up
    // early.
    EXPECT_TRUE(MatchesNamePattern(starry, name + "b"));
    // Classes between the stars leave just as many ways to split the name, which holds no "c" to
    // end on.
    EXPECT_FALSE(MatchesNamePattern("*[ab]*[ab]*[ab]*c", name));
}

}  // namespace
}  // namespace qs
