// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Writing a report into a file: the log after a run, the saved list and summary, with the
// fall-back to the dump file "qs_dump.txt" in StartDirectory. Runs on the window thread.
#pragma once

#include <string>

#include "engine/comparison_context.h"
#include "platform/error_codes.h"
#include "results/report_text.h"

namespace qs {

inline constexpr const char* kDumpFileName = "qs_dump.txt";

struct ReportRequest {
    const std::string* commandLine = nullptr;
    const ReportSelection* selection = nullptr;
    bool saveInProgress = false;  // set by the save commands: the report replaces its file
    // Set for a file the user named in a save dialog: it is only ever replaced whole (never
    // written in place, not even in a folder that takes no new file), and a file that
    // cannot be opened or written is not replaced by the dump file and gets no error file
    // entry, as the caller tells the user; `failure`, when given, receives the system's
    // code of the failure.
    bool callerReportsFailure = false;
    ErrorCode* failure = nullptr;
};

// Where a report went.
enum class ReportOutcome {
    NothingToWrite,     // no messages and no summary were asked for: no file was touched
    Written,            // into the file asked for
    WrittenToDumpFile,  // that file could not be opened: appended to the dump file
    Failed,             // written nowhere (error file entries tell why)
};

// Writes one report into the file `fileName` names; on a fall-back to the dump file,
// `fileName` is overwritten with the dump file's full path. A report that falls back to the
// dump file is always appended, and so is a log whose `fileName` already names it (a save
// replaces its file, whatever it names). A report is written whole or not at all: a file
// it replaces is written aside and renamed into place, so a failed write leaves the old
// file as it was; a file it appends to is cut back to its length before the report.
// A log or dump file that another writer holds is waited for, a few seconds at most
// (platform/open_when_free.h); a file named in a save dialog is not. The dump file and a
// log at a relative path are reached through no symbolic link of another user
// (LinkOwner::OwnOnly): such a link counts as a file that cannot be opened. Failures end
// in error file entries (unless the caller reports them) and the outcome Failed.
[[nodiscard]] ReportOutcome WriteComparisonReport(ComparisonContext& ctx, std::string& fileName,
                                                  MessageScope scope, bool includeSummary,
                                                  const ReportRequest& request);

}  // namespace qs
