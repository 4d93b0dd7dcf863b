// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// End-to-end runs of quillstead-cli on small trees: the report on standard output, the exit
// code, the log file and the INI file it leaves in its start directory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/real_file_system.h"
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

// Without both paths a run would compare the start folder: the usage, exit 255, and
// nothing compared or saved.
TEST_F(ConsoleRun, WithoutSourceAndTargetSaysWhichIsMissingAndFailsTheStart) {
    const std::string a = "/S:" + tree / "a";
    const std::string b = "/T:" + tree / "b";
    const std::string neither = "no Source and no Target were given";
    const std::string noSource = "no Source was given";
    const std::string noTarget = "no Target was given";
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    const Case cases[] = {
        {{}, neither},
        {{""}, neither},
        {{" "}, neither},
        {{"/?"}, noTarget},
        {{"/D:N", "/W:run.log", "--settings"}, neither},
        {{a, "/D:N"}, noTarget},
        {{b, "/A:5"}, noSource},
        {{"/S:\"" + tree / "a", b}, noSource},
        {{a, "/T:"}, noTarget},
        {{a + " " + b}, noTarget},
        {{tree / "a", "/D:N"}, noTarget},
        {{tree / "a", tree / "b", tree / "b"}, neither},
        {{a, tree / "b", tree / "b"}, noTarget},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 255) << shown;
        EXPECT_EQ(result.output, "") << shown;
        EXPECT_EQ(result.errors.rfind("quillstead-cli: " + c.reason + " (", 0), 0u)
            << shown << result.errors;
        EXPECT_EQ(Count(result.errors, "\n"), 2) << result.errors;
        EXPECT_NE(result.errors.find(")\nTry 'quillstead-cli --help'.\n"), std::string::npos)
            << result.errors;
        EXPECT_FALSE(std::ifstream(work / "start/quillstead.ini").good()) << shown;
        EXPECT_FALSE(std::ifstream(work / "start/run.log").good()) << shown;
    }
}

// --help and --version answer on standard output with exit 0 before anything else is
// looked at: beside a wrong option, a missing Target or a full run's arguments alike.
TEST_F(ConsoleRun, HelpAndVersionAnswerFirstAndSucceed) {
    const std::string a = "/S:" + tree / "a";
    const std::string b = "/T:" + tree / "b";
    struct Case {
        std::vector<std::string> arguments;
        const char* begins;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: quillstead-cli"},
        {{"-h"}, "Usage: quillstead-cli"},
        {{a, b, "/W:run.log", "--settings", "--help"}, "Usage: quillstead-cli"},
        {{"--bogus", "--help"}, "Usage: quillstead-cli"},
        {{"--version"}, "quillstead-cli " QS_PROGRAM_VERSION "\n"},
        {{a, "--version", "--help"}, "quillstead-cli " QS_PROGRAM_VERSION "\n"},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << shown;
        EXPECT_EQ(result.output.rfind(c.begins, 0), 0u) << shown << result.output;
        EXPECT_EQ(result.errors, "") << shown;
        EXPECT_FALSE(std::ifstream(work / "start/quillstead.ini").good()) << shown;
        EXPECT_FALSE(std::ifstream(work / "start/run.log").good()) << shown;
    }
    // After "--" it is a name.
    const ProgramResult named = Run({a, "--", "--help"});
    EXPECT_NE(named.output.find("Start Of Quillstead Comparison Info"), std::string::npos);
}

// Option text inside a path is part of the path: it neither switches a check off, nor
// names another target, nor another log file.
TEST_F(ConsoleRun, OptionTextInsideAPathIsNoOption) {
    tree.Build("real/f.txt=two\ndecoy/f.txt=one\nvictim.txt=keep me\n");
    const std::string sources[] = {
        "p /D:D x",
        "q /T:" + tree.Path() + "/decoy z",
        "w /W:" + tree.Path() + "/victim.txt x",
    };
    for (const std::string& source : sources) {
        tree.WriteFile(source + "/f.txt", "one");
        CopyTimesAndModes(tree / "real/f.txt", tree / (source + "/f.txt"));
        const ProgramResult result =
            Run({"/S:" + tree / source, "/T:" + tree / "real", "/D:N", "/U:N", "/N"});
        EXPECT_EQ(result.exitCode, 2) << source << "\n" << result.output;
        EXPECT_NE(result.output.find(tree / "real/f.txt\n Contents Different"), std::string::npos)
            << source;
        EXPECT_EQ(ReadFile(tree / "victim.txt"), "keep me") << source;
    }
}

// A folder of many missing files, so that the report is longer than any output buffer.
class ConsoleRunWithALongReport : public ConsoleRun {
  protected:
    void SetUp() override {
        ConsoleRun::SetUp();
        for (int i = 0; i < 120; ++i) {
            tree.WriteFile("many/missing-file-with-a-long-name-" + std::to_string(i), "x");
        }
        tree.MakeDir("empty");
    }
    const std::vector<std::string> arguments{"/S:" + tree / "many", "/T:" + tree / "empty", "/D:F",
                                             "/A:0", "/U:N"};
};

// A reader that stops early (| head) or a full disk loses the report, not the run: the
// exit code is the run's, the session state is saved, and standard error says so once.
TEST_F(ConsoleRunWithALongReport, AFailedReportKeepsTheExitCodeAndTheSavedState) {
    struct Case {
        Output output;
        const char* said;
    };
    for (const Case& c : {Case{.output = Output::ClosedReader, .said = "was not delivered"},
                          Case{.output = Output::DevFull, .said = "No space left on device"}}) {
        std::remove((work / "start/quillstead.ini").c_str());
        std::vector<std::string> saving = arguments;
        saving.push_back("--settings");
        const ProgramResult result = RunProgram(kCli, saving, work / "start", c.output);
        EXPECT_EQ(result.exitCode, 121) << result.errors;
        EXPECT_EQ(Count(result.errors, c.said), 1) << result.errors;
        // The other line says that no settings file was there yet.
        EXPECT_EQ(Count(result.errors, "quillstead-cli: "), 2) << result.errors;
        const std::string ini = ReadFile(work / "start/quillstead.ini");
        EXPECT_NE(ini.find("S1=" + tree / "many/"), std::string::npos) << ini;
        EXPECT_NE(ini.find("UseSubDirs=0"), std::string::npos) << ini;
    }
}

TEST_F(ConsoleRunWithALongReport, ADeliveredReportSaysNothingOnStandardError) {
    const ProgramResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 121);
    EXPECT_EQ(result.errors, "");
    EXPECT_NE(result.output.find("COMPARISON MESSAGES - 120 of 120"), std::string::npos);
}

TEST_F(ConsoleRun, PrintsTheReportAndExitsWithMessagesPlusOne) {
    const ProgramResult result = Run({"/S:" + tree / "a", "/T:" + tree / "b", "/D:FDNZ", "/N"});
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find(tree / "b/changed.txt\n Contents Different\n\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(tree / "b/only.txt\n Target File Not Found\n\n"),
              std::string::npos);
    EXPECT_NE(result.output.find("COMPARISON MESSAGES - 2 of 2\n\n"), std::string::npos);
    EXPECT_NE(result.output.find("Command-line used at program startup: /S:"), std::string::npos);
    EXPECT_EQ(result.output.rfind("End Of Quillstead Comparison Info - ", std::string::npos) !=
                  std::string::npos,
              true);
}

// As a file manager passes two folders, and as other comparison programs are called.
TEST_F(ConsoleRun, PlainArgumentsAreTheSourceAndTheTarget) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {tree / "a", tree / "b", "/D:FDNZ", "/N"},
             {"/D:FDNZ", "/T:" + tree / "b", "/N", tree / "a"},
         }) {
        const ProgramResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 3) << result.output;
        EXPECT_NE(result.output.find(tree / "b/only.txt\n Target File Not Found\n"),
                  std::string::npos)
            << result.output;
    }
}

TEST_F(ConsoleRun, IdenticalTreesExitWithOne) {
    const ProgramResult result =
        Run({"/S:" + tree / "a/same.txt", "/T:" + tree / "b/same.txt", "/D:FDNZ", "/N"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("No Messages\n\n"), std::string::npos);
}

// The run's count of bytes compared goes on past 4 GiB (two sparse files that cost no
// disk): a total that wrapped would say that almost nothing was read.
TEST_F(ConsoleRun, TheBytesComparedGoOnPastFourGib) {
    for (const std::string side : {"big/a", "big/b"}) {
        work.WriteFile(side + "/three", "");
        work.WriteFile(side + "/one", "");
        std::filesystem::resize_file(work / (side + "/three"), 3ULL << 30);
        std::filesystem::resize_file(work / (side + "/one"), (1ULL << 30) + 4096);
    }
    const ProgramResult result =
        Run({"/S:" + work / "big/a", "/T:" + work / "big/b", "/D:N", "/N"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Total Bytes Compared:                                       "
                                 "4,294,971,392\n"),
              std::string::npos)
        << result.output;
}

TEST_F(ConsoleRun, OneArgumentWithSpacesIsOnePath) {
    tree.Build(
        "my files/x.txt=1\n"
        "my copy/x.txt=2\n");
    const ProgramResult result =
        Run({"/S:" + tree / "my files", "/T:" + tree / "my copy", "/D:N", "/N"});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("/S:\"" + tree / "my files" + "\""), std::string::npos);
    EXPECT_NE(result.output.find(tree / "my copy/x.txt\n Contents Different"), std::string::npos);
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
                                             "/D:FDNZ",          "/W:run.log",       "/M:A",
                                             "--settings"};
    const ProgramResult first = Run(arguments);
    EXPECT_EQ(first.exitCode, 3);
    EXPECT_EQ(first.errors,
              "quillstead-cli: no settings file quillstead.ini was found; the "
              "defaults are used\n");
    const ProgramResult second = Run(arguments);
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(second.errors,
              "quillstead-cli: settings read from " + work / "start/quillstead.ini\n");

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
    const ProgramResult written = Run(good);
    EXPECT_EQ(written.exitCode, 3);
    EXPECT_EQ(written.errors, "");

    work.MakeDir("start/qs_dump.txt");
    std::vector<std::string> lost = pair;
    lost.push_back("/W:missing/run.log");
    const ProgramResult failed = Run(lost);
    EXPECT_EQ(failed.exitCode, 3);
    const std::string& said = failed.errors;
    EXPECT_EQ(said.rfind("The log could not be written: ", 0), 0u) << said;
}

// Settings that cannot be saved are said on standard error, since the console asks
// nothing; the run's result is the same.
TEST_F(ConsoleRun, SettingsThatCannotBeSavedAreSaidOnStandardError) {
    work.MakeDir("start/quillstead.ini");
    const ProgramResult run =
        Run({"/S:" + tree / "a", "/T:" + tree / "b", "/D:FDNZ", "--settings"});
    EXPECT_EQ(run.exitCode, 3);
    const std::string headline =
        "quillstead-cli: Unable To Write Setup File. " + work / "start/quillstead.ini" + ": ";
    EXPECT_NE(run.errors.find(headline + "Access is denied. Program Settings Were Not Saved\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(headline + "Access is denied. MRU Lists Were Not Saved\n"),
              std::string::npos)
        << run.errors;
}

// A settings file in the start folder that others may write is not the user's: its log
// path, naming a file of the user's, gets no report appended, the run says why on standard
// error, and the file is left as it is.
TEST_F(ConsoleRun, APlantedSettingsFileIsNotFollowed) {
    work.WriteFile("victim.txt", "mine\n");
    const std::string planted =
        "[Config]\nWriteLogFile=1\nAppendLog=1\nLogPath=" + work / "victim.txt" + "\n";
    work.WriteFile("start/quillstead.ini", planted);
    work.Chmod("start/quillstead.ini", 0666);
    const ProgramResult run =
        Run({"/S:" + tree / "a", "/T:" + tree / "b", "/D:FDNZ", "--settings"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(ReadFile(work / "victim.txt"), "mine\n");
    EXPECT_EQ(ReadFile(work / "start/quillstead.ini"), planted);
    EXPECT_EQ(
        Count(run.errors, "quillstead-cli: The settings file " + work / "start/quillstead.ini" +
                              " was not read, because other users may write to it. The "
                              "default settings are used.\n"),
        1)
        << run.errors;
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
    EXPECT_NE(result.output.find("last.txt\n Target File Not Found\n"), std::string::npos)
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

// Nothing that a terminal would act on: no C0 control but the line ends (CRLF in a report,
// LF on standard error), no DEL, no C1 control.
bool OnlyPlainLines(const std::string& text, bool crlf = true) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool lineEnd =
            crlf ? (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ||
                       (text[at] == '\n' && at > 0 && text[at - 1] == '\r')
                 : text[at] == '\n';
        if (((byte < 0x20 || byte == 0x7F) && !lineEnd) ||
            (byte == 0xC2 && at + 1 < text.size() &&
             static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
             static_cast<unsigned char>(text[at + 1]) <= 0x9F)) {
            return false;
        }
    }
    return true;
}

// A name with a line end, terminal sequences or a C1 control neither splits a line of the
// report and the log nor reaches the terminal: each such byte is written as \xHH, and a
// name that is not UTF-8 keeps its bytes.
TEST_F(ConsoleRun, ControlCharactersOfNamesAreWrittenEscaped) {
    const std::string names[] = {"new\nline\x1b[2J.txt",
                                 "csi\xc2\x9b"
                                 "31m.txt",
                                 "latin\xe9.txt"};
    // The source folder's name reaches the command line and the summary.
    const std::string source = "names\x1b[0m\n-a";
    for (const std::string& name : names) {
        tree.WriteFile(source + "/" + name, "x");
    }
    tree.MakeDir("names-b");
    const ProgramResult result = Run({"/S:" + tree / source, "/T:" + tree / "names-b", "/D:F",
                                      "/W:run.log", "/M:R", "/N", "--crlf"});
    EXPECT_EQ(result.exitCode, 4) << result.output;
    const std::string log = ReadFile(work / "start/run.log");
    for (const std::string* text : {&result.output, &log}) {
        EXPECT_TRUE(OnlyPlainLines(*text)) << *text;
        EXPECT_NE(text->find("/names\\x1b[0m\\x0a-a\r\n"), std::string::npos) << *text;
        for (const char* shown : {"/names-b/new\\x0aline\\x1b[2J.txt\r\n Target File Not Found\r\n",
                                  "/names-b/csi\\xc2\\x9b31m.txt\r\n Target File Not Found\r\n",
                                  "/names-b/latin\xe9.txt\r\n Target File Not Found\r\n"}) {
            EXPECT_NE(text->find(shown), std::string::npos) << shown;
        }
    }
}

// The lines on standard error quote names and arguments in the same visible form.
TEST_F(ConsoleRun, StandardErrorShowsNamesEscaped) {
    struct Case {
        std::vector<std::string> arguments;
        int lines;  // a refused option is followed by where help is
    };
    const Case cases[] = {
        {{"/S:" + tree / "gone\x1b]0;owned\x07", "/T:" + tree / "b", "/N"}, 1},
        {{"--\x1b[2Jquiet", "/S:" + tree / "a", "/T:" + tree / "b", "/N"}, 2},
    };
    for (const Case& c : cases) {
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.errors.rfind("quillstead-cli: ", 0), 0u) << result.errors;
        EXPECT_EQ(Count(result.errors, "\n"), c.lines) << result.errors;
        EXPECT_TRUE(OnlyPlainLines(result.errors, false)) << result.errors;
        EXPECT_NE(result.errors.find("\\x1b"), std::string::npos) << result.errors;
    }
}

// Two runs logging to one file: the second waits while the first holds the log, and a
// report that still went to the dump file is said on standard error, with both names.
TEST_F(ConsoleRun, ALogHeldByAnotherRunIsWaitedForOrTheDumpFileIsNamed) {
    const std::vector<std::string> arguments{
        "/S:" + tree / "a", "/T:" + tree / "b", "/D:FDNZ", "/W:run.log", "/M:A", "/N"};
    work.WriteFile("start/run.log", "the other run's report");
    RealFileSystem fs;
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo);
        std::unique_ptr<OutputFile> other;
        ASSERT_EQ(fs.OpenForWriting(work / "start/run.log", WriteMode::OpenAlways, other),
                  ERROR_SUCCESS);
        std::thread release([&] {
            if (letGo) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                other.reset();
            }
        });
        const ProgramResult result = Run(arguments);
        release.join();
        other.reset();
        EXPECT_EQ(result.exitCode, 3);
        const std::string log = ReadFile(work / "start/run.log");
        const std::string dump = ReadFile(work / "start/qs_dump.txt");
        if (letGo) {
            EXPECT_EQ(result.errors, "");
            EXPECT_EQ(Count(log, "Start Of Quillstead Comparison Info - "), 1) << log;
            EXPECT_EQ(dump, "");
        } else {
            EXPECT_EQ(result.errors,
                      "quillstead-cli: the log could not be opened: run.log; the "
                      "report was appended to the dump file: " +
                          work / "start/qs_dump.txt\n");
            EXPECT_EQ(Count(log, "Start Of Quillstead Comparison Info - "), 1) << log;
            EXPECT_EQ(Count(dump, "Start Of Quillstead Comparison Info - "), 1) << dump;
        }
    }
}

TEST_F(ConsoleRun, NoSaveLeavesNoIniFile) {
    Run({"/S:" + tree / "a", "/T:" + tree / "b", "/N", "--settings"});
    EXPECT_FALSE(std::ifstream(work / "start/quillstead.ini").good());
}

}  // namespace
}  // namespace qs::test
