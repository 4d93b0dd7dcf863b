// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "baseline/baseline_recording.h"

#include <chrono>
#include <utility>

#include "platform/visible_name.h"

namespace qs {
namespace {

// Turns one comparison run into one stored baseline. Begin builds the writer on the file and then
// the recorder on top of that writer; the run feeds the recorder; Finish takes the writer out of
// the object, closes the recorder and either commits or lets the writer's destructor roll back.
// writer_ carries the state between the two calls: it is set only from a successful Begin until
// Finish.
int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string CheckLetters(const ReportFlags& report) {
    // The order of this table is the order of the letters: with only CheckFileModTime and
    // CheckFileNotFound nonzero the result is "FM". With no flag set it is empty.
    const std::pair<char, int ReportFlags::*> letters[] = {
        {'F', &ReportFlags::CheckFileNotFound},   {'D', &ReportFlags::CheckDirNotFound},
        {'N', &ReportFlags::CheckFilesDifferent}, {'Z', &ReportFlags::CheckFileSize},
        {'B', &ReportFlags::CheckFileAttributes}, {'E', &ReportFlags::CheckFileCreationTime},
        {'L', &ReportFlags::CheckFileAccessTime}, {'M', &ReportFlags::CheckFileModTime},
        {'U', &ReportFlags::CheckDirAttributes},  {'C', &ReportFlags::CheckDirCreationTime},
        {'T', &ReportFlags::CheckDirAccessTime},  {'I', &ReportFlags::CheckDirModTime},
    };
    std::string text;
    for (const auto& [letter, flag] : letters) {
        if (report.*flag != 0) {
            text += letter;
        }
    }
    return text;
}

std::string BaselineRecording::Begin(FileSystem& fs, const std::string& file,
                                     EntryObserver* judge) {
    file_ = file;
    writer_ = std::make_unique<BaselineWriter>();
    BaselineInfo info;
    info.recordedAt = SecondsNow();
    if (BaselineOutcome begun = writer_->Begin(file_, info); !begun.Ok()) {
        writer_.reset();
        return begun.Text(file_);
    }
    recorder_ = std::make_unique<BaselineRecorder>(fs, *writer_, judge);
    return {};
}

std::string BaselineRecording::Finish(const ComparisonStats& stats, bool endedEarly) {
    // There is nothing to finish when Begin failed, as it has already returned the problem, or
    // when an earlier Finish took the writer.
    if (!writer_) {
        return {};
    }
    // Rolled back unless committed below.
    const std::unique_ptr<BaselineWriter> writer = std::move(writer_);
    // The recorder was built on this writer, and moving the unique_ptr leaves the writer object
    // where it is, so it is still there for Close. Failure is read only after Close.
    recorder_->Close();
    if (!recorder_->Failure().Ok()) {
        return recorder_->Failure().Text(file_);
    }
    // A baseline of part of the source would later pass what it never held.
    if (endedEarly || stats.cancelled != 0) {
        return "the run ended early, so no baseline was recorded in " +
               VisibleName(file_, VisibleFor::Text) +
               " (the message limit ends a run early: /A:0 switches it off)";
    }
    BaselineInfo info;
    info.recordedAt = SecondsNow();
    info.sourceRoot = stats.sourcePath;
    info.targetRoot = stats.targetPath;
    info.filter = stats.filter;
    info.checks = CheckLetters(stats.report);
    info.rootIsFolder = stats.sourceIsFile == 0;
    if (BaselineOutcome committed = writer->Commit(info); !committed.Ok()) {
        return committed.Text(file_);
    }
    return {};
}

}  // namespace qs
