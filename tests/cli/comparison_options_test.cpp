// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The console's options for the comparison itself (--from-disk, --target-only,
// --time-window, --dst-shift, --exclude, --dot-names) on real trees: what each changes in
// the run, the notices on standard error, and where the damage is in JSON and CSV.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/console_run.h"
#include "cli/long_options.h"
#include "machine_output_lines.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "results/report_sink.h"
#include "run_program.h"
#include "support/forwarding_file_system.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

using nlohmann::json;
using Texts = std::vector<std::string>;

// Compares small trees a and b, built in temporary folders, and checks the console's exit code,
// messages and standard error. The usual path is BuildPair to make the trees, Pair to make the
// arguments, Run to start the program in a folder of its own, then JsonLines or CsvRows to take
// its output apart. One test calls RunConsole in this process instead, because it has to hand over
// a file system of its own. The exit codes checked here are the number of messages plus one, so 1
// means that nothing was reported.
const std::string kCli = QS_CLI_PATH;
constexpr int64_t kWhen = 1'700'000'000;

// Bytes that differ from one offset to the next, so that a shifted copy never matches.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The start value must not be zero: each step below turns zero into zero, and all the bytes
    // would then be equal. It is fixed, so each call with the same size gives the same bytes.
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// The arguments for comparing tree/a with tree/b and everything below.
std::vector<std::string> Pair(const TempDir& tree, const char* letters,
                              std::vector<std::string> more = {}) {
    // The division that joins a path binds tighter than the plus, so "/S:" goes before the
    // finished path. /U:Y takes in the subfolders, /N keeps the run from saving its settings, and
    // the letters after /D: choose the checks. The caller's options come last.
    std::vector<std::string> arguments{"/S:" + tree / "a", "/T:" + tree / "b", "/U:Y",
                                       std::string("/D:") + letters, "/N"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Takes its list by value, so the expected lists in the constant case tables can be passed in and
// stay as they are.
Texts Sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Every message as "path|message", the path relative to the tree, sorted.
Texts Messages(const TempDir& tree, const std::vector<json>& lines) {
    Texts messages;
    for (const json& line : lines) {
        if (line["type"] == "message") {
            // Cuts the tree's path and the slash after it: with a tree at /tmp/t, seven characters
            // go and /tmp/t/b/f becomes b/f. The path must begin with the tree's own, or the cut
            // falls in the wrong place. The console's message text starts with a space, which is
            // why the expected texts have one after the bar.
            messages.push_back(line["path"].get<std::string>().substr(tree.Path().size() + 1) +
                               "|" + line["message"].get<std::string>());
        }
    }
    return Sorted(std::move(messages));
}

// A tree built from its description, the target's times and modes those of the source.
void BuildPair(const TempDir& tree, const char* description) {
    tree.Build(description);
    // Has to follow the build, since it works on the entries just made. Without it the moments at
    // which the two sides were written could show up as time differences.
    CopyTimesAndModes(tree / "a", tree / "b");
}

class ComparisonOptions : public ::testing::Test {
  protected:
    // Run uses this folder as the program's working directory, so it must exist first. It lies
    // outside the compared trees, so a settings file put there is never an entry of the
    // comparison.
    void SetUp() override { work.MakeDir("start"); }

    ProgramResult Run(const std::vector<std::string>& arguments) {
        return RunProgram(kCli, arguments, work / "start");
    }

    TempDir work;
};

// Each option changes what the run reports, and the run's first JSON object names it as
// the run used it.
TEST_F(ComparisonOptions, EachOptionReachesTheRun) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* tree;
        int64_t targetShift;  // seconds added to b/f's modification time
        const char* letters;
        // The messages expected from a run on the same tree without the options; the next field
        // has those expected with them.
        Texts without;
        Texts with;
        const char* key;  // the run object's switch that shows the option
        json value;
    };
    // The shifts test the edges: 1 second passes a window of 1 and 2 seconds do not. With
    // --dst-shift, 3601 seconds less the hour leaves 1, inside the window of 2, while 7200 is
    // still reported. For --target-only, newdir is one message without its content, and .hidden
    // gives none because dot names are still passed over. An excluded build takes out.o with it,
    // but sub stays reported although its one file is excluded. Reading from the disk changes no
    // message, so there only the switch shows the option.
    const Case cases[] = {
        {"reads from the disk",
         {"--from-disk"},
         "a/f=abc\nb/f=abd\na/g=same\nb/g=same\n",
         0,
         "N",
         {"b/f| Contents Different"},
         {"b/f| Contents Different"},
         "ReadFromDisk",
         true},
        {"entries only in the target",
         {"--target-only"},
         "a/same=1\nb/same=1\nb/extra=2\nb/newdir/deep=3\nb/.hidden=4\n",
         0,
         "FDN",
         {},
         {"b/extra| Source File Not Found", "b/newdir/| Source Directory Not Found"},
         "CheckTargetOnly",
         true},
        {"a second apart, inside a window of two",
         {"--time-window=2"},
         "a/f=x\nb/f=x\n",
         1,
         "M",
         {"b/f| Last Modification Time Different"},
         {},
         "TimeWindow",
         2},
        {"exactly a window apart is within it",
         {"--time-window=1"},
         "a/f=x\nb/f=x\n",
         1,
         "M",
         {"b/f| Last Modification Time Different"},
         {},
         "TimeWindow",
         1},
        {"a second past the window",
         {"--time-window=1"},
         "a/f=x\nb/f=x\n",
         2,
         "M",
         {"b/f| Last Modification Time Different"},
         {"b/f| Last Modification Time Different"},
         "TimeWindow",
         1},
        {"a day's window, written with a leading zero",
         {"--time-window=086400"},
         "a/f=x\nb/f=x\n",
         86400,
         "M",
         {"b/f| Last Modification Time Different"},
         {},
         "TimeWindow",
         86400},
        {"an hour apart",
         {"--dst-shift"},
         "a/f=x\nb/f=x\n",
         3600,
         "M",
         {"b/f| Last Modification Time Different"},
         {},
         "IgnoreDstShift",
         true},
        {"an hour and a second apart, with a window of two",
         {"--dst-shift", "--time-window=2"},
         "a/f=x\nb/f=x\n",
         3601,
         "M",
         {"b/f| Last Modification Time Different"},
         {},
         "IgnoreDstShift",
         true},
        {"two hours apart",
         {"--dst-shift"},
         "a/f=x\nb/f=x\n",
         7200,
         "M",
         {"b/f| Last Modification Time Different"},
         {"b/f| Last Modification Time Different"},
         "IgnoreDstShift",
         true},
        {"excludes, repeated, a folder with all below it",
         {"--exclude=*.tmp", "--exclude=build"},
         "a/keep.txt=1\nb/keep.txt=1\na/x.tmp=2\na/sub/y.tmp=3\na/build/out.o=4\n",
         0,
         "FD",
         {"b/build/| Target Directory Not Found", "b/build/out.o| Target File Not Found",
          "b/sub/| Target Directory Not Found", "b/sub/y.tmp| Target File Not Found",
          "b/x.tmp| Target File Not Found"},
         {"b/sub/| Target Directory Not Found"},
         "Exclude",
         json::array({"*.tmp", "build"})},
        {"names beginning with a dot",
         {"--dot-names"},
         "a/keep=1\nb/keep=1\na/.profile=2\na/.git/config=3\na/sub/.cache/x=4\nb/sub/\n",
         0,
         "FD",
         {},
         {"b/.git/| Target Directory Not Found", "b/.git/config| Target File Not Found",
          "b/.profile| Target File Not Found", "b/sub/.cache/| Target Directory Not Found",
          "b/sub/.cache/x| Target File Not Found"},
         "IncludeDotNames",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir tree;
        BuildPair(tree, c.tree);
        // Done after BuildPair, which would level the times again. Both sides get a fixed base, so
        // the distance is exactly the shift, whatever the clock said when the files were written.
        if (c.targetShift != 0) {
            tree.SetTimes("a/f", kWhen, kWhen);
            tree.SetTimes("b/f", kWhen, kWhen + c.targetShift);
        }
        const std::vector<json> without =
            JsonLines(Run(Pair(tree, c.letters, {"--format=json"})).output);
        // A copy, because the table is constant and the format has to be added.
        std::vector<std::string> options = c.options;
        options.push_back("--format=json");
        const ProgramResult result = Run(Pair(tree, c.letters, options));
        const std::vector<json> with = JsonLines(result.output);
        // A run's output has at least its first object and its summary. Stopping here keeps
        // front() below from being called on an empty list.
        ASSERT_GE(without.size(), 2u);
        ASSERT_GE(with.size(), 2u) << result.errors;
        EXPECT_EQ(Messages(tree, without), Sorted(c.without));
        EXPECT_EQ(Messages(tree, with), Sorted(c.with));
        // Two messages, as in the --target-only case, give 3; a case whose option silences the
        // difference gives 1.
        EXPECT_EQ(result.exitCode, static_cast<int>(c.with.size()) + 1);
        EXPECT_EQ(with.front()["switches"][c.key], c.value);
        // If the plain run already showed this value, the check above would pass even for an
        // option that did nothing.
        EXPECT_NE(without.front()["switches"][c.key], c.value) << "off by default";
    }
}

// Names passed over for their leading "." are said once, with their number, and only
// when the run did not compare them, whatever the output's form.
TEST_F(ComparisonOptions, PassedOverDotNamesAreSaidOnceAndOnlyWhenPassedOver) {
    // The three are .profile, .git and .cache. The config file inside .git and the x inside .cache
    // do not count, as their folders were never entered.
    const std::string three =
        "quillstead-cli: 3 names beginning with \".\" were passed over; --dot-names compares "
        "them\n";
    struct Case {
        const char* what;
        const char* tree;
        std::vector<std::string> options;
        const char* ini;  // the usual settings file in the start folder, or null
        std::string errors;
    };
    // The last case has its dot name only in the target, where it is not counted, since the run
    // was not asked for target-only entries. The settings file lifts the notice only together with
    // --settings; the same file without that option leaves the notice in place.
    const Case cases[] = {
        {"a file, a folder and one deeper",
         "a/.profile=1\na/.git/config=2\na/sub/.cache/x=3\na/keep=4\nb/keep=4\n",
         {},
         nullptr,
         three},
        {"in JSON too",
         "a/.profile=1\na/.git/config=2\na/sub/.cache/x=3\nb/\n",
         {"--format=json"},
         nullptr,
         three},
        {"in CSV too",
         "a/.profile=1\na/.git/config=2\na/sub/.cache/x=3\nb/\n",
         {"--format=csv"},
         nullptr,
         three},
        {"one name",
         "a/.profile=1\na/keep=2\nb/keep=2\n",
         {},
         nullptr,
         "quillstead-cli: 1 name beginning with \".\" was passed over; --dot-names compares "
         "it\n"},
        {"compared with the option", "a/.profile=1\nb/\n", {"--dot-names"}, nullptr, ""},
        {"compared by the settings file",
         "a/.profile=1\nb/\n",
         {"--settings"},
         "[Config]\nIncludeDotNames=1\n",
         "quillstead-cli: settings read from " + work / "start/quillstead.ini\n"},
        {"a settings file not asked for is not read",
         "a/.profile=1\na/keep=2\nb/keep=2\n",
         {},
         "[Config]\nIncludeDotNames=1\n",
         "quillstead-cli: 1 name beginning with \".\" was passed over; --dot-names compares "
         "it\n"},
        {"none there", "a/keep=1\nb/keep=1\n", {}, nullptr, ""},
        {"only the target has one", "a/keep=1\nb/keep=1\nb/.cache=2\n", {}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir tree;
        BuildPair(tree, c.tree);
        ::unlink((work / "start/quillstead.ini").c_str());
        // The cases share one start folder, so the file of the case before has just been removed;
        // a null here leaves the folder without one.
        if (c.ini != nullptr) {
            // The stream is a temporary that closes at the end of this statement, so the text is
            // on disk before the program starts.
            std::ofstream(work / "start/quillstead.ini") << c.ini;
        }
        const ProgramResult result = Run(Pair(tree, "FDN", c.options));
        // Compares the whole of standard error, so a notice given twice fails as well as a missing
        // one.
        EXPECT_EQ(result.errors, c.errors);
    }
}

// The real file system here takes reads past the cache; whether it does decides.
TEST_F(ComparisonOptions, ReadsFromTheDiskSayNothingWhereTheFileSystemTakesThem) {
    const TempDir tree;
    BuildPair(tree, "a/f=one\nb/f=one\na/g=two\nb/g=two\n");
    // Asks the file system that holds the tree whether it opens a file with O_DIRECT. A refusal
    // gives a negative descriptor, and then there is nothing to close.
    const int fd = ::open((tree / "a/f").c_str(), O_RDONLY | O_DIRECT);
    const bool direct = fd >= 0;
    if (fd >= 0) {
        ::close(fd);
    }
    const ProgramResult result = Run(Pair(tree, "N", {"--from-disk"}));
    // Holds either way: where direct reads are refused, the ordinary ones still find the files
    // equal.
    EXPECT_EQ(result.exitCode, 1);
    // The notice must be there exactly when the probe was refused, so the test has something to
    // check on both kinds of file system.
    EXPECT_EQ(result.errors.find("page cache") != std::string::npos, !direct) << result.errors;
}

// Standard error of the calling thread, caught for the life of the object.
class CaughtErrors {
  public:
    // rdbuf puts the new buffer in and returns the old one, which is kept for the destructor.
    // Members are built in the order of their declaration, so caught_ must stay declared before
    // previous_. What goes to descriptor 2 without std::cerr is not caught.
    CaughtErrors() : previous_(std::cerr.rdbuf(caught_.rdbuf())) {}
    // Runs before caught_ is destroyed, so std::cerr is never left with a dead buffer.
    ~CaughtErrors() { std::cerr.rdbuf(previous_); }
    // A copy would put the old buffer back at its own end, while the first object is still
    // catching.
    CaughtErrors(const CaughtErrors&) = delete;
    CaughtErrors& operator=(const CaughtErrors&) = delete;
    [[nodiscard]] std::string Text() const { return caught_.str(); }

  private:
    std::ostringstream caught_;
    std::streambuf* previous_;
};

// A file system without reads past the page cache: every file of a run from the disk is
// read through the cache, and the console says so once.
TEST_F(ComparisonOptions, RefusedReadsFromTheDiskAreSaidOnce) {
    const TempDir tree;
    BuildPair(tree, "a/f=one\nb/f=one\na/g=two\nb/g=twO\na/h=three\nb/h=three\n");
    RealFileSystem real;
    // A file system like this cannot be handed to a separate program, so this test calls
    // RunConsole directly.
    ForwardingFileSystem refusing(real);
    RealClock clock;
    for (const bool fromDisk : {true, false}) {
        SCOPED_TRACE(fromDisk ? "from the disk" : "through the cache");
        std::vector<std::string> arguments = Pair(tree, "N", {"--format=json"});
        if (fromDisk) {
            arguments.push_back("--from-disk");
        }
        LongOptionsResult given;
        ASSERT_TRUE(ParseLongOptions(arguments, given));
        StringSink out;
        int exitCode = 0;
        std::string errors;
        {
            // The block ends the catching before the checks; the text is taken out first because
            // it goes with the object.
            CaughtErrors caught;
            exitCode = RunConsole(arguments, given, refusing, clock, out, nullptr);
            errors = caught.Text();
        }
        EXPECT_EQ(exitCode, 2);
        const std::vector<json> lines = JsonLines(out.text);
        // The run object, one message for g, whose last letter differs in case, and the summary.
        ASSERT_EQ(lines.size(), 3u) << out.text;
        // Three pairs are read and yet the value is 1, not one for each file.
        EXPECT_EQ(lines.back()["directReadsRefused"], fromDisk ? 1 : 0);
        EXPECT_EQ(errors, fromDisk ? "quillstead-cli: the file system refused reads past the "
                                     "page cache; ordinary reads were used\n"
                                   : "");
    }
}

// Where the damage is, in both outputs and both read modes: at a block edge, where the
// target ends early, where it runs on, and nothing for a message that is no contents
// difference found by reading.
TEST_F(ComparisonOptions, JsonAndCsvSayWhereTheDamageIs) {
    const TempDir tree;
    const std::string bytes = Pattern(40000);
    std::string flipped = bytes;
    // An exclusive or with a value other than zero always changes the byte, so the copies differ
    // at this one offset and nowhere else.
    flipped[16384] ^= 0x5a;
    tree.WriteFile("a/edge", bytes);
    tree.WriteFile("b/edge", flipped);
    tree.WriteFile("a/short", bytes);
    // The first 16384 bytes agree, so the damage starts where the target ends. In the pair below
    // it starts at 100, the first byte that the source no longer has.
    tree.WriteFile("b/short", bytes.substr(0, 16384));
    tree.WriteFile("a/long", bytes.substr(0, 100));
    tree.WriteFile("b/long", bytes.substr(0, 150));
    // Has no counterpart in b: it gives a message, but no contents were compared, so its damage is
    // null.
    tree.WriteFile("a/missing", "x");
    tree.WriteFile("a/same", bytes);
    tree.WriteFile("b/same", bytes);
    CopyTimesAndModes(tree / "a", tree / "b");
    struct Expected {
        const char* path;
        json damage;
    };
    const Expected expected[] = {
        {"b/edge", {{"kind", "differs"}, {"offset", 16384}}},
        {"b/long", {{"kind", "targetRunsOn"}, {"offset", 100}}},
        {"b/missing", nullptr},
        {"b/short", {{"kind", "targetEndsEarly"}, {"offset", 16384}}},
    };
    // The first mode stands for an ordinary run: the later --format in the same command line takes
    // its place, and the reads go through the cache.
    for (const char* mode : {"--format=report", "--from-disk"}) {
        SCOPED_TRACE(mode);
        const ProgramResult jsonRun = Run(Pair(tree, "FN", {mode, "--format=json"}));
        const std::vector<json> lines = JsonLines(jsonRun.output);
        // The run object, four messages and the summary; the pair named same adds none.
        ASSERT_EQ(lines.size(), 6u) << jsonRun.output;
        for (const Expected& e : expected) {
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const json& l) {
                // Looks a message up by its path, so the order of the output does not matter. An
                // object without a path gives the empty text and is passed over.
                return l.value("path", "") == tree / e.path;
            });
            ASSERT_NE(line, lines.end()) << e.path;
            EXPECT_EQ((*line)["damage"], e.damage) << e.path;
        }

        const ProgramResult csvRun = Run(Pair(tree, "FN", {mode, "--format=csv"}));
        const auto rows = CsvRows(csvRun.output);
        // The header and four messages; unlike JSON, this output has no row for the run or its
        // summary here.
        ASSERT_EQ(rows.size(), 5u) << csvRun.output;
        const auto& header = rows.front();
        const auto column = [&](const char* name) {
            // A name that is not in the header gives the header's size, which is no valid index.
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                            header.begin());
        };
        const std::size_t kind = column("damageKind");
        const std::size_t offset = column("damageOffset");
        ASSERT_LT(offset, header.size());
        for (const Expected& e : expected) {
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const auto& r) { return r[0] == tree / e.path; });
            ASSERT_NE(row, rows.end()) << e.path;
            // The column numbers come from the header, so they fit a row only if it has as many
            // fields.
            ASSERT_EQ(row->size(), header.size()) << e.path;
            if (e.damage.is_null()) {
                EXPECT_EQ((*row)[kind], "") << e.path;
                EXPECT_EQ((*row)[offset], "") << e.path;
            } else {
                EXPECT_EQ((*row)[kind], e.damage["kind"]) << e.path;
                // CSV fields are text, so the number is written out first: 16384 becomes "16384".
                EXPECT_EQ((*row)[offset], std::to_string(e.damage["offset"].get<uint64_t>()))
                    << e.path;
            }
        }
    }
}

// The first object names every switch as the run used it, the settings file's too; the
// last one has the counters of the new switches.
TEST_F(ComparisonOptions, TheRunAndSummaryObjectsHoldEverySwitchAndCounter) {
    const TempDir tree;
    BuildPair(tree, "a/.dot=1\na/keep=2\nb/keep=2\nb/extra=3\nb/extradir/\n");
    // One switch and one pattern come from the file and the rest from the command line, so the
    // object below shows how the two are joined: TimeWindow is 5, and the file's *.bak stands
    // before the option's *.o.
    std::ofstream(work / "start/quillstead.ini") << "[Config]\nTimeWindow=5\nExclude1=*.bak\n";
    const ProgramResult result =
        Run(Pair(tree, "FDN", {"--target-only", "--exclude=*.o", "--format=json", "--settings"}));
    const std::vector<json> lines = JsonLines(result.output);
    ASSERT_EQ(lines.size(), 4u) << result.output;
    // Compares the whole object, so a switch that is added or dropped fails here too.
    EXPECT_EQ(lines.front()["switches"], json::parse(R"({"ReadFromDisk":false,
        "CheckTargetOnly":true,"TimeWindow":5,"IgnoreDstShift":false,
        "Exclude":["*.bak","*.o"],"IncludeDotNames":false,"ReadArchives":false})"));
    const json& summary = lines.back();
    EXPECT_EQ(summary["sourceFilesNotFound"], 1);
    EXPECT_EQ(summary["sourceDirsNotFound"], 1);
    // This is a/.dot, which is counted here and gives no message of its own.
    EXPECT_EQ(summary["dotNamesPassedOver"], 1);
    EXPECT_EQ(summary["directReadsRefused"], 0);
    // Leaves out the first and last objects, so with four lines it checks numbers 1 and 2, which
    // are extra and extradir in either order.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const bool folder = lines[i]["kind"] == "folder";
        EXPECT_EQ(lines[i]["events"],
                  json::array({folder ? "SOURCE_DIR_NOT_FOUND" : "SOURCE_FILE_NOT_FOUND"}));
        // The entry exists only in the target, so its source side is JSON null.
        EXPECT_EQ(lines[i]["source"], nullptr);
        EXPECT_NE(lines[i]["target"], nullptr);
    }
}

}  // namespace
}  // namespace qs::test
