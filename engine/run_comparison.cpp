// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/run_comparison.h"

#include "engine/add_message.h"
#include "engine/compare_entry.h"
#include "engine/directory_walk.h"
#include "engine/end_of_run.h"
#include "engine/event_flags.h"
#include "engine/message_texts.h"
#include "engine/path_validation.h"
#include "platform/archive_file_system.h"
#include "platform/path_limits.h"
#include "settings/setting_table.h"

namespace qs {
namespace {

// walkerIdle is true again on every way out of a run.
class WalkerBusy {
  public:
    explicit WalkerBusy(RunFlags& flags) : flags_(flags) { flags_.walkerIdle = false; }
    ~WalkerBusy() { flags_.walkerIdle = true; }
    WalkerBusy(const WalkerBusy&) = delete;
    WalkerBusy& operator=(const WalkerBusy&) = delete;

  private:
    RunFlags& flags_;
};

void CopyRunSwitches(ComparisonContext& ctx) {
    const Settings& settings = ctx.settings;
    ComparisonStats& stats = ctx.stats;
    stats.UseSubDirs = settings.UseSubDirs != 0 ? 1 : 0;
    stats.report = settings.report;
    stats.messageLimit = ctx.flags.live.messageLimit.load();
    stats.careful = Normalised(settings.careful);
    stats.hashContents = ctx.observer != nullptr ? static_cast<int>(ctx.observer->Digests()) : 0;
}

// Validates the filter into `filter` and keeps its text in the run's record; true when
// valid.
bool ValidateAndKeepFilter(ComparisonContext& ctx, std::string& filter) {
    const bool valid = ValidateFilter(ctx, filter, kPathMaxChars);
    // Kept even when refused, so the record shows the trimmed text that was rejected.
    ctx.stats.filter = filter;
    return valid;
}

void RefuseMismatchedKinds(ComparisonContext& ctx, PathKind sourceKind) {
    const std::string message =
        sourceKind == PathKind::Folder ? kTargetFileForSourceFolder : kTargetFolderForSourceFile;
    if (ctx.switches.QuietMode == 0) {
        ctx.host.ShowPrompt("Mismatched comparison parameters.", &message, PromptOwner::MainWindow,
                            PromptOk | PromptDetails, kCompareErrorCaption);
    }
    AddMessage(ctx, ctx.stats.targetPath, message, sourceKind == PathKind::File, EF_SYSTEM_ERROR);
    ++ctx.stats.systemErrors;
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

void CompareTwoFiles(ComparisonContext& ctx) {
    // The filter plays no part in a file pair; the record keeps the box text as typed.
    ctx.stats.filter = ctx.host.ReadBoxText(Box::Filter).substr(0, kPathMaxChars);
    CompareFilePair(ctx, ctx.stats.sourcePath, ctx.stats.targetPath);
    // An empty text counts as blank too, since find_first_not_of then also returns npos.
    if (IsBlank(ctx.stats.filter)) {
        ctx.stats.filter = "Null Filter";
    }
}

// With ReadArchives, a side that names a file holding an archive becomes the folder the
// archive was made from; false for any other file, which stays a file. Against a folder or
// an archive opened before, and when the run compares contents, the one read of the
// archive compares its members with the other side's files too.
bool OpenAsArchive(ComparisonContext& ctx, ArchiveFileSystem& archives, const std::string& path,
                   PathKind kind, const std::string& other, PathKind otherKind, bool isSource) {
    if (ctx.stats.careful.ReadArchives == 0 || kind != PathKind::File) {
        return false;
    }
    std::string full;
    if (ctx.fs.FullPath(path, full) != ERROR_SUCCESS) {
        return false;
    }
    const bool contents =
        ctx.stats.report.CheckFilesDifferent != 0 && ctx.stats.careful.ReadFromDisk == 0;
    // The source is opened first: where the target may be an archive too, the source's read
    // keeps its members' digests for the target's read.
    ArchiveFileSystem::Pairing pairing{other, isSource, [&ctx] { return ctx.flags.RunCheck(); }};
    pairing.digestsOnly = isSource && otherKind == PathKind::File;
    // A baseline being recorded or judged takes the digests the one read makes.
    pairing.digests = ctx.stats.hashContents != 0;
    const bool compare = contents && (otherKind == PathKind::Folder || archives.InArchive(other) ||
                                      pairing.digestsOnly);
    // A file that cannot be read stays a file; its comparison reports why.
    ErrorCode code = ERROR_SUCCESS;
    return archives.Open(path, full, code, compare ? &pairing : nullptr) == ArchiveOpening::Opened;
}

// The run once both paths are known to be valid.
void CompareValidPaths(ComparisonContext& ctx, const std::string& source, const std::string& target,
                       PathKind sourceKind, PathKind targetKind) {
    std::string filter;
    if (sourceKind != targetKind) {
        RefuseMismatchedKinds(ctx, sourceKind);
        ValidateAndKeepFilter(ctx, filter);
        EndOfRun(ctx);
        return;
    }
    if (sourceKind == PathKind::File) {
        CompareTwoFiles(ctx);
        EndOfRun(ctx);
        return;
    }
    if (!ValidateAndKeepFilter(ctx, filter)) {
        EndOfRun(ctx);
        return;
    }
    if (WalkDirectories(ctx, source, target, filter) == WalkEnding::Ended) {
        EndOfRun(ctx);
    }
}

}  // namespace

void RunComparison(ComparisonContext& ctx) {
    ctx.flags.listLimited = false;
    {
        // A Stop from the window thread writes cancelled under runLock. One that came
        // between the start and this point still cancels the run the record describes.
        std::lock_guard lock(ctx.flags.runLock);
        ctx.stats = ComparisonStats{};
        ctx.stats.cancelled = ctx.flags.runActive ? 0 : 1;
    }
    const WalkerBusy busy(ctx.flags);
    CopyRunSwitches(ctx);

    std::string source;
    std::string target;
    const PathKind sourceKind = ValidatePath(
        ctx, source, kPathMaxChars, {.side = PathSide::Source, .fromBox = true, .report = true});
    const PathKind targetKind = ValidatePath(
        ctx, target, kPathMaxChars, {.side = PathSide::Target, .fromBox = true, .report = true});
    ctx.stats.sourcePath = source;
    ctx.stats.targetPath = target;

    if (sourceKind == PathKind::Invalid || targetKind == PathKind::Invalid) {
        std::string filter;
        ValidateAndKeepFilter(ctx, filter);  // a bad filter is reported in the same run
        EndOfRun(ctx);
        return;
    }
    // The run reads its paths through a file system that shows each archive side as a
    // folder; it lives as long as the run.
    ArchiveFileSystem archives(ctx.fs);
    const bool sourceArchive =
        OpenAsArchive(ctx, archives, source, sourceKind, target, targetKind, true);
    const bool targetArchive =
        OpenAsArchive(ctx, archives, target, targetKind, source, sourceKind, false);
    if (!sourceArchive && !targetArchive) {
        CompareValidPaths(ctx, source, target, sourceKind, targetKind);
        return;
    }
    if (sourceArchive) {
        ctx.stats.sourceIsFile = 0;
        ctx.stats.sourceIsArchive = 1;
    }
    if (targetArchive) {
        ctx.stats.targetIsFile = 0;
        ctx.stats.targetIsArchive = 1;
    }
    ComparisonContext archiveCtx = ctx.ReadingThrough(archives);
    CompareValidPaths(archiveCtx, source, target, sourceArchive ? PathKind::Folder : sourceKind,
                      targetArchive ? PathKind::Folder : targetKind);
}

}  // namespace qs
