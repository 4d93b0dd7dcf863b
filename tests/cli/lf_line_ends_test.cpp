// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The report's line ends on standard output: CRLF becomes LF wherever the writes split
// it, and no other byte is changed.
#include "cli/lf_line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

TEST(LfLineEnds, EachCrlfBecomesLfAndEveryOtherByteStays) {
    struct Case {
        std::vector<std::string> writes;
        std::string expected;
    };
    const Case cases[] = {
        {{"a\r\nb\r\n"}, "a\nb\n"},     {{"a\r", "\nb"}, "a\nb"},
        {{"a\r", "", "\nb"}, "a\nb"},   {{"a\r", "b\r\n"}, "a\rb\n"},
        {{"\r\r\n"}, "\r\n"},           {{"name\rwith cr\r\n"}, "name\rwith cr\n"},
        {{"\n\r\n\r\n"}, "\n\n\n"},     {{"ends with cr\r"}, "ends with cr\r"},
        {{"a\r", "\r", "\n"}, "a\r\n"},
    };
    for (const Case& c : cases) {
        StringSink out;
        {
            LfLineEnds lines(out);
            for (const std::string& bytes : c.writes) {
                lines.Write(bytes);
            }
        }
        EXPECT_EQ(out.text, c.expected) << ::testing::PrintToString(c.writes);
    }
}

}  // namespace
}  // namespace qs
