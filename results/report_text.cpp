// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/report_text.h"

#include <cstdio>
#include <string_view>

#include "platform/date_time_text.h"
#include "platform/visible_name.h"
#include "results/summary_counters.h"

namespace qs {
namespace {

// Lays the report out as a series of small writes into the sink and keeps no state between calls.
// WriteReportText sets the order: separator, start banner, command line, then summary and messages
// if asked for, and the end banner. The summary is taken from the run's statistics, the message
// texts from the store. Labelled lines go through WriteLine, which pads the label and passes the
// value to WriteName, so that paths and filters cannot break the layout.
constexpr std::string_view kCrlfCrlf = "\r\n\r\n";
constexpr std::size_t kLabelWidth = 60;

// The blanks are filled in at compile time and have no terminating zero, so they must be written
// with an explicit length, as WriteLine does.
struct Blanks {
    char text[kLabelWidth];
    constexpr Blanks() : text() {
        for (char& c : text) {
            c = ' ';
        }
    }
};
constexpr Blanks kBlanks;

// A name's control characters would split the report's lines (and act on a terminal that
// shows it), so a name is written in its visible form; nearly every name is its own.
void WriteName(ReportSink& sink, std::string_view name) {
    if (IsShownAsIs(name, VisibleFor::Text)) {
        sink.Write(name);
    } else {
        sink.Write(VisibleName(name, VisibleFor::Text));
    }
}

// One summary line: the label padded with blanks to column 60, the value, CRLF CRLF.
void WriteLine(ReportSink& sink, std::string_view label, std::string_view value) {
    sink.Write(label);
    // A label of 60 characters or more gets no blanks, and the test keeps the unsigned subtraction
    // from wrapping. "Filter:" has 7 characters and gets 53 blanks.
    if (label.size() < kLabelWidth) {
        sink.Write(std::string_view(kBlanks.text, kLabelWidth - label.size()));
    }
    WriteName(sink, value);
    sink.Write(kCrlfCrlf);
}

void WriteLine(ReportSink& sink, std::string_view label, int value) {
    // Sixteen bytes are enough for the longest 32-bit value, -2147483648, which takes 11
    // characters and the closing zero.
    char number[16];
    const int length = std::snprintf(number, sizeof number, "%d", value);
    // The string_view argument picks the text overload, so this call does not come back here.
    WriteLine(sink, label, std::string_view(number, static_cast<std::size_t>(length)));
}

std::string_view YesNo(int flag) {
    return flag ? "Yes" : "No";
}

// Reads the clock at each call, so the start and end banners carry the times at which the report
// is written, not those of the run.
void WriteBanner(ReportSink& sink, std::string_view title, Clock& clock) {
    char date[kDateTimeTextSize];
    sink.Write(title);
    sink.Write(FormatDateTimeText(clock.LocalTime(), date));
    sink.Write(kCrlfCrlf);
}

// The run's switches, paths and limit: lines 1 to 18 of the summary.
void WriteRunSettings(ReportSink& sink, const ComparisonStats& s) {
    WriteLine(sink, s.sourceIsFile ? "Source File:" : "Source Directory:", s.sourcePath);
    WriteLine(sink, s.targetIsFile ? "Target File:" : "Target Directory:", s.targetPath);
    WriteLine(sink, "Filter:", s.filter);
    WriteLine(sink, "Comparison Cancelled:", YesNo(s.cancelled));
    WriteLine(sink, "Include Subdirectories:", YesNo(s.UseSubDirs));
    WriteLine(sink, "Report 'File Not Found':", YesNo(s.report.CheckFileNotFound));
    WriteLine(sink, "Report 'File Attributes Different':", YesNo(s.report.CheckFileAttributes));
    WriteLine(sink, "Report 'File Size Different':", YesNo(s.report.CheckFileSize));
    WriteLine(sink, "Report 'File Contents Different':", YesNo(s.report.CheckFilesDifferent));
    WriteLine(sink,
              "Report 'File Creation Time Different':", YesNo(s.report.CheckFileCreationTime));
    WriteLine(sink,
              "Report 'File Last Access Time Different':", YesNo(s.report.CheckFileAccessTime));
    WriteLine(sink,
              "Report 'File Last Modification Time Different':", YesNo(s.report.CheckFileModTime));
    WriteLine(sink, "Report 'Directory Not Found':", YesNo(s.report.CheckDirNotFound));
    WriteLine(sink, "Report 'Directory Attributes Different':", YesNo(s.report.CheckDirAttributes));
    WriteLine(sink,
              "Report 'Directory Creation Time Different':", YesNo(s.report.CheckDirCreationTime));
    WriteLine(sink,
              "Report 'Directory Last Access Time Different':", YesNo(s.report.CheckDirAccessTime));
    WriteLine(sink, "Report 'Directory Last Modification Time Different':",
              YesNo(s.report.CheckDirModTime));
    // Any negative limit prints as "None", while 0 prints as the number 0.
    if (s.messageLimit < 0) {
        WriteLine(sink, "Message Limit:", "None");
    } else {
        WriteLine(sink, "Message Limit:", s.messageLimit);
    }
}

// The counters: lines 19 to 38; a difference count only when the run looked for it.
void WriteCounters(ReportSink& sink, const ComparisonStats& s) {
    const auto counters = SummaryCounters();
    // The enum value serves as an index into the table, so the table must keep the enum's order,
    // or the size and duration lines land in the wrong place.
    const auto firstFound = static_cast<std::size_t>(SummaryCount::SourceDirsFound);
    for (std::size_t i = 0; i < counters.size(); ++i) {
        if (i == firstFound) {
            char text[kDurationTextSize];
            WriteLine(sink, "Total Bytes Compared:", FormatSizeText(s.bytesCompared, text));
            WriteLine(sink, "Comparison Duration:",
                      FormatDurationText(static_cast<int32_t>(s.durationMs), text));
        }
        const SummaryCounter& counter = counters[i];
        // A counter without a report label is passed over whatever its value. One the run did not
        // look for is left out too, so that it cannot be mistaken for a count of 0.
        if (counter.reportLabel != nullptr && WasCounted(counter, s)) {
            WriteLine(sink, counter.reportLabel, s.*counter.count);
        }
    }
}

void WriteSummary(ReportSink& sink, const ReportInput& input) {
    sink.Write("COMPARISON SUMMARY");
    sink.Write(kCrlfCrlf);
    WriteRunSettings(sink, input.stats);
    WriteCounters(sink, input.stats);
    WriteLine(sink, "Log File Mode:", input.appendLogSetting ? "Append" : "Replace");
    // After every line of the classic layout, so that readers of that layout meet it
    // unchanged; only a run that looked for entries the source lacks has them.
    if (input.stats.careful.CheckTargetOnly) {
        WriteLine(sink, "Source Directories Not Found:", input.stats.sourceDirsNotFound);
        WriteLine(sink, "Source Files Not Found:", input.stats.sourceFilesNotFound);
    }
}

// The heading's numbers come from the statistics and the selection, while the loop reads the
// store, so the caller must pass ones that belong together.
void WriteMessages(ReportSink& sink, MessageScope scope, const ReportInput& input) {
    const bool all = scope == MessageScope::AllMessages;
    const ReportSelection* selection = all ? nullptr : input.selection;
    // The longer heading needs at most 70 characters with 64-bit sizes, so neither form is cut
    // short and `length` stays within the buffer.
    char heading[96];
    int length;
    if (all) {
        length = std::snprintf(heading, sizeof heading, "COMPARISON MESSAGES - %d of %d\r\n\r\n",
                               input.stats.messagesWritten, input.stats.messagesWritten);
    } else {
        length = std::snprintf(
            heading, sizeof heading, "COMPARISON MESSAGES - Selected %zu of %d\r\n\r\n",
            selection ? selection->selectedCount : std::size_t{0}, input.stats.messagesWritten);
    }
    sink.Write(std::string_view(heading, static_cast<std::size_t>(length)));

    const std::size_t count = input.store.Count();
    // This asks about the store, not the selection: with messages present but none selected, the
    // heading stands alone.
    if (count == 0) {
        sink.Write("No Messages");
        sink.Write(kCrlfCrlf);
        return;
    }
    // The std::function is tested as well, because calling an empty one throws. A null selection
    // gives a heading with "Selected 0" and no messages.
    const bool canSelect = selection != nullptr && selection->isSelected;
    for (std::size_t i = 0; i < count; ++i) {
        if (!all && !(canSelect && selection->isSelected(i))) {
            continue;
        }
        const MessageRecord* record = input.store.At(i);
        if (record == nullptr) {
            continue;
        }
        WriteName(sink, record->path);
        sink.Write("\r\n");
        sink.Write(record->message);
        sink.Write(kCrlfCrlf);
    }
}

}  // namespace

void WriteReportText(ReportSink& sink, MessageScope scope, bool includeSummary, bool appending,
                     const ReportInput& input) {
    if (appending) {
        sink.Write(kCrlfCrlf);
    }
    sink.Write(std::string_view(
        "********************************************************************************"));
    sink.Write(kCrlfCrlf);
    WriteBanner(sink, "Start Of Quillstead Comparison Info - ", input.clock);

    sink.Write("Command-line used at program startup: ");
    // The pointer is tested before the text behind it, since the caller may pass null.
    const bool hasCommandLine = input.commandLine != nullptr && !input.commandLine->empty();
    WriteName(sink, hasCommandLine ? std::string_view(*input.commandLine) : "None");
    sink.Write(kCrlfCrlf);

    if (includeSummary) {
        WriteSummary(sink, input);
    }
    // NoMessages leaves out the heading as well, so a report of the summary alone has no empty
    // message section.
    if (scope != MessageScope::NoMessages) {
        WriteMessages(sink, scope, input);
    }
    WriteBanner(sink, "End Of Quillstead Comparison Info - ", input.clock);
}

}  // namespace qs
