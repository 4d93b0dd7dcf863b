// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// End-to-end runs of quillstead-cli with its long options: the machine-readable outputs,
// the answer to entry errors, the exit status for scripts, the progress line, and the
// refusal of options it does not know.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "machine_output_lines.h"
#include "platform/visible_name.h"
#include "results/message_fields.h"
#include "run_program.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

using nlohmann::json;

// The path is fixed when the tests are compiled: the build must define QS_CLI_PATH as a string
// literal.
const std::string kCli = QS_CLI_PATH;

// GoogleTest builds a new fixture for each test, so a test may add, change or close files in its
// trees without disturbing the others. The program runs in a second directory, so an INI file or a
// log it leaves there is not an entry of the trees being compared.
class ConsoleSwitches : public ::testing::Test {
  protected:
    void SetUp() override {
        // This gives three differences: changed.txt differs in content, while only.txt and the
        // folder gone exist only in a. Counts throughout the tests build on these three, so an
        // entry added here shifts them. "before" and "BEFORE" are both six bytes long, so the size
        // does not give the change away.
        tree.Build(
            "a/same.txt=same\n"
            "a/changed.txt=before\n"
            "a/only.txt=only here\n"
            "a/gone/\n"
            "b/same.txt=same\n"
            "b/changed.txt=BEFORE\n");
        CopyTimesAndModes(tree / "a/same.txt", tree / "b/same.txt");
        CopyTimesAndModes(tree / "a/changed.txt", tree / "b/changed.txt");
        // The working directory of the runs is made here because its mode is opened below, which
        // lets a run under another user write there.
        work.MakeDir("start");
        // A run without privileges must reach everything but what a test closes.
        ::chmod(tree.Path().c_str(), 0755);
        ::chmod((work / "start").c_str(), 0777);
        ::chmod(work.Path().c_str(), 0755);
    }
    // The extra options go after the common ones. In "/S:" + tree / "a" the slash binds tighter
    // than the plus, so the full path is built first and the prefix is put before it.
    std::vector<std::string> Pair(std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments{"/S:" + tree / "a", "/T:" + tree / "b", "/D:FDNZ", "/N"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    ProgramResult Run(const std::vector<std::string>& arguments, Output output = Output::Captured) {
        return RunProgram(kCli, arguments, work / "start", output);
    }
    // As a user who owns nothing of the trees, so that a closed file cannot be read even
    // when the tests run as root.
    ProgramResult RunUnprivileged(const std::vector<std::string>& arguments) {
        // Root reads files whatever their mode bits say, so only root has to step down. Any other
        // user is already stopped by mode 0, even on files of their own, and runs the program
        // directly.
        if (::geteuid() != 0) {
            return Run(arguments);
        }
        // The options of setpriv come first, then the program, then the program's own arguments.
        // Clearing the supplementary groups matters because a group kept from root could still
        // grant access. setpriv replaces itself with the program, so the exit code seen is the
        // program's.
        std::vector<std::string> wrapped{"--reuid=65534", "--regid=65534", "--clear-groups", kCli};
        wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
        return RunProgram("/usr/bin/setpriv", wrapped, work / "start");
    }

    TempDir tree;
    TempDir work;
};

// Refused before anything is compared or written: nothing on standard output, the reason
// and where help is on standard error, exit 255, and neither an INI file nor a log.
TEST_F(ConsoleSwitches, AWrongLongOptionEndsWithAReasonAndWhereHelpIs) {
    // The reason is searched for as a part of standard error, so it may be shorter than the full
    // message, as it is for --Format=json.
    struct Case {
        const char* option;
        const char* reason;
    };
    // The rows cover misspelling, letter case, missing values, values outside a range and values
    // given to plain switches. An empty value counts as missing for --format=, but --target-only=
    // is refused for having a value at all. In the numbers a leading space, a sign or a trailing
    // letter is refused too.
    const Case cases[] = {
        {"--formt=json", "unknown option '--formt=json'"},
        {"--format=xml", "'--format' cannot take 'xml'"},
        {"--format", "'--format' needs a value"},
        {"--format=", "'--format' needs a value"},
        {"--progress=yes", "'--progress' takes no value"},
        {"--on-error=retry", "'--on-error' cannot take 'retry'"},
        {"--exit-status=count", "'--exit-status' cannot take 'count'"},
        {"--Format=json", "unknown option"},
        {"--time-window=x", "'--time-window' cannot take 'x'"},
        {"--time-window=86401", "'--time-window' cannot take '86401'"},
        {"--time-window=-1", "'--time-window' cannot take '-1'"},
        {"--time-window= 5", "'--time-window' cannot take ' 5'"},
        {"--time-window=99999999999", "'--time-window' cannot take '99999999999'"},
        {"--time-window", "'--time-window' needs a value"},
        {"--exclude=", "'--exclude' needs a value"},
        {"--exclude=build/out.o",
         "'--exclude' cannot take 'build/out.o' (a wildcard pattern for "
         "names, without '/')"},
        {"--dot-names=1", "'--dot-names' takes no value"},
        {"--from-disk=yes", "'--from-disk' takes no value"},
        {"--target-only=", "'--target-only' takes no value"},
        {"--dst-shift=0", "'--dst-shift' takes no value"},
        {"--dotnames", "unknown option '--dotnames'"},
        {"--workers=65", "'--workers' cannot take '65'"},
        {"--workers=-1", "'--workers' cannot take '-1'"},
        {"--workers=+2", "'--workers' cannot take '+2'"},
        {"--workers=2x", "'--workers' cannot take '2x'"},
        {"--workers", "'--workers' needs a value"},
        {"--settings=", "'--settings' needs a value"},
        {"--crlf=1", "'--crlf' takes no value"},
    };
    for (const Case& c : cases) {
        // A valid --format=json stands before the wrong option and a log is asked for, so the
        // checks below show that neither takes effect before the refusal.
        const ProgramResult result =
            Run({"/S:" + tree / "a", "/T:" + tree / "b", "/W:run.log", "--format=json", c.option});
        EXPECT_EQ(result.exitCode, 255) << c.option;
        EXPECT_EQ(result.output, "") << c.option;
        EXPECT_NE(result.errors.find(c.reason), std::string::npos) << result.errors;
        const std::string tryHelp = "Try 'quillstead-cli --help'.\n";
        // This holds only if the reason takes exactly one line. The help line is 29 bytes long, so
        // with a reason line of 50 bytes, newline included, the first newline is at 49 and both
        // sides give 50.
        EXPECT_EQ(result.errors.find('\n') + 1, result.errors.size() - tryHelp.size())
            << result.errors;
        EXPECT_TRUE(result.errors.ends_with(tryHelp)) << result.errors;
        // Both names are looked up in the directory the program ran in, which is where the
        // relative run.log would land.
        EXPECT_FALSE(std::ifstream(work / "start/quillstead.ini").good()) << c.option;
        EXPECT_FALSE(std::ifstream(work / "start/run.log").good()) << c.option;
    }
}

// Long options come out of the arguments before the program's own parser sees them: the
// /-options keep their rules, and "--" passes what follows to that parser.
TEST_F(ConsoleSwitches, LongOptionsStandAnywhereAndLeaveTheSlashOptionsAlone) {
    // One long option stands before all slash options and one between them, so taking them out
    // must leave the order of the rest intact.
    const ProgramResult before = Run(
        {"--format=report", "/S:" + tree / "a", "--progress", "/T:" + tree / "b", "/D:FDNZ", "/N"});
    // Without --exit-status the exit code is the number of messages plus one: three differences
    // give 4.
    EXPECT_EQ(before.exitCode, 4) << before.output;
    EXPECT_NE(before.output.find("COMPARISON MESSAGES - 3 of 3"), std::string::npos);
    // The report still lists the long option, although the slash parser does not get to see it.
    EXPECT_NE(before.output.find("Command-line used at program startup: --format=report /S:"),
              std::string::npos)
        << "the report names every argument";
    EXPECT_EQ(before.errors, "");
}

// The same trees are run twice, once as a report and once as JSON. The report serves as the
// reference for the exit code and for the order of the messages, and the file system for the size,
// mode and time.
TEST_F(ConsoleSwitches, JsonLinesDescribeTheRunEveryMessageAndTheSummary) {
    // The name holds a byte that is not valid UTF-8, a control character, a quote and a backslash,
    // each of which needs its own treatment in JSON. The escape \x01 ends where it should because
    // the n after it is no hexadecimal digit.
    const std::string odd = "b/odd\xff\x01name\"\\";
    tree.WriteFile("a/odd\xff\x01name\"\\", "1");
    tree.WriteFile(odd, "2");
    CopyTimesAndModes(tree / "a/odd\xff\x01name\"\\", tree / odd);
    const ProgramResult report = Run(Pair());
    const ProgramResult result = Run(Pair({"--format=json"}));
    ASSERT_EQ(result.exitCode, report.exitCode);
    const std::vector<json> lines = JsonLines(result.output);
    // One run line, four messages (the three of the fixture and the odd name) and one summary.
    ASSERT_EQ(lines.size(), 6u) << result.output;

    const json& run = lines.front();
    EXPECT_EQ(run["type"], "run");
    EXPECT_EQ(run["source"], tree / "a");
    EXPECT_EQ(run["checks"]["CheckFilesDifferent"], true);
    EXPECT_EQ(run["checks"]["CheckFileModTime"], false);
    // Only the long options are listed here, as name and value; the slash options of the same run
    // do not appear.
    EXPECT_EQ(run["options"], json::parse(R"([{"name":"format","value":"json"}])"));

    // In the order of the report.
    std::size_t reportAt = 0;
    // The first and the last line are the run and the summary, so with six lines i goes from 1 to
    // 4.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const json& message = lines[i];
        ASSERT_EQ(message["type"], "message");
        // For the odd name the path field holds a replacement character, so the real bytes are
        // taken from the test's own name. This works because only one file here has such a name.
        const std::string path =
            message.contains("pathBase64") ? tree / odd : message["path"].get<std::string>();
        // The report shows a name's control characters escaped; JSON keeps its bytes.
        const std::size_t at =
            report.output.find(VisibleName(path, VisibleFor::Text) + "\n", reportAt);
        ASSERT_NE(at, std::string::npos) << path;
        reportAt = at;
    }

    struct stat changed {};
    ASSERT_EQ(::lstat((tree / "b/changed.txt").c_str(), &changed), 0);
    for (const json& message : lines) {
        // value() gives the empty string for a line without a path, so the loop can go over all
        // lines without picking out the messages first.
        if (message.value("path", "") == tree / "b/changed.txt") {
            EXPECT_EQ(message["events"], json::parse(R"(["CONTENTS"])"));
            EXPECT_EQ(message["kind"], "file");
            EXPECT_EQ(message["error"], nullptr);
            // The newline in the tree description ends the entry and is not part of the file,
            // which leaves the six bytes of BEFORE.
            EXPECT_EQ(message["target"]["size"], 6);
            // The mask drops the file type from st_mode and keeps the permission, set-id and
            // sticky bits.
            EXPECT_EQ(message["target"]["mode"], changed.st_mode & 07777);
            const int64_t ns = changed.st_mtim.tv_sec * 1000000000LL + changed.st_mtim.tv_nsec;
            // Times are given in steps of 100 nanoseconds, so the expected value is cut down to
            // one: 123456789 becomes 123456700.
            EXPECT_EQ(message["target"]["modificationTimeNs"], ns / 100 * 100);
        } else if (message.value("path", "") == tree / "b/gone/") {
            EXPECT_EQ(message["kind"], "folder");
            EXPECT_EQ(message["events"], json::parse(R"(["DIR_NOT_FOUND"])"));
            EXPECT_EQ(message["target"], nullptr);
        } else if (message.contains("pathBase64")) {
            // Base64 carries the exact bytes of the path. In the readable path the byte FF becomes
            // U+FFFD, which is EF BF BD in UTF-8, while the control character stays.
            EXPECT_EQ(message["pathBase64"], Base64(tree / odd));
            EXPECT_EQ(message["path"], tree / "b/odd\xEF\xBF\xBD\x01name\"\\");
        }
    }

    const json& summary = lines.back();
    EXPECT_EQ(summary["type"], "summary");
    EXPECT_EQ(summary["messagesWritten"], 4);
    // These are changed.txt and the odd name. The four source files counted below are those two,
    // same.txt and only.txt.
    EXPECT_EQ(summary["contentsDifferent"], 2);
    EXPECT_EQ(summary["targetFilesNotFound"], 1);
    EXPECT_EQ(summary["targetDirsNotFound"], 1);
    EXPECT_EQ(summary["sourceFilesFound"], 4);
    EXPECT_EQ(summary["endedEarly"], false);
}

// A name with a comma, spaces and quotes breaks a row apart unless it is quoted and its quotes are
// doubled. Comparing the width of each row with the header catches a split, and the search for the
// name catches a wrong unescaping.
TEST_F(ConsoleSwitches, CsvHoldsTheSameFieldsAsQuotedColumns) {
    tree.WriteFile("a/with, comma \"and\" quote", "x");
    const ProgramResult result = Run(Pair({"--format=csv"}));
    // Four messages plus one. The rows below are the header and those four; CSV has no row for the
    // run or the summary.
    EXPECT_EQ(result.exitCode, 5) << result.output;
    const auto rows = CsvRows(result.output);
    ASSERT_EQ(rows.size(), 5u) << result.output;
    const std::vector<std::string>& header = rows.front();
    EXPECT_EQ(header[0], "path");
    // The columns added later follow the older ones, which keep their places.
    EXPECT_EQ(header[21], "damageOffset");
    EXPECT_EQ(header.back(), "targetCreationTimeNanoseconds");
    bool sawQuoted = false;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), header.size()) << i;
        // The file exists only in a, yet the path column names the place in b where it is missing.
        sawQuoted |= rows[i][0] == tree / "b/with, comma \"and\" quote";
    }
    EXPECT_TRUE(sawQuoted) << result.output;
}

// Times past 2262 do not fit in 64 bits of nanoseconds: a difference between two of them
// is given with both times, as seconds and nanoseconds, in JSON and in CSV.
TEST_F(ConsoleSwitches, TimesPast2262AreGivenInSecondsAndNanoseconds) {
    // A signed 64-bit count of nanoseconds ends at about 9223372036 seconds, in April 2262, and
    // this value lies beyond it.
    const int64_t year2300 = 10413792000;  // 2300-01-01 00:00:00 UTC
    tree.Build("far-a/f=x\nfar-b/f=x\n");
    // The half second shows that the fraction survives beside the seconds; the other side lies one
    // day later with no fraction.
    tree.SetTimes("far-a/f", year2300, year2300, 500'000'000);
    tree.SetTimes("far-b/f", year2300 + 86400, year2300 + 86400);
    struct stat info {};
    ASSERT_EQ(::stat((tree / "far-a/f").c_str(), &info), 0);
    // A file system with a smaller range stores some other time, so the time is read back before
    // anything is expected of the program.
    if (info.st_mtim.tv_sec != year2300) {
        GTEST_SKIP() << "this file system keeps no time past 2262";
    }
    // The checks used by Pair leave modification times out, so this test names its own.
    const std::vector<std::string> pair{"/S:" + tree / "far-a", "/T:" + tree / "far-b", "/D:M",
                                        "/N"};
    // This variable hides the json alias for the rest of the test, which is why the type is
    // written out as nlohmann::json from here on.
    std::vector<std::string> json = pair;
    json.push_back("--format=json");
    const std::vector<nlohmann::json> lines = JsonLines(Run(json).output);
    ASSERT_EQ(lines.size(), 3u);
    const nlohmann::json& message = lines[1];
    EXPECT_EQ(message["events"], nlohmann::json::parse(R"(["MOD_TIME"])"));
    // The field in plain nanoseconds is null instead of a wrapped number; in CSV the same field is
    // empty.
    EXPECT_EQ(message["source"]["modificationTimeNs"], nullptr);
    EXPECT_EQ(message["source"]["modificationTime"],
              (nlohmann::json{{"seconds", year2300}, {"nanoseconds", 500'000'000}}));
    EXPECT_EQ(message["target"]["modificationTime"],
              (nlohmann::json{{"seconds", year2300 + 86400}, {"nanoseconds", 0}}));

    std::vector<std::string> csv = pair;
    csv.push_back("--format=csv");
    const auto rows = CsvRows(Run(csv).output);
    ASSERT_EQ(rows.size(), 2u);
    // Finds a value of the single data row by its header name. EXPECT_NE does not end the lambda,
    // so the condition after it keeps a missing column from being used as an index.
    const auto column = [&](const std::string& name) {
        const auto at = std::find(rows[0].begin(), rows[0].end(), name);
        EXPECT_NE(at, rows[0].end()) << name;
        return at == rows[0].end() ? std::string() : rows[1][at - rows[0].begin()];
    };
    EXPECT_EQ(column("sourceModificationTimeNs"), "");
    EXPECT_EQ(column("sourceModificationTimeSeconds"), std::to_string(year2300));
    EXPECT_EQ(column("sourceModificationTimeNanoseconds"), "500000000");
    EXPECT_EQ(column("targetModificationTimeSeconds"), std::to_string(year2300 + 86400));
    EXPECT_EQ(column("targetModificationTimeNanoseconds"), "0");
}

// An output that cannot be written whole never passes for complete.
TEST_F(ConsoleSwitches, AnUndeliveredMachineOutputEndsWith255) {
    // These files are missing in b, so each one adds a message. The names alone come to more than
    // 12,000 bytes, and the output is far larger than in the other tests.
    for (int i = 0; i < 400; ++i) {
        tree.WriteFile("a/missing-file-with-a-long-name-" + std::to_string(i), "x");
    }
    for (const char* format : {"--format=json", "--format=csv"}) {
        for (Output output : {Output::DevFull, Output::ClosedReader}) {
            const ProgramResult result = Run(Pair({"/A:0", format}), output);
            EXPECT_EQ(result.exitCode, 255) << format << result.errors;
            EXPECT_NE(result.errors.find("quillstead-cli: "), std::string::npos) << format;
        }
    }
}

// One unreadable file: without the switch the run ends there and says so; with it the
// entry is skipped and counted as a Skip, and the walk reaches every other difference.
TEST_F(ConsoleSwitches, OnErrorSkipGoesOnPastAnUnreadableFile) {
    // "one" and "two" have the same length, so these six pairs differ only in content. Together
    // with changed.txt they make the seven expected below.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "/d" + std::to_string(i) + ".txt";
        tree.WriteFile("a" + name, "one");
        tree.WriteFile("b" + name, "two");
        CopyTimesAndModes(tree / ("a" + name), tree / ("b" + name));
    }
    tree.WriteFile("a/closed.txt", "x");
    tree.WriteFile("b/closed.txt", "x");
    CopyTimesAndModes(tree / "a/closed.txt", tree / "b/closed.txt");
    // This has to come after CopyTimesAndModes, which would set the mode back. The two files hold
    // the same text, so only the failed read can bring closed.txt into the output.
    tree.Chmod("b/closed.txt", 0);

    const ProgramResult skipped = RunUnprivileged(Pair({"--format=json", "--on-error=skip"}));
    const std::vector<json> lines = JsonLines(skipped.output);
    ASSERT_GE(lines.size(), 2u) << skipped.output << skipped.errors;
    const json& summary = lines.back();
    EXPECT_EQ(summary["contentsDifferent"], 7);
    EXPECT_EQ(summary["filesSkipped"], 1);
    EXPECT_EQ(summary["systemErrors"], 1);
    EXPECT_EQ(summary["endedEarly"], false);
    bool sawError = false;
    for (const json& line : lines) {
        if (line.value("path", "") == tree / "b/closed.txt") {
            // One message carries both events: the error and the skip that followed from it.
            EXPECT_EQ(line["events"], json::parse(R"(["SYSTEM_ERROR","SKIPPED"])"));
            // The error is given with its Windows number, 5 for denied access, and not with the
            // errno of the platform.
            EXPECT_EQ(line["error"]["code"], 5);
            EXPECT_EQ(line["error"]["text"], "Access is denied.");
            sawError = true;
        }
    }
    EXPECT_TRUE(sawError) << skipped.output;
    EXPECT_EQ(skipped.errors, "");

    const ProgramResult stopped = RunUnprivileged(Pair({"--format=json"}));
    // The line is copied because the vector it comes from is a temporary that is gone at the end
    // of this statement; a reference would dangle.
    const json last = JsonLines(stopped.output).back();
    EXPECT_EQ(last["filesSkipped"], 0);
    EXPECT_EQ(last["systemErrors"], 0) << "a quiet run does not count the error that ends it";
    EXPECT_EQ(last["endedEarly"], true);
    EXPECT_NE(stopped.errors.find("the comparison ended early: " + tree / "b/closed.txt" +
                                  ": System Error 5: Access is denied."),
              std::string::npos)
        << stopped.errors;
}

// A folder that cannot be listed, in the source or (with --target-only) in the target: with
// the switch it is reported as skipped and passed over, and the walk reaches the difference
// after it; the run did not end early, but a script still sees the error.
TEST_F(ConsoleSwitches, OnErrorSkipPassesOverAFolderThatCannotBeListed) {
    tree.Build(
        "a/sub/closed/f=1\nb/sub/closed/f=1\na/sub/tclosed/\nb/sub/tclosed/\n"
        "a/zz/d.txt=one\nb/zz/d.txt=two\n");
    // The folders are closed only after Build has put their content in place. One is on the source
    // side and the other on the target side, so both listings fail in one run.
    tree.Chmod("a/sub/closed", 0);
    tree.Chmod("b/sub/tclosed", 0);
    const ProgramResult result = RunUnprivileged(
        Pair({"/U:Y", "--on-error=skip", "--target-only", "--exit-status=diff", "--format=json"}));
    // They are opened again before the first assertion that can leave the test, so that a user
    // other than root can still enter and remove them.
    tree.Chmod("a/sub/closed", 0755);
    tree.Chmod("b/sub/tclosed", 0755);
    // The skipped errors outrank the difference that was found: with differences alone this status
    // would be 1.
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_EQ(result.errors.find("ended early"), std::string::npos) << result.errors;
    const std::vector<json> lines = JsonLines(result.output);
    ASSERT_GE(lines.size(), 2u) << result.output << result.errors;
    EXPECT_EQ(lines.back()["endedEarly"], false);
    std::vector<std::string> skipped;
    bool sawDifference = false;
    for (const json& line : lines) {
        const std::string path = line.value("path", "");
        if (path == tree / "b/zz/d.txt") {
            sawDifference = true;
        }
        // The test for the key must come first, because operator[] on a const json object requires
        // the key to exist.
        if (line.contains("events") &&
            line["events"] == json::parse(R"(["SYSTEM_ERROR","SKIPPED"])")) {
            skipped.push_back(path);
        }
    }
    EXPECT_TRUE(sawDifference) << result.output;
    // The target folder is not searchable either, so its own entry is skipped too.
    std::sort(skipped.begin(), skipped.end());
    // A folder that cannot be listed is reported with the pattern *.* behind its path, and a
    // skipped folder entry with a plain trailing slash. Sorting makes the comparison independent
    // of the order of the walk, and the shorter path comes before the one it begins.
    EXPECT_EQ(skipped, (std::vector<std::string>{tree / "a/sub/closed/*.*", tree / "b/sub/tclosed/",
                                                 tree / "b/sub/tclosed/*.*"}))
        << result.output;
}

// As with diff, 0 means no differences, 1 means differences, and 2 means that the result cannot be
// relied on. The limit of one message is below the three differences of a and b, so that run stops
// early and gives 2 instead of 1.
TEST_F(ConsoleSwitches, ExitStatusDiffFollowsDiff) {
    tree.Build("same1/f=x\nsame2/f=x\n");
    CopyTimesAndModes(tree / "same1/f", tree / "same2/f");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* what;
    };
    const Case cases[] = {
        {{"/S:" + tree / "same1", "/T:" + tree / "same2"}, 0, "identical"},
        {{"/S:" + tree / "a", "/T:" + tree / "b"}, 1, "differences only"},
        {{"/S:" + tree / "a", "/T:" + tree / "b", "/A:1"}, 2, "stopped at the message limit"},
        {{"/S:" + tree / "nowhere", "/T:" + tree / "b"}, 2, "a refused source"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"/D:FDNZ", "/N", "--exit-status=diff"});
        const ProgramResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << "\n" << result.output;
    }
}

// A run that compared nothing verified nothing (an empty source, a disk that is not
// mounted, a filter or an exclude that chooses nothing): it says so, and a script's check
// fails; the plain exit code stays the message count's.
TEST_F(ConsoleSwitches, ARunThatComparedNothingSaysSoAndFailsTheCheck) {
    tree.MakeDir("empty");
    tree.Build("dots/.profile=1\n");
    // Only the start of the message is fixed here, since the cause that follows may differ from
    // case to case.
    const std::string said = "quillstead-cli: nothing was compared: ";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool nothing;
    };
    // The cases built with Pair get /D:FDNZ and /N a second time in the loop, so they also rely on
    // the program accepting repeated options.
    const Case cases[] = {
        {"an empty source, as a mount point without its disk",
         {"/S:" + tree / "empty", "/T:" + tree / "b"},
         true},
        {"a filter that matches nothing", Pair({"/F:*.none"}), true},
        {"an exclude that matches everything", Pair({"--exclude=*"}), true},
        {"only names passed over", {"/S:" + tree / "dots", "/T:" + tree / "b"}, true},
        {"a source with entries", Pair(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"/D:FDNZ", "/N"});
        // The two runs differ only in --exit-status=diff, which may change the exit code but not
        // what is said on standard error.
        const ProgramResult plain = Run(arguments);
        arguments.push_back("--exit-status=diff");
        const ProgramResult checked = Run(arguments);
        EXPECT_EQ(plain.errors.find(said) != std::string::npos, c.nothing) << plain.errors;
        EXPECT_EQ(checked.errors, plain.errors);
        if (c.nothing) {
            // No messages plus one gives 1, the same code as for identical trees. Only the checked
            // run tells the two apart, with 2 instead of 0.
            EXPECT_EQ(plain.exitCode, 1) << plain.output;
            EXPECT_EQ(checked.exitCode, 2) << checked.output;
        } else {
            EXPECT_EQ(checked.exitCode, 1) << checked.output;
        }
    }
}

// Run captures standard error, so it is no terminal, and --progress must leave both the messages
// and the exit code as they were.
TEST_F(ConsoleSwitches, ProgressSaysNothingWhenStandardErrorIsNoTerminal) {
    const ProgramResult plain = Run(Pair());
    const ProgramResult result = Run(Pair({"--progress"}));
    EXPECT_EQ(result.exitCode, plain.exitCode);
    EXPECT_EQ(result.errors, "");
}

// On a terminal: the line is redrawn in place, never longer than the terminal is wide,
// and cleared at the end. Two large sparse files take long enough to be drawn.
TEST_F(ConsoleSwitches, ProgressOnATerminalIsOneLineClearedAtTheEnd) {
    // truncate extends each file to 768 MiB without writing data. Both read as zeros, so the
    // contents are equal and no early difference can end the comparison.
    for (const char* side : {"a/big", "b/big"}) {
        tree.WriteFile(side, "");
        ASSERT_EQ(::truncate((tree / side).c_str(), 768LL << 20), 0);
    }
    int master = -1;
    winsize size{};
    size.ws_col = 60;
    size.ws_row = 24;
    // RunProgram gives the program no terminal, so this test starts it by hand. The size is set
    // with the fork, so the child finds 60 columns from its first look.
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only standard output is sent away. Standard error stays on the terminal, so the parent
        // reads the progress line and nothing of the report.
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDOUT_FILENO);
        if (::chdir((work / "start").c_str()) != 0) {
            ::_exit(127);
        }
        // The strings are named so that the pointers passed to execl stay valid. If chdir or execl
        // fails, _exit leaves with 127 without running the exit handlers of the test process
        // copied by the fork.
        const std::string s = "/S:" + tree / "a/big";
        const std::string t = "/T:" + tree / "b/big";
        ::execl(kCli.c_str(), kCli.c_str(), s.c_str(), t.c_str(), "/D:N", "/N", "--progress",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    // On Linux a read from the master fails with EIO once the child has closed its side, so an
    // error ends the loop just as zero does. Reading must come before waitpid, since a child
    // blocked on a full terminal buffer would not exit.
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    // Equal files give no messages, so the plain exit code is 1; a failed start would show 127.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(shown.find(" checked, "), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
    // The carriage return goes back to the first column and the sequence after it erases the rest
    // of the line, so nothing of the progress stays on the screen.
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
    // Cuts the output into the pieces between carriage returns, each being one drawing. With
    // returns at 0 and 50 the piece is the 49 bytes from 1. After the last return next is npos,
    // and substr stops at the end of the text.
    for (std::size_t at = shown.find('\r'); at != std::string::npos;) {
        const std::size_t next = shown.find('\r', at + 1);
        const std::string drawn = shown.substr(at + 1, next - at - 1);
        // One column less than the 60 of the terminal, so the cursor does not wrap to a new line,
        // plus the three bytes of the erase sequence.
        EXPECT_LE(drawn.size(), 59u + 3u) << drawn;  // the erase sequence is not shown
        at = next;
    }
}

}  // namespace
}  // namespace qs::test
