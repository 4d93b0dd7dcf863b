// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The progress line's text: counts first, the end of the path after them, never wider
// than the terminal, and nothing in it that would move the cursor.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(ProgressLine, FitsTheWidthAndKeepsTheEndOfThePath) {
    struct Case {
        std::string path;
        std::size_t width;
        std::string expected;
    };
    const std::string counts = "12 checked, 3.0 MiB compared, 1.5 MiB/s";  // 39 columns
    const Case cases[] = {
        {"/a/b", 80, counts + "  /a/b"},
        {"/very/long/path/name.txt", 50, counts + "  ...e.txt"},
        {"/x/new\nline\ttab", 80, counts + "  /x/new\\x0aline\\x09tab"},
        // An escape is kept or dropped whole, four columns wide: a terminal control of the
        // C1 range never reaches the terminal either.
        {"/x\xC2\x9B"
         "2J",
         54, counts + "  /x\\xc2\\x9b2J"},
        {"/x\xC2\x9B"
         "2J",
         51, counts + "  ...\\x9b2J"},
        {"/x\xC2\x9B"
         "2J",
         50, counts + "  ...2J"},
        // A cut never splits a character: two columns left after "...", both é.
        {"/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 47,
         counts + "  ..."
                  "\xC3\xA9\xC3\xA9"},
        {"/a/b", 40, counts},
        {"/a/b", 20, counts.substr(0, 19)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatProgressLine(12, 3 << 20, 2000, c.path, c.width), c.expected)
            << c.path << " in " << c.width;
    }
}

TEST(ProgressLine, SizesInBinaryUnits) {
    EXPECT_EQ(BinarySizeText(0), "0 B");
    EXPECT_EQ(BinarySizeText(1023), "1023 B");
    EXPECT_EQ(BinarySizeText(1536), "1.5 KiB");
    EXPECT_EQ(BinarySizeText(5ULL << 30), "5.0 GiB");
}

// The line's "\r" and erase codes belong on a terminal that takes them: in a file or a
// pipe, or on a dumb terminal, they would be stray bytes.
TEST(ProgressLine, IsDrawnOnlyOnATerminalThatTakesEscapes) {
    struct Case {
        bool isTerminal;
        const char* term;
        bool drawn;
    };
    const Case cases[] = {
        {true, "xterm-256color", true}, {true, "linux", true},
        {true, "dumb", false},          {true, "", false},
        {true, nullptr, false},         {false, "xterm", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalTakesEscapes(c.isTerminal, c.term), c.drawn)
            << c.isTerminal << " " << (c.term == nullptr ? "(unset)" : c.term);
    }
}

}  // namespace
}  // namespace qs
