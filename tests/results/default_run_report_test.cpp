// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A comparison with the default switches of a tree that holds every kind of finding gives
// the report it always gave, byte for byte; the switches for careful users add their
// summary lines only when they are on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/run_comparison.h"
#include "results/report_text.h"
#include "support/sequence_clock.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::MakeTime;
using test::SequenceClock;
using test::TempDir;

std::string Blocks(std::size_t size, char fill) {
    return std::string(size, fill);
}

// Both sides of a tree with equal and different files, a missing file and folder, a file
// against a folder, changed modes and times, a name beginning with "." and a file only in
// the target; every time fixed, so that only the planted differences remain.
void BuildVariedTree(const TempDir& tree) {
    for (const char* side : {"src", "dst"}) {
        // A std::string is needed here because side is a plain char pointer, and adding a literal
        // to that would not compile.
        const std::string root = side;
        // In Build's text a name with "=" gets that content, a name with neither "=" nor a final
        // "/" is an empty file, and the folders on the way, such as sub/deep, are made along with
        // it.
        tree.Build(root + "/same.txt=same\n" + root + "/empty\n" + root + "/sub/deep/x=deep\n" +
                   root + "/mode=m\n" + root + "/when=w\n");
        tree.WriteFile(root + "/big.bin", Blocks(40000, 'b'));
    }
    std::string edge = Blocks(40000, 'b');
    // Index 16384 is the 16,385th byte. Both copies are 40,000 bytes long, so only the contents
    // can differ. The expected total of 72,783 bytes is 40,000 for big.bin, 32,768 for edge.bin
    // and 15 for the small files, so a comparison that stops later or earlier after this byte
    // changes the report.
    edge[16384] = 'X';
    tree.WriteFile("dst/edge.bin", edge);
    tree.WriteFile("src/edge.bin", Blocks(40000, 'b'));
    // Five bytes against six, so this pair is reported for both contents and size.
    tree.WriteFile("src/size.txt", "short");
    tree.WriteFile("dst/size.txt", "longer");
    tree.WriteFile("src/missing.txt", "m");
    // The name kind is a file in src but a folder in dst, which the expected report lists as one
    // message with contents, size and attributes together.
    tree.Build("src/gone/inner=i\nsrc/kind=file\ndst/kind/\nsrc/.profile=p\ndst/only.txt=o\n");
    // Changing the mode leaves the modification time alone, so this pair differs in its attributes
    // only.
    tree.Chmod("dst/mode", 0600);
    // Names present on both sides; the empty one stands for the src and dst folders themselves.
    const char* const kPaths[] = {"same.txt", "empty",   "sub/deep/x", "sub/deep", "sub",  "mode",
                                  "when",     "big.bin", "edge.bin",   "size.txt", "kind", ""};
    // Times are set only after every file exists, because creating an entry updates the
    // modification time of the folder that holds it. A file added below this loop would bring the
    // current time back into the report.
    for (const char* path : kPaths) {
        tree.SetTimes("src/" + std::string(path), 1'600'000'000, 1'600'000'000);
        // Only "when" differs, by two seconds in its modification time; its access time stays
        // equal, so it adds to just one of the two time counters.
        tree.SetTimes("dst/" + std::string(path), 1'600'000'000,
                      std::string(path) == "when" ? 1'600'000'002 : 1'600'000'000);
    }
    for (const char* path :
         {"src/missing.txt", "src/gone/inner", "src/gone", "src/.profile", "dst/only.txt"}) {
        tree.SetTimes(path, 1'600'000'000, 1'600'000'000);
    }
}

// The report with its messages ("path CRLF message CRLF CRLF" each) in path order: the
// order a folder lists its names in is the file system's own.
std::string SortedMessages(const std::string& text) {
    // The text must hold both the messages heading and the closing line, since the positions found
    // here are used unchecked. The 4 added to a position steps over the two CRLF pairs.
    const std::size_t heading = text.find("COMPARISON MESSAGES");
    const std::size_t first = text.find("\r\n\r\n", heading) + 4;
    const std::size_t end = text.find("End Of Quillstead Comparison Info");
    std::vector<std::string> messages;
    // A message has a single CRLF between its path and its text, so looking for the double one
    // finds the end of the whole message. The blank line stays with its message, which lets the
    // pieces be joined again in another order.
    for (std::size_t at = first; at < end;) {
        const std::size_t next = text.find("\r\n\r\n", at) + 4;
        messages.push_back(text.substr(at, next - at));
        at = next;
    }
    std::sort(messages.begin(), messages.end());
    std::string sorted = text.substr(0, first);
    for (const std::string& message : messages) {
        sorted += message;
    }
    return sorted + text.substr(end);
}

// The run's report (summary and every message) with the tree's folder as "<root>".
std::string ReportOfRun(EngineFixture& f, const TempDir& tree) {
    BuildVariedTree(tree);
    // Birth times cannot be set, so two trees built one after the other always differ in
    // them; every other switch keeps its default.
    f.settings.report.CheckFileCreationTime = 0;
    // Both creation time switches must be cleared before RunComparison, which reads the settings.
    f.settings.report.CheckDirCreationTime = 0;
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    RunComparison(f.ctx);
    StringSink sink;
    // The first time goes to the opening line and the second to the closing line. The arguments
    // 2000, 6, 1, 5, 15, 7, 9 come out as Monday, 5 June 2000 03:07:09 PM: the 1 is the weekday
    // and the 5 the day.
    SequenceClock clock{MakeTime(2000, 6, 1, 5, 15, 7, 9), MakeTime(2000, 6, 1, 5, 15, 9, 14)};
    const std::string commandLine = "/S:src /T:dst";
    const ReportInput input{f.stats, f.store, 0, &commandLine, nullptr, clock};
    WriteReportText(sink, MessageScope::AllMessages, true, false, input);
    std::string text = sink.text;
    // The search can resume at the same place because "<root>" does not contain the folder's path,
    // so a replacement is never found again.
    for (std::size_t at = text.find(tree.Path()); at != std::string::npos;
         at = text.find(tree.Path(), at)) {
        text.replace(at, tree.Path().size(), "<root>");
    }
    // Sorting comes after the replacement, so it works on text that no longer depends on the
    // temporary folder's name.
    return SortedMessages(text);
}

// One summary line as the report lays it out, with the value starting at column 60. "Source Files
// Not Found:" has 23 characters and so gets 37 spaces. A label may not be longer than 60, or the
// unsigned subtraction would wrap.
std::string Line(const std::string& label, const std::string& value) {
    return label + std::string(60 - label.size(), ' ') + value + "\r\n\r\n";
}

// Captured from the program as it was before the switches for careful users existed.
constexpr const char* kDefaultReport =
    "********************************************************************************\r\n\r\n"
    "Start Of Quillstead Comparison Info - Monday, 5 June 2000 03:07:09 PM\r\n\r\n"
    "Command-line used at program startup: /S:src /T:dst\r\n\r\n"
    "COMPARISON SUMMARY\r\n\r\n"
    "Source Directory:                                           <root>/src\r\n\r\n"
    "Target Directory:                                           <root>/dst\r\n\r\n"
    "Filter:                                                     *.*\r\n\r\n"
    "Comparison Cancelled:                                       No\r\n\r\n"
    "Include Subdirectories:                                     Yes\r\n\r\n"
    "Report 'File Not Found':                                    Yes\r\n\r\n"
    "Report 'File Attributes Different':                         Yes\r\n\r\n"
    "Report 'File Size Different':                               Yes\r\n\r\n"
    "Report 'File Contents Different':                           Yes\r\n\r\n"
    "Report 'File Creation Time Different':                      No\r\n\r\n"
    "Report 'File Last Access Time Different':                   Yes\r\n\r\n"
    "Report 'File Last Modification Time Different':             Yes\r\n\r\n"
    "Report 'Directory Not Found':                               Yes\r\n\r\n"
    "Report 'Directory Attributes Different':                    Yes\r\n\r\n"
    "Report 'Directory Creation Time Different':                 No\r\n\r\n"
    "Report 'Directory Last Access Time Different':              Yes\r\n\r\n"
    "Report 'Directory Last Modification Time Different':        Yes\r\n\r\n"
    "Message Limit:                                              100\r\n\r\n"
    "Messages Written:                                           8\r\n\r\n"
    "System Errors:                                              0\r\n\r\n"
    "File Errors:                                                0\r\n\r\n"
    "Files Skipped:                                              0\r\n\r\n"
    "Total Bytes Compared:                                       72,783\r\n\r\n"
    "Comparison Duration:                                        0.0 Secs\r\n\r\n"
    "Source Directories Found:                                   3\r\n\r\n"
    "Target Directories Not Found:                               1\r\n\r\n"
    "Source Files Found:                                         11\r\n\r\n"
    "Target Files Not Found:                                     2\r\n\r\n"
    "Contents Different:                                         3\r\n\r\n"
    "File Attributes Different:                                  2\r\n\r\n"
    "File Size Different:                                        2\r\n\r\n"
    "File Last Access Time Different:                            0\r\n\r\n"
    "File Last Modification Time Different:                      1\r\n\r\n"
    "Directory Attributes Different:                             0\r\n\r\n"
    "Directory Last Access Time Different:                       0\r\n\r\n"
    "Directory Last Modification Time Different:                 0\r\n\r\n"
    "Log File Mode:                                              Replace\r\n\r\n"
    "COMPARISON MESSAGES - 8 of 8\r\n\r\n"
    "<root>/dst/edge.bin\r\n Contents Different\r\n\r\n"
    "<root>/dst/gone/\r\n Target Directory Not Found\r\n\r\n"
    "<root>/dst/gone/inner\r\n Target File Not Found\r\n\r\n"
    "<root>/dst/kind\r\n Contents, Size, Attributes Different\r\n\r\n"
    "<root>/dst/missing.txt\r\n Target File Not Found\r\n\r\n"
    "<root>/dst/mode\r\n Attributes Different\r\n\r\n"
    "<root>/dst/size.txt\r\n Contents, Size Different\r\n\r\n"
    "<root>/dst/when\r\n Last Modification Time Different\r\n\r\n"
    "End Of Quillstead Comparison Info - Monday, 5 June 2000 03:09:14 PM\r\n\r\n";

TEST(DefaultRunReport, AVariedTreeGivesTheReportItAlwaysGave) {
    TempDir tree;
    EngineFixture f;
    const std::string report = ReportOfRun(f, tree);
    // The 11 source files leave out .profile, and neither it nor only.txt has a message: with
    // default switches both go unmentioned.
    EXPECT_EQ(report, kDefaultReport);
}

TEST(DefaultRunReport, TheTargetOnlyCountersFollowEveryOtherLineOnlyWhenSwitchedOn) {
    TempDir tree;
    EngineFixture f;
    f.settings.careful.CheckTargetOnly = 1;
    const std::string report = ReportOfRun(f, tree);
    const std::string tail = Line("Log File Mode:", "Replace") +
                             Line("Source Directories Not Found:", "0") +
                             Line("Source Files Not Found:", "1") + "COMPARISON MESSAGES";
    EXPECT_NE(report.find(tail), std::string::npos) << report;
    EXPECT_NE(report.find("<root>/dst/only.txt\r\n Source File Not Found\r\n"), std::string::npos);

    TempDir other;
    EngineFixture off;
    const std::string plain = ReportOfRun(off, other);
    EXPECT_EQ(plain.find("Source Files Not Found:"), std::string::npos);
    EXPECT_EQ(plain.find("only.txt"), std::string::npos);
}

}  // namespace
}  // namespace qs
