// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What a console run is made of when nothing else is asked: the defaults and its own
// command line, never a settings file it was not given; and what it says on standard
// error about results that surprise people (the message limit, times that copies here
// never keep).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "machine_output_lines.h"
#include "run_program.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

using nlohmann::json;

const std::string kCli = QS_CLI_PATH;

const std::string kCreationNotice =
    "quillstead-cli: copies on this system never keep a file's creation time; /D: without E "
    "and C leaves it out\n";
const std::string kAccessNotice =
    "quillstead-cli: reading a file to copy it may set its access time; /D: without L and T "
    "leaves it out\n";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool KeepsBirthTimes(const std::string& path) {
    struct statx data {};
    return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &data) == 0 &&
           (data.stx_mask & STATX_BTIME) != 0;
}

bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

class ConsoleDefaults : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.Build(
            "a/same.txt=same\n"
            "a/sub/deep.txt=deep\n"
            "a/only.txt=only here\n"
            "b/same.txt=same\n"
            "b/sub/\n");
        CopyTimesAndModes(tree / "a/same.txt", tree / "b/same.txt");
        work.MakeDir("start");
    }
    ProgramResult Run(const std::vector<std::string>& arguments) {
        return RunProgram(kCli, arguments, work / "start");
    }

    TempDir tree;
    TempDir work;
};

// A run leaves nothing behind that changes the next one: each of two runs in one folder
// gives the result of its own command line, and a settings file that is there is read
// only when asked for.
TEST_F(ConsoleDefaults, EachRunInAFolderGivesItsOwnResult) {
    const std::string a = "/S:" + tree / "a";
    const std::string b = "/T:" + tree / "b";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;       // 0: any (the times of files made here differ by chance)
        const char* shown;  // a line of the report that follows from this run's options
    };
    const Case cases[] = {
        {{a, b, "/D:F", "/U:N", "/A:1", "/W:run.log", "/M:A"}, 2, "Include Subdirectories:"},
        // The first run's /U:N, /A:1 and log are not carried over.
        {{a, b, "/D:F"}, 3, "Message Limit:                                              100"},
        {{a, b, "/D:F", "/U:N"},
         2,
         "Include Subdirectories:                                     No"},
        {{a, b}, 0, "Report 'File Creation Time Different':                      Yes"},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        const ProgramResult result = Run(c.arguments);
        if (c.exitCode != 0) {
            EXPECT_EQ(result.exitCode, c.exitCode) << shown << result.output;
        }
        EXPECT_NE(result.output.find(c.shown), std::string::npos) << shown << result.output;
        EXPECT_FALSE(Exists(work / "start/quillstead.ini")) << shown;
    }
    EXPECT_EQ(ReadFile(work / "start/run.log").find("Start Of Quillstead Comparison Info"),
              ReadFile(work / "start/run.log").rfind("Start Of Quillstead Comparison Info"))
        << "only the run that asked for the log wrote one";

    // A settings file in the folder changes nothing unless asked for.
    const std::string planted = "[Config]\nUseSubDirs=0\nWriteLogFile=1\nLogPath=planted.log\n";
    work.WriteFile("start/quillstead.ini", planted);
    const ProgramResult unasked = Run({a, b, "/D:F"});
    EXPECT_EQ(unasked.exitCode, 3) << unasked.output;
    EXPECT_EQ(unasked.errors, "");
    EXPECT_FALSE(Exists(work / "start/planted.log"));
    EXPECT_EQ(ReadFile(work / "start/quillstead.ini"), planted);

    const ProgramResult asked = Run({a, b, "/D:F", "--settings"});
    EXPECT_EQ(asked.exitCode, 2) << asked.output;
    EXPECT_EQ(asked.errors,
              "quillstead-cli: settings read from " + work / "start/quillstead.ini\n");
    EXPECT_TRUE(Exists(work / "start/planted.log"));
}

// --settings=FILE reads and saves that file in place of the usual one, which is left
// alone; /N keeps its meaning beside it.
TEST_F(ConsoleDefaults, AGivenSettingsFileStandsForTheUsualOne) {
    const std::string a = "/S:" + tree / "a";
    const std::string b = "/T:" + tree / "b";
    work.WriteFile("mine.ini", "[Config]\nUseSubDirs=0\n");
    work.WriteFile("start/quillstead.ini", "[Config]\nUseSubDirs=1\n");
    struct Case {
        std::string option;
        std::string file;  // the file it names
    };
    const Case cases[] = {
        {"--settings=" + work / "mine.ini", work / "mine.ini"},
        {"--settings=../mine.ini", work / "mine.ini"},
    };
    for (const Case& c : cases) {
        const std::string before = ReadFile(work / "mine.ini");
        const ProgramResult kept = Run({a, b, "/D:F", "/N", c.option});
        // The file's UseSubDirs=0: the file below sub/ is not compared.
        EXPECT_EQ(kept.exitCode, 2) << c.option << kept.output;
        EXPECT_EQ(kept.errors, "quillstead-cli: settings read from " + c.file + "\n");
        EXPECT_EQ(ReadFile(work / "mine.ini"), before) << "/N saves nothing";

        const ProgramResult saved = Run({a, b, "/D:F", c.option});
        EXPECT_EQ(saved.exitCode, 2) << c.option << saved.output;
        const std::string written = ReadFile(work / "mine.ini");
        EXPECT_NE(written.find("S1=" + tree / "a/"), std::string::npos) << written;
        EXPECT_NE(written.find("UseSubDirs=0"), std::string::npos) << written;
        EXPECT_EQ(ReadFile(work / "start/quillstead.ini"), "[Config]\nUseSubDirs=1\n");
    }

    // A given file that others may write is neither read nor written, and its saves do
    // not go to the usual file either.
    work.Chmod("mine.ini", 0666);
    const std::string open = ReadFile(work / "mine.ini");
    const std::string usual = ReadFile(work / "start/quillstead.ini");
    const ProgramResult refused = Run({a, b, "/D:F", "--settings=" + work / "mine.ini"});
    EXPECT_EQ(refused.exitCode, 3) << "the defaults include subfolders";
    EXPECT_NE(refused.errors.find("The settings file " + work / "mine.ini" + " was not read"),
              std::string::npos)
        << refused.errors;
    EXPECT_EQ(ReadFile(work / "mine.ini"), open);
    EXPECT_EQ(ReadFile(work / "start/quillstead.ini"), usual);

    // A file that is not there yet: the defaults, said, and the file made.
    const ProgramResult fresh = Run({a, b, "/D:F", "--settings=new.ini"});
    EXPECT_EQ(fresh.exitCode, 3);
    EXPECT_EQ(fresh.errors,
              "quillstead-cli: no settings file new.ini was found; the defaults are used\n");
    EXPECT_NE(ReadFile(work / "start/new.ini").find("S1=" + tree / "a/"), std::string::npos);
}

// A copy made with cp -a keeps everything but the creation time (and perhaps the access
// time): checked for what it keeps, it gives no message; with every check, standard
// error says why the entries were reported, and says nothing of it when something else
// differs.
TEST_F(ConsoleDefaults, ACopyOfCpIsVerifiedWithTheChecksThatFit) {
    tree.Build("data/one.txt=1\ndata/sub/two.txt=22\ndata/sub/deeper/three.txt=333\n");
    const ProgramResult copied =
        RunProgram("/bin/cp", {"-a", tree / "data", tree / "copy"}, tree.Path());
    ASSERT_EQ(copied.exitCode, 0) << copied.errors;
    const std::string source = tree / "data";
    const std::string target = tree / "copy";

    const ProgramResult fitting = Run({source, target, "/D:FDNZBMUI"});
    EXPECT_EQ(fitting.exitCode, 1) << fitting.output;
    EXPECT_NE(fitting.output.find("COMPARISON MESSAGES - 0 of 0"), std::string::npos);
    EXPECT_EQ(fitting.errors, "");

    const ProgramResult all = Run({source, target, "--format=json"});
    const std::vector<json> lines = JsonLines(all.output);
    ASSERT_GE(lines.size(), 2u) << all.output;
    bool creation = false;
    bool access = false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        for (const json& event : lines[i]["events"]) {
            creation = creation || event == "CREATION_TIME";
            access = access || event == "ACCESS_TIME";
            EXPECT_TRUE(event == "CREATION_TIME" || event == "ACCESS_TIME") << lines[i];
        }
    }
    EXPECT_EQ(all.exitCode, static_cast<int>(lines.size()) - 1);
    // Where the file system keeps birth times, the copy's are later than its source's.
    EXPECT_EQ(creation, KeepsBirthTimes(target + "/one.txt")) << all.output;
    EXPECT_EQ(all.errors,
              std::string(creation ? kCreationNotice : "") + (access ? kAccessNotice : ""));

    tree.WriteFile("copy/one.txt", "9");
    const ProgramResult changed = Run({source, target, "/D:NE"});
    EXPECT_EQ(changed.errors.find("creation time"), std::string::npos) << changed.errors;
}

// The default limit of 100 messages ends a large run early: standard error says so and how
// to lift it, CSV ends with a row that says so, and neither happens without the limit or
// under it.
TEST_F(ConsoleDefaults, AnEarlyEndAtTheMessageLimitIsSaidAndMarked) {
    for (int i = 0; i < 120; ++i) {
        tree.WriteFile("many/f" + std::to_string(i), "x");
    }
    tree.MakeDir("empty");
    const std::string many = tree / "many";
    const std::string empty = tree / "empty";
    const std::string said =
        "quillstead-cli: the message limit of 100 ended the run early; /A:0 switches it off\n";
    struct Case {
        std::vector<std::string> options;
        std::size_t messages;
        bool limited;
    };
    const Case cases[] = {
        {{}, 100, true},
        {{"/A:0"}, 120, false},
        {{"/A:121"}, 120, false},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.options);
        std::vector<std::string> arguments{many, empty, "/D:F"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramResult report = Run(arguments);
        EXPECT_EQ(report.errors, c.limited ? said : "") << shown;

        arguments.push_back("--format=csv");
        const ProgramResult csv = Run(arguments);
        EXPECT_EQ(csv.errors, c.limited ? said : "") << shown;
        const auto rows = CsvRows(csv.output);
        ASSERT_EQ(rows.size(), 1 + c.messages + (c.limited ? 1 : 0)) << shown;
        const std::vector<std::string>& last = rows.back();
        ASSERT_EQ(last.size(), rows.front().size()) << shown;
        const bool marked = last[4] == "limitReached" && last[5] == "run";
        EXPECT_EQ(marked, c.limited) << shown;
        if (c.limited) {
            EXPECT_EQ(last[2], "the message limit of 100 ended the run early");
            EXPECT_EQ(last[0], "");
        }
    }
}

// The report on standard output ends its lines with LF; --crlf gives the bytes of the log.
TEST_F(ConsoleDefaults, TheReportEndsItsLinesWithLfUnlessAskedForCrlf) {
    const std::vector<std::string> pair{tree / "a", tree / "b", "/D:FN", "/W:run.log", "/M:R"};
    const ProgramResult lf = Run(pair);
    EXPECT_EQ(lf.exitCode, 3);
    EXPECT_EQ(lf.output.find('\r'), std::string::npos);
    const std::string log = ReadFile(work / "start/run.log");
    EXPECT_NE(log.find("\r\n"), std::string::npos);

    std::vector<std::string> crlf = pair;
    crlf.push_back("--crlf");
    const ProgramResult asked = Run(crlf);
    const std::string crlfLogBytes = ReadFile(work / "start/run.log");
    std::string lfLog;
    for (char c : crlfLogBytes) {
        if (c != '\r') {
            lfLog += c;
        }
    }
    // The report and the log differ only in their time stamps, and the two runs also in
    // their command lines and durations: the lines between those are compared.
    const auto between = [](const std::string& text, const char* last) {
        const std::size_t first = text.find("Source Directory:");
        return text.substr(first, text.find(last) - first);
    };
    EXPECT_EQ(between(asked.output, "End Of"), between(crlfLogBytes, "End Of"));
    EXPECT_EQ(between(lf.output, "Comparison Duration"), between(lfLog, "Comparison Duration"));
    EXPECT_NE(between(lf.output, "Comparison Duration").find('\n'), std::string::npos);
}

// One version in --version and the JSON run object, with the layout's schema number.
TEST_F(ConsoleDefaults, TheVersionIsTheProjectsInEveryPlace) {
    const ProgramResult version = Run({"--version"});
    EXPECT_EQ(version.output, "quillstead-cli " QS_PROGRAM_VERSION "\n");
    const ProgramResult run = Run({tree / "a", tree / "b", "--format=json"});
    const std::vector<json> lines = JsonLines(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["version"], QS_PROGRAM_VERSION);
    EXPECT_EQ(lines.front()["schema"], 1);
}

}  // namespace
}  // namespace qs::test
