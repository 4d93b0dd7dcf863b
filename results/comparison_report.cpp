// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/comparison_report.h"

#include <cstdint>
#include <memory>

#include "engine/error_file.h"
#include "platform/open_when_free.h"
#include "results/file_sink.h"
#include "results/report_text.h"
#include "settings/settings.h"

namespace qs {
namespace {

// The report could not go where it was asked to: puts the full path of the dump file in
// StartDirectory into `fileName` and opens that file for appending. Returns null
// (with its error entry written) when the dump file cannot be opened either.
std::unique_ptr<OutputFile> OpenDumpFile(ComparisonContext& ctx, std::string& fileName) {
    const std::string dumpName = InSettingsFolder(ctx.switches, kDumpFileName);
    std::string dumpPath;
    if (ctx.fs.FullPath(dumpName, dumpPath) != ERROR_SUCCESS) {
        // Without a full path the name itself still means the dump file; an empty name
        // would lose every later report.
        dumpPath = dumpName;
    }
    WriteErrorEntry(ctx, " Attempting to save comparison info in dump file: ", dumpPath);
    fileName = dumpPath;

    std::unique_ptr<OutputFile> file;
    if (OpenForWritingWhenFree(ctx.fs, fileName, WriteMode::OpenAlways, LinkOwner::OwnOnly, file) !=
        ERROR_SUCCESS) {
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
    const std::string& folder =
        ctx.switches.SettingsFolder.empty() ? start : ctx.switches.SettingsFolder;
    std::string dumpPath;
    std::string fullName;
    return !folder.empty() &&
           ctx.fs.FullPath(folder + "/" + kDumpFileName, dumpPath) == ERROR_SUCCESS &&
           ctx.fs.FullPath(fileName, fullName) == ERROR_SUCCESS && fullName == dumpPath;
}

// Writes the report into `file` from its current position and makes it the file's
// contents; the first failure's code otherwise.
ErrorCode WriteReport(ComparisonContext& ctx, OutputFile& file, MessageScope scope,
                      bool includeSummary, bool appending, const ReportRequest& request) {
    const ReportInput input{ctx.stats,           ctx.store,         ctx.settings.AppendLog,
                            request.commandLine, request.selection, ctx.clock};
    FileSink sink(file);
    WriteReportText(sink, scope, includeSummary, appending, input);
    sink.Flush();
    if (sink.FirstError() != ERROR_SUCCESS) {
        return sink.FirstError();
    }
    return file.Commit();
}

}  // namespace

ReportOutcome WriteComparisonReport(ComparisonContext& ctx, std::string& fileName,
                                    MessageScope scope, bool includeSummary,
                                    const ReportRequest& request) {
    if (scope == MessageScope::NoMessages && !includeSummary) {
        return ReportOutcome::NothingToWrite;
    }
    // A save replaces its file, even the dump file, as the user chose that file.
    bool appending =
        !request.saveInProgress && (ctx.settings.AppendLog != 0 || IsDumpFile(ctx, fileName));

    const auto fail = [&request](ErrorCode code) {
        if (request.failure != nullptr) {
            *request.failure = code;
        }
        return ReportOutcome::Failed;
    };
    std::unique_ptr<OutputFile> file;
    // A file the user named keeps its old contents unless the new report replaced it whole.
    const WriteMode mode = appending                      ? WriteMode::OpenAlways
                           : request.callerReportsFailure ? WriteMode::ReplaceWholeOnCommit
                                                          : WriteMode::ReplaceOnCommit;
    bool dumped = false;
    // Another run that writes the same log holds it only while it writes its report. A
    // file named in a save dialog is not waited for: its user is told at once.
    const std::chrono::milliseconds wait =
        request.callerReportsFailure ? std::chrono::milliseconds{0} : kWriterWait;
    // A log at a relative path, as the dump file, lies in the folder the program was
    // started in, which others may write to; a path the user gave in full, or picked in a
    // save dialog, leads where the user chose.
    const LinkOwner links =
        !request.callerReportsFailure && (!fileName.starts_with('/') || IsDumpFile(ctx, fileName))
            ? LinkOwner::OwnOnly
            : LinkOwner::Anyone;
    if (const ErrorCode code = OpenForWritingWhenFree(ctx.fs, fileName, mode, links, file, wait);
        code != ERROR_SUCCESS) {
        if (request.callerReportsFailure) {
            return fail(code);
        }
        WriteErrorEntry(ctx, " Unable to open requested file: ", fileName);
        file = OpenDumpFile(ctx, fileName);
        if (!file) {
            return ReportOutcome::Failed;
        }
        appending = true;  // the dump file keeps every report it was given
        dumped = true;
    }

    // Where this report begins: a failed write is cut back to it.
    uint64_t start = 0;
    if (appending && (file->SeekToEnd() != ERROR_SUCCESS || file->Tell(start) != ERROR_SUCCESS)) {
        file.reset();
        WriteErrorEntry(ctx, " Unable to set file pointer: ", fileName);
        return ReportOutcome::Failed;
    }

    if (const ErrorCode code = WriteReport(ctx, *file, scope, includeSummary, appending, request);
        code != ERROR_SUCCESS) {
        // A cut report must not look complete. Should even the cut fail, the error entry
        // below is the only word on what the file holds.
        (void)file->Truncate(start);
        file.reset();
        if (request.callerReportsFailure) {
            return fail(code);
        }
        WriteErrorEntry(ctx, " Unable to write comparison info to file: ", fileName);
        return ReportOutcome::Failed;
    }
    return dumped ? ReportOutcome::WrittenToDumpFile : ReportOutcome::Written;
}

}  // namespace qs
