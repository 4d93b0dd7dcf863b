// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/command_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/command_line.h"

namespace qs {
namespace {

TEST(JoinArguments, RequotesArgumentsThatHoldSpaces) {
    struct JoinCase {
        std::vector<std::string> arguments;
        std::string text;
    };
    // For /S:, /T:, /F: and /W: the quotes go after the colon; other arguments with blanks are
    // quoted whole. Text that already contains quotes stays as it is. An empty argument in the
    // middle leaves two blanks, while trailing ones vanish.
    const JoinCase cases[] = {
        {{}, ""},
        {{"/R"}, "/R"},
        {{"/S:/data", "/T:/backup", "/R", "/X"}, "/S:/data /T:/backup /R /X"},
        {{"/S:/my files"}, "/S:\"/my files\""},
        {{"/t:/my files"}, "/t:\"/my files\""},
        {{"/F:a b*"}, "/F:\"a b*\""},
        {{"/w:/tmp/my log.txt"}, "/w:\"/tmp/my log.txt\""},
        {{"/D:F D"}, "\"/D:F D\""},
        {{"/S /x"}, "\"/S /x\""},
        {{"/my files"}, "\"/my files\""},
        {{"/S:\"/a b\""}, "/S:\"/a b\""},
        {{"say \"hi\" now"}, "say \"hi\" now"},
        {{"/Q", "", "/N"}, "/Q  /N"},
        {{"/R", "", ""}, "/R"},
        {{"", ""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinArguments(c.arguments), c.text);
    }
}

// What a shell hands over for  quillstead-cli "/S:/my data" /T:"/mnt/back up" /F:*.txt /R
// is shown as the user typed it and read as the same values.
TEST(JoinArguments, ShowsThePathsTheParserReads) {
    const std::vector<std::string> arguments{"/S:/my data", "/T:/mnt/back up", "/F:*.txt", "/R"};
    EXPECT_EQ(JoinArguments(arguments), "/S:\"/my data\" /T:\"/mnt/back up\" /F:*.txt /R");
    Settings settings;
    RunSwitches switches;
    CommandLineResult result;
    // The parser gets the original list, not the joined text.
    ASSERT_EQ(ParseCommandLine(arguments, settings, switches, result, {}), 1);
    EXPECT_EQ(result.source, "/my data");
    EXPECT_EQ(result.target, "/mnt/back up");
    EXPECT_EQ(result.filter, "*.txt");
    EXPECT_EQ(switches.StartOnLaunch, 1);
}

}  // namespace
}  // namespace qs
