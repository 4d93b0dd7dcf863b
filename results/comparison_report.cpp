#include "results/comparison_report.h"

#include <memory>

#include "engine/error_file.h"
#include "results/file_sink.h"
#include "results/report_text.h"

namespace qs {
namespace {

// The report could not go where it was asked to: puts the full path of the dump file in
// StartDirectory into `fileName` and opens that file for appending. Returns null
// (with its error entry written) when the dump file cannot be opened either.
std::unique_ptr<OutputFile> OpenDumpFile(ComparisonContext& ctx, std::string& fileName) {
    std::string dumpPath;
    if (ctx.fs.FullPath(kDumpFileName, dumpPath) != 0) {
        // Without a full path the name itself still means the file in StartDirectory; an
        // empty name would lose every later report.
        dumpPath = kDumpFileName;
    }
    WriteErrorEntry(ctx, " Attempting to save comparison info in dump file: ", dumpPath);
    fileName = dumpPath;

    std::unique_ptr<OutputFile> file;
    if (ctx.fs.OpenForWriting(fileName, WriteMode::OpenAlways, file) != 0) {
        WriteErrorEntry(ctx, " Unable to open dump file: ", fileName);
        return nullptr;
    }
    return file;
}

// True when `fileName` names the dump file in StartDirectory, as the log path does after a
// fall-back: the log then keeps appending there, whatever AppendLog says, so that a later
// replacing log cannot wipe the reports that were dumped there.
bool IsDumpFile(ComparisonContext& ctx, const std::string& fileName) {
    const std::string& start = ctx.settings.StartDirectory;
    std::string dumpPath;
    std::string fullName;
    return !start.empty() && ctx.fs.FullPath(start + "/" + kDumpFileName, dumpPath) == 0 &&
           ctx.fs.FullPath(fileName, fullName) == 0 && fullName == dumpPath;
}

}  // namespace

void WriteComparisonReport(ComparisonContext& ctx, std::string& fileName, MessageScope scope,
                           bool includeSummary, const ReportRequest& request) {
    if (scope == MessageScope::NoMessages && !includeSummary) {
        return;
    }
    // A save replaces its file, even the dump file, as the user chose that file.
    bool appending =
        !request.saveInProgress && (ctx.settings.AppendLog != 0 || IsDumpFile(ctx, fileName));

    std::unique_ptr<OutputFile> file;
    const WriteMode mode = appending ? WriteMode::OpenAlways : WriteMode::CreateAlways;
    if (ctx.fs.OpenForWriting(fileName, mode, file) != 0) {
        WriteErrorEntry(ctx, " Unable to open requested file: ", fileName);
        file = OpenDumpFile(ctx, fileName);
        if (!file) {
            return;
        }
        appending = true;  // the dump file keeps every report it was given
    }

    if (appending && file->SeekToEnd() != 0) {
        file.reset();
        WriteErrorEntry(ctx, " Unable to set file pointer: ", fileName);
        return;
    }

    const ReportInput input{ctx.stats,           ctx.store,         ctx.settings.AppendLog,
                            request.commandLine, request.selection, ctx.clock};
    {
        FileSink sink(*file);
        WriteReportText(sink, scope, includeSummary, appending, input);
        sink.Flush();
    }
    // As with the report's own writes, a failed flush has nowhere to be reported.
    (void)file->Flush();
}

}  // namespace qs
