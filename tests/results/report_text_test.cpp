// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/report_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/sequence_clock.h"

namespace qs {
namespace {

using test::MakeTime;
using test::SequenceClock;

// The two times that the fixture's clock hands out, as the report spells them: hour 15 becomes 03
// PM, and the day, minute and second come from the same values.
constexpr const char* kStartTime = "Monday, 5 June 2000 03:07:09 PM";
constexpr const char* kEndTime = "Monday, 5 June 2000 03:09:14 PM";

// The run of the golden report: a folder comparison that looked for everything but
// missing folders and access times.
ComparisonStats GoldenStats() {
    // The three switches not set here (missing folders and both access times) stay off, so the
    // golden report has their "Report" lines with "No" and no counter lines for them.
    ComparisonStats s;
    s.summaryReady = 1;
    s.sourcePath = "/src/S/";
    s.targetPath = "/dst/T/";
    s.filter = "*.txt";
    s.UseSubDirs = 1;
    s.report.CheckFileNotFound = 1;
    s.report.CheckFileAttributes = 1;
    s.report.CheckFileSize = 1;
    s.report.CheckFilesDifferent = 1;
    s.report.CheckFileCreationTime = 1;
    s.report.CheckFileModTime = 1;
    s.report.CheckDirAttributes = 1;
    s.report.CheckDirCreationTime = 1;
    s.report.CheckDirModTime = 1;
    s.messagesWritten = 2;
    s.messageLimit = 100;
    s.sourceDirsFound = 3;
    s.sourceFilesFound = 12;
    s.targetFilesNotFound = 1;
    s.contentsDifferent = 1;
    s.systemErrors = 1;
    // Large enough for two separators, so the grouping by thousands is seen in the golden report.
    s.bytesCompared = 1234567;
    // 125,300 ms is 125.3 seconds, which the report writes as "2 Mins 5.3 Secs".
    s.durationMs = 125300;
    return s;
}

void AddRecord(MessageStore& store, const std::string& path, const std::string& message) {
    // Appends by using the current count as the row, and numbers the record from 1. StoreInsert
    // must answer with that same row. A failed ASSERT leaves only this helper, not the test that
    // called it.
    const int row = static_cast<int>(store.Count());
    ASSERT_EQ(store.StoreInsert(row, path, message, row + 1, 0, 0, nullptr, nullptr), row);
}

class ReportTextTest : public ::testing::Test {
  protected:
    // A store that cannot be set up ends the test here, before its body runs.
    void SetUp() override { ASSERT_TRUE(store.InitMessageStore()); }

    // Builds the input anew for every call, so a test changes stats, store or appendLog and calls
    // again to see the effect. A report reads the clock twice, for its first and last banner, so a
    // test that compares two whole reports has to rewind the clock between them.
    std::string Write(MessageScope scope, bool includeSummary, bool appending,
                      const std::string* commandLine = nullptr,
                      const ReportSelection* selection = nullptr) {
        StringSink sink;
        const ReportInput input{stats, store, appendLog, commandLine, selection, clock};
        WriteReportText(sink, scope, includeSummary, appending, input);
        return sink.text;
    }

    ComparisonStats stats = GoldenStats();
    MessageStore store;
    int appendLog = 1;
    // The first reading is the start and the second the end, 2 minutes 5 seconds later, in step
    // with the duration in GoldenStats.
    SequenceClock clock{MakeTime(2000, 6, 1, 5, 15, 7, 9), MakeTime(2000, 6, 1, 5, 15, 9, 14)};
};

TEST_F(ReportTextTest, GoldenLogReportByteForByte) {
    AddRecord(store, "/dst/T/a.txt", " Target File Not Found");
    AddRecord(store, "/dst/T/sub/b.txt", " Contents Different");
    const std::string commandLine = "/S:/src/S /T:/dst/T /R";
    // Compared byte for byte, so this text fixes the order of the sections, the CR LF pairs and
    // the padding. A change of the layout has to be made here on purpose. The two leading line
    // ends are there because the report is written as one being appended.
    const std::string expected =
        "\r\n\r\n"
        "********************************************************************************"
        "\r\n\r\n"
        "Start Of Quillstead Comparison Info - Monday, 5 June 2000 03:07:09 PM\r\n\r\n"
        "Command-line used at program startup: /S:/src/S /T:/dst/T /R\r\n\r\n"
        "COMPARISON SUMMARY\r\n\r\n"
        "Source Directory:                                           /src/S/\r\n\r\n"
        "Target Directory:                                           /dst/T/\r\n\r\n"
        "Filter:                                                     *.txt\r\n\r\n"
        "Comparison Cancelled:                                       No\r\n\r\n"
        "Include Subdirectories:                                     Yes\r\n\r\n"
        "Report 'File Not Found':                                    Yes\r\n\r\n"
        "Report 'File Attributes Different':                         Yes\r\n\r\n"
        "Report 'File Size Different':                               Yes\r\n\r\n"
        "Report 'File Contents Different':                           Yes\r\n\r\n"
        "Report 'File Creation Time Different':                      Yes\r\n\r\n"
        "Report 'File Last Access Time Different':                   No\r\n\r\n"
        "Report 'File Last Modification Time Different':             Yes\r\n\r\n"
        "Report 'Directory Not Found':                               No\r\n\r\n"
        "Report 'Directory Attributes Different':                    Yes\r\n\r\n"
        "Report 'Directory Creation Time Different':                 Yes\r\n\r\n"
        "Report 'Directory Last Access Time Different':              No\r\n\r\n"
        "Report 'Directory Last Modification Time Different':        Yes\r\n\r\n"
        "Message Limit:                                              100\r\n\r\n"
        "Messages Written:                                           2\r\n\r\n"
        "System Errors:                                              1\r\n\r\n"
        "File Errors:                                                0\r\n\r\n"
        "Files Skipped:                                              0\r\n\r\n"
        "Total Bytes Compared:                                       1,234,567\r\n\r\n"
        "Comparison Duration:                                        2 Mins 5.3 Secs\r\n\r\n"
        "Source Directories Found:                                   3\r\n\r\n"
        "Source Files Found:                                         12\r\n\r\n"
        "Target Files Not Found:                                     1\r\n\r\n"
        "Contents Different:                                         1\r\n\r\n"
        "File Attributes Different:                                  0\r\n\r\n"
        "File Size Different:                                        0\r\n\r\n"
        "File Creation Time Different:                               0\r\n\r\n"
        "File Last Modification Time Different:                      0\r\n\r\n"
        "Directory Attributes Different:                             0\r\n\r\n"
        "Directory Creation Time Different:                          0\r\n\r\n"
        "Directory Last Modification Time Different:                 0\r\n\r\n"
        "Log File Mode:                                              Append\r\n\r\n"
        "COMPARISON MESSAGES - 2 of 2\r\n\r\n"
        "/dst/T/a.txt\r\n Target File Not Found\r\n\r\n"
        "/dst/T/sub/b.txt\r\n Contents Different\r\n\r\n"
        "End Of Quillstead Comparison Info - Monday, 5 June 2000 03:09:14 PM\r\n\r\n";
    EXPECT_EQ(Write(MessageScope::AllMessages, true, true, &commandLine), expected);
}

// Each counter that belongs to a switch is written only when the run looked for it, while
// the switch's own "Report" line stays and says "No".
TEST_F(ReportTextTest, CounterLinesFollowTheRunsSwitches) {
    // The flag is a pointer to member, so one loop can turn each switch of stats.report on and off
    // by itself. A new switch needs a row here with both of its labels.
    const struct {
        int ReportFlags::*flag;
        const char* reportLabel;
        const char* counterLabel;
    } cases[] = {
        {&ReportFlags::CheckDirNotFound,
         "Report 'Directory Not Found':", "Target Directories Not Found:"},
        {&ReportFlags::CheckFileNotFound, "Report 'File Not Found':", "Target Files Not Found:"},
        {&ReportFlags::CheckFilesDifferent,
         "Report 'File Contents Different':", "Contents Different:"},
        {&ReportFlags::CheckFileAttributes,
         "Report 'File Attributes Different':", "File Attributes Different:"},
        {&ReportFlags::CheckFileSize, "Report 'File Size Different':", "File Size Different:"},
        {&ReportFlags::CheckFileCreationTime,
         "Report 'File Creation Time Different':", "File Creation Time Different:"},
        {&ReportFlags::CheckFileAccessTime,
         "Report 'File Last Access Time Different':", "File Last Access Time Different:"},
        {&ReportFlags::CheckFileModTime, "Report 'File Last Modification Time Different':",
         "File Last Modification Time Different:"},
        {&ReportFlags::CheckDirAttributes,
         "Report 'Directory Attributes Different':", "Directory Attributes Different:"},
        {&ReportFlags::CheckDirCreationTime,
         "Report 'Directory Creation Time Different':", "Directory Creation Time Different:"},
        {&ReportFlags::CheckDirAccessTime,
         "Report 'Directory Last Access Time Different':", "Directory Last Access Time Different:"},
        {&ReportFlags::CheckDirModTime, "Report 'Directory Last Modification Time Different':",
         "Directory Last Modification Time Different:"},
    };
    // Builds the start of a line as the report lays it out: the label padded to 60 characters,
    // then the value. The line end in front ties the match to the start of a line, so a label
    // inside a longer one does not count.
    auto line = [](std::string label, const char* value) {
        label.resize(60, ' ');
        return "\r\n" + label + value;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counterLabel);
        // The flag is set first and cleared after, whatever GoldenStats gave it. It stays off for
        // the rest of the loop, which does no harm because each case looks only at its own two
        // lines.
        stats.report.*c.flag = 1;
        std::string text = Write(MessageScope::NoMessages, true, false);
        EXPECT_NE(text.find(line(c.reportLabel, "Yes")), std::string::npos);
        // The value is left empty because only the presence of the line matters here, not its
        // count.
        EXPECT_NE(text.find(line(c.counterLabel, "")), std::string::npos);
        stats.report.*c.flag = 0;
        text = Write(MessageScope::NoMessages, true, false);
        EXPECT_NE(text.find(line(c.reportLabel, "No")), std::string::npos);
        // Searched without the padding, so the counter line would be found even if it were laid
        // out differently.
        EXPECT_EQ(text.find("\n" + std::string(c.counterLabel)), std::string::npos);
    }
}

TEST_F(ReportTextTest, EveryValueStartsInColumn61) {
    // Turns on the three switches that GoldenStats leaves off, so that every counter line is in
    // the table.
    stats.report.CheckDirNotFound = 1;
    stats.report.CheckFileAccessTime = 1;
    stats.report.CheckDirAccessTime = 1;
    const std::string text = Write(MessageScope::NoMessages, true, false);
    // Skips the heading: 18 characters and two line ends of 2 bytes each make 22.
    const std::size_t begin = text.find("COMPARISON SUMMARY\r\n\r\n") + 22;
    const std::size_t end = text.find("End Of Quillstead");
    int lines = 0;
    for (std::size_t at = begin; at < end;) {
        const std::size_t lineEnd = text.find("\r\n\r\n", at);
        const std::string_view line(text.data() + at, lineEnd - at);
        SCOPED_TRACE(std::string(line));
        // An ASSERT, because the checks below read position 60 and a shorter line would be read
        // past its end.
        ASSERT_GT(line.size(), 60u);
        EXPECT_EQ(line[59], ' ');
        EXPECT_NE(line[60], ' ');
        // The first colon has to be the last character before the padding, so a label holds no
        // other colon and nothing stands between it and the blanks.
        EXPECT_EQ(line.find(':'), line.find_last_not_of(' ', 59));
        // Steps over the two line ends that close each entry, to the first character of the next
        // label.
        at = lineEnd + 4;
        ++lines;
    }
    // Five lines on what was compared, 12 "Report" lines, 7 on limits, errors, bytes and duration,
    // 2 source counts, 12 switch counters and the log mode make 39.
    EXPECT_EQ(lines, 39);  // the whole table when every switch was on
}

TEST_F(ReportTextTest, RunValuesAndSettingTexts) {
    // The table below keeps its address, so it has to outlive the loop. An empty command line must
    // read the same as none at all.
    const std::string empty;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; they change only
        // what they are handed.
        void (*change)(ComparisonStats&, int& appendLog);
        const std::string* commandLine;
        const char* expectedLine;
    };
    // The limit cases separate no limit from a limit of zero: -100 gives "None", while 0 is
    // written as the number 0.
    const Case cases[] = {
        {"no limit", [](ComparisonStats& s, int&) { s.messageLimit = -100; }, nullptr,
         "Message Limit:                                              None\r\n"},
        {"limit 100", [](ComparisonStats& s, int&) { s.messageLimit = 100; }, nullptr,
         "Message Limit:                                              100\r\n"},
        {"limit 0", [](ComparisonStats& s, int&) { s.messageLimit = 0; }, nullptr,
         "Message Limit:                                              0\r\n"},
        {"cancelled", [](ComparisonStats& s, int&) { s.cancelled = 1; }, nullptr,
         "Comparison Cancelled:                                       Yes\r\n"},
        {"source file", [](ComparisonStats& s, int&) { s.sourceIsFile = 1; }, nullptr,
         "Source File:                                                /src/S/\r\n"},
        {"target file", [](ComparisonStats& s, int&) { s.targetIsFile = 1; }, nullptr,
         "Target File:                                                /dst/T/\r\n"},
        {"replace", [](ComparisonStats&, int& append) { append = 0; }, nullptr,
         "Log File Mode:                                              Replace\r\n"},
        {"no bytes", [](ComparisonStats& s, int&) { s.bytesCompared = 0; }, nullptr,
         "Total Bytes Compared:                                       0\r\n"},
        {"largest byte count", [](ComparisonStats& s, int&) { s.bytesCompared = 4294967295u; },
         nullptr, "Total Bytes Compared:                                       4,294,967,295\r\n"},
        {"no command line", [](ComparisonStats&, int&) {}, nullptr,
         "Command-line used at program startup: None\r\n"},
        {"empty command line", [](ComparisonStats&, int&) {}, &empty,
         "Command-line used at program startup: None\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same run, or the change made by one case would still be there
        // in the next.
        stats = GoldenStats();
        appendLog = 1;
        c.change(stats, appendLog);
        const std::string text = Write(MessageScope::NoMessages, true, false, c.commandLine);
        // The LF in front and the line end inside expectedLine enclose the whole line, so a value
        // of 100 cannot match the start of 1000.
        EXPECT_NE(text.find(std::string("\n") + c.expectedLine), std::string::npos) << text;
    }
}

// The log mode is the setting as it is now; every other line, the Report lines among them,
// tells the last run.
TEST_F(ReportTextTest, ChangingAppendLogChangesOnlyTheLogModeLine) {
    appendLog = 1;
    const std::string before = Write(MessageScope::NoMessages, true, false);
    // Without this the banners of the second report would carry other times, and the comparison of
    // the whole texts would fail for that reason alone.
    clock.Rewind();
    appendLog = 0;
    const std::string after = Write(MessageScope::NoMessages, true, false);
    const std::string appendLine =
        "Log File Mode:                                              Append\r\n";
    const std::string replaceLine =
        "Log File Mode:                                              Replace\r\n";
    // The expected text is the first report with one line exchanged. Comparing it whole shows that
    // nothing else moved, which a search for the new line could not.
    std::string expected = before;
    const std::size_t at = expected.find(appendLine);
    // Stops the test here if the line is missing, since replace would throw on a position past the
    // end.
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, appendLine.size(), replaceLine);
    EXPECT_EQ(after, expected);
}

TEST_F(ReportTextTest, SelectedMessagesListOnlySelectedRowsInListOrder) {
    // AddRecord does not touch stats, so the total is set by hand to match the 57 records.
    stats.messagesWritten = 57;
    for (int i = 0; i < 57; ++i) {
        AddRecord(store, "/t/f" + std::to_string(i), " Size Different");
    }
    const std::set<std::size_t> selected = {40, 3};
    // The selection is a count for the heading and a question asked for a row. The lambda refers
    // to selected, which therefore has to live until Write returns.
    ReportSelection selection{selected.size(),
                              [&selected](std::size_t row) { return selected.count(row) != 0; }};
    const std::string text =
        Write(MessageScope::SelectedMessages, false, false, nullptr, &selection);
    EXPECT_EQ(text.find("COMPARISON SUMMARY"), std::string::npos);
    // One unbroken piece from the heading to the closing banner, so a row that was not selected
    // would split it and fail the search. Row 3 comes before row 40, as in the store.
    const std::string expected =
        "COMPARISON MESSAGES - Selected 2 of 57\r\n\r\n"
        "/t/f3\r\n Size Different\r\n\r\n"
        "/t/f40\r\n Size Different\r\n\r\n"
        "End Of Quillstead";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(ReportTextTest, MessageSectionHeadingsAndEmptyStore) {
    // GoldenStats counts 2 messages, which would not agree with the empty store.
    stats.messagesWritten = 0;
    const std::string all = Write(MessageScope::AllMessages, false, false);
    EXPECT_NE(all.find("\r\n\r\nCOMPARISON MESSAGES - 0 of 0\r\n\r\nNo Messages\r\n\r\nEnd Of "),
              std::string::npos)
        << all;

    // A summary alone has no message heading at all.
    const std::string summaryOnly = Write(MessageScope::NoMessages, true, false);
    EXPECT_EQ(summaryOnly.find("COMPARISON MESSAGES"), std::string::npos);
    EXPECT_NE(summaryOnly.find("COMPARISON SUMMARY"), std::string::npos);

    // Paths and texts are written whole, however long, bytes as they are held.
    const std::string longPath = "/t/" + std::string(9000, 'x') + "\xE9\\n";
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 4 bytes, the zero and 4 more make 9.
    AddRecord(store, longPath, std::string(" odd\0text", 9));
    const std::string one = Write(MessageScope::AllMessages, false, false);
    EXPECT_NE(one.find(longPath + "\r\n" + std::string(" odd\0text", 9) + "\r\n\r\n"),
              std::string::npos);
}

TEST_F(ReportTextTest, AppendingPutsTwoLineEndsFirstAndBannersReadTheClockTwice) {
    const std::string appended = Write(MessageScope::NoMessages, true, true);
    // Both reports must read the same two times, because they are compared below.
    clock.Rewind();
    const std::string replaced = Write(MessageScope::NoMessages, true, false);
    EXPECT_EQ(appended.rfind("\r\n\r\n****", 0), 0u);
    EXPECT_EQ(replaced.rfind("****", 0), 0u);
    // The two line ends in front are 4 bytes; past them an appended report and a replacing one
    // must be identical.
    EXPECT_EQ(appended.substr(4), replaced);
    // Start and end banner share the words before the time, so the time is what shows that the
    // first reading went into the first banner and the second into the last.
    EXPECT_NE(appended.find(std::string("Comparison Info - ") + kStartTime), std::string::npos);
    EXPECT_NE(
        appended.find(std::string("End Of Quillstead Comparison Info - ") + kEndTime + "\r\n\r\n"),
        std::string::npos);
}

}  // namespace
}  // namespace qs
