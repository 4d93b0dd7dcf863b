// End-to-end runs of quillstead-cli on small trees: the report on standard output, the exit
// code, the log file and the INI file it leaves in its start directory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_program.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

const std::string kCli = QS_CLI_PATH;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& piece) {
    int count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// A source and a target folder that differ in one file's contents and miss one file.
class ConsoleRun : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.Build(
            "a/same.txt=same\n"
            "a/changed.txt=before\n"
            "a/only.txt=only here\n"
            "b/same.txt=same\n"
            "b/changed.txt=BEFORE\n");
        CopyTimesAndModes(tree / "a/same.txt", tree / "b/same.txt");
        CopyTimesAndModes(tree / "a/changed.txt", tree / "b/changed.txt");
        work.MakeDir("start");
    }
    ProgramResult Run(const std::vector<std::string>& arguments) {
        return RunProgram(kCli, arguments, work / "start");
    }

    TempDir tree;
    TempDir work;
};

TEST_F(ConsoleRun, NoArgumentOrHelpPrintsUsageAndFailsTheStart) {
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"-h"},
                                  std::vector<std::string>{"--help"}}) {
        const ProgramResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 255);
        EXPECT_NE(result.output.find("Usage: quillstead-cli"), std::string::npos);
    }
}

TEST_F(ConsoleRun, PrintsTheReportAndExitsWithMessagesPlusOne) {
    const ProgramResult result = Run({"/S:" + tree / "a", "/T:" + tree / "b", "/D:FDNZ", "/N"});
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find(tree / "b/changed.txt\r\n Contents Different\r\n\r\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(tree / "b/only.txt\r\n Target File Not Found\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(result.output.find("COMPARISON MESSAGES - 2 of 2\r\n\r\n"), std::string::npos);
    EXPECT_NE(result.output.find("Command-line used at program startup: /S:"), std::string::npos);
    EXPECT_EQ(result.output.rfind("End Of Quillstead Comparison Info - ", std::string::npos) !=
                  std::string::npos,
              true);
}

TEST_F(ConsoleRun, IdenticalTreesExitWithOne) {
    const ProgramResult result =
        Run({"/S:" + tree / "a/same.txt", "/T:" + tree / "b/same.txt", "/D:FDNZ", "/N"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("No Messages\r\n\r\n"), std::string::npos);
}

TEST_F(ConsoleRun, OneArgumentWithSpacesIsOnePath) {
    tree.Build(
        "my files/x.txt=1\n"
        "my copy/x.txt=2\n");
    const ProgramResult result =
        Run({"/S:" + tree / "my files", "/T:" + tree / "my copy", "/D:N", "/N"});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("/S:\"" + tree / "my files" + "\""), std::string::npos);
    EXPECT_NE(result.output.find(tree / "my copy/x.txt\r\n Contents Different"), std::string::npos);
}

TEST_F(ConsoleRun, ExitCodeIsCappedAt254) {
    for (int i = 0; i < 300; ++i) {
        tree.WriteFile("many/f" + std::to_string(i), "x");
    }
    tree.MakeDir("empty");
    const ProgramResult result =
        Run({"/S:" + tree / "many", "/T:" + tree / "empty", "/D:F", "/A:0", "/N"});
    EXPECT_EQ(result.exitCode, 254);
    EXPECT_NE(result.output.find("COMPARISON MESSAGES - 300 of 300"), std::string::npos);
}

TEST_F(ConsoleRun, TwoRunsAppendTwoReportsAndStoreTheRecentEntries) {
    const std::vector<std::string> arguments{"/S:" + tree / "a", "/T:" + tree / "b", "/F:*.txt",
                                             "/D:FDNZ",          "/W:run.log",       "/M:A"};
    EXPECT_EQ(Run(arguments).exitCode, 3);
    EXPECT_EQ(Run(arguments).exitCode, 3);

    const std::string log = ReadFile(work / "start/run.log");
    EXPECT_EQ(Count(log, "Start Of Quillstead Comparison Info - "), 2);
    EXPECT_EQ(log.rfind("\r\n\r\n*****", 0), 0u) << "an appended report begins with CRLF CRLF";
    EXPECT_EQ(Count(log, "Log File Mode:"), 2);

    const std::string ini = ReadFile(work / "start/quillstead.ini");
    EXPECT_NE(ini.find("S1=" + tree / "a/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("T1=" + tree / "b/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("F2=*.txt"), std::string::npos) << ini;
    EXPECT_NE(ini.find("WriteLogFile=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("AppendLog=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LogPath=run.log"), std::string::npos) << ini;
}

// A log that went nowhere (its folder is missing and a folder stands where the dump file
// goes) is said on standard error, which the program inherits from the test; a written
// log says nothing there.
TEST_F(ConsoleRun, ALogWrittenNowhereIsSaidOnStandardError) {
    const std::vector<std::string> pair{"/S:" + tree / "a", "/T:" + tree / "b", "/D:FDNZ"};
    std::vector<std::string> good = pair;
    good.push_back("/W:run.log");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(good).exitCode, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    work.MakeDir("start/qs_dump.txt");
    std::vector<std::string> lost = pair;
    lost.push_back("/W:missing/run.log");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(lost).exitCode, 3);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("The log could not be written: ", 0), 0u) << said;
}

// The walk holds one listing per level: a tree deeper than the inherited soft limit on
// open files is still walked to its end.
TEST_F(ConsoleRun, DeepTreeIsWalkedUnderALowOpenFileLimit) {
    std::string folder;
    for (int level = 0; level < 200; ++level) {
        folder += "d/";
    }
    tree.MakeDir("deep-a/" + folder);
    tree.MakeDir("deep-b/" + folder);
    tree.WriteFile("deep-a/" + folder + "last.txt", "x");

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max < 1024) {
        GTEST_SKIP() << "hard limit too low for the deep walk";
    }
    rlimit lowered = before;
    lowered.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const ProgramResult result =
        Run({"/S:" + tree / "deep-a", "/T:" + tree / "deep-b", "/D:FD", "/N"});
    ::setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("last.txt\r\n Target File Not Found\r\n"), std::string::npos)
        << result.output;
}

// Comparing must not change what the next comparison looks at: listing a folder leaves
// its last-access time as it was, so a second run of an identical pair finds nothing too.
TEST_F(ConsoleRun, ASecondRunOfAnIdenticalPairFindsNothingEither) {
    tree.Build("same-a/sub/f=x\nsame-b/sub/f=x\n");
    for (const char* path : {"same-a/sub/f", "same-b/sub/f", "same-a/sub", "same-b/sub"}) {
        tree.SetTimes(path, 1577934245, 1577934245);  // both times alike: a listing would move
    }
    const std::vector<std::string> arguments{"/S:" + tree / "same-a", "/T:" + tree / "same-b",
                                             "/D:FDNZBLMUTI", "/N"};
    EXPECT_EQ(Run(arguments).exitCode, 1);
    const ProgramResult second = Run(arguments);
    EXPECT_EQ(second.exitCode, 1) << second.output;
}

TEST_F(ConsoleRun, NoSaveLeavesNoIniFile) {
    Run({"/S:" + tree / "a", "/T:" + tree / "b", "/N"});
    EXPECT_FALSE(std::ifstream(work / "start/quillstead.ini").good());
}

}  // namespace
}  // namespace qs::test
