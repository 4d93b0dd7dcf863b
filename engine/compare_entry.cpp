// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/compare_entry.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/add_message.h"
#include "engine/contents_comparer.h"
#include "engine/event_flags.h"
#include "engine/message_texts.h"
#include "engine/system_error.h"
#include "engine/time_rule.h"

namespace qs {

// The working state of one CompareEntry call, or of one entry examined on a worker.
struct EntryWork {
    bool isFolder = false;
    std::string sourcePath;
    std::string targetPath;
    std::string lookupPath;
    FindData source;
    FindData target;
    bool targetFound = false;
    uint32_t flags = 0;
    bool skipContents = false;
    std::string errorPath;
    ErrorCode errorCode = ERROR_SUCCESS;
    int answer = 0;
    const char* fileErrorText = nullptr;
    // Pair form: the caller looked the target up already and `target` holds its data.
    bool targetGiven = false;
    bool targetBehindLink = false;  // walk form: nothing below the target folder is found
    // Walk form: the folders opened for lookups and opens by the entry's name, when not null.
    LookupFolder* targetLookups = nullptr;
    LookupFolder* sourceLookups = nullptr;
    ContentsDamage damage;  // a contents difference found by reading
    // The contents' SHA-256 of each side, where a baseline asked for them and the file was
    // read to its end; and what the baseline said of the entry's message.
    bool sourceDigestKnown = false;
    bool targetDigestKnown = false;
    Sha256Digest sourceDigest{};
    Sha256Digest targetDigest{};
    BaselineVerdict verdict = BaselineVerdict::None;
    // Filled by the lookup and the contents comparison, for a replay of the status.
    uint64_t finalPosition = 100;
    bool contentsRead = false;
};

namespace {

// Only entries that hold contents are read: a folder has none, and a FIFO, socket or
// device would block the run if opened. Either side decides, so that a target of another
// kind is compared on its listing data rather than reported as a failed open.
bool HoldsContents(const FindData& entry) {
    return !entry.IsDirectory() && !entry.IsSpecial();
}

// An unknown creation time (0) on either side is no difference: many file systems keep
// no birth time, and every entry would differ.
bool CreationTimesDiffer(const TimeRule& rule, const EntryData& source, const EntryData& target) {
    return source.creationTime != 0 && target.creationTime != 0 &&
           !rule.Equal(source.creationTime, target.creationTime);
}

// An unknown access time (0: an archive that records none) is no difference either.
bool AccessTimesDiffer(const TimeRule& rule, const EntryData& source, const EntryData& target) {
    return source.accessTime != 0 && target.accessTime != 0 &&
           !rule.Equal(source.accessTime, target.accessTime);
}

// A mode that one side does not record (a folder an archive leaves implicit) is no
// difference: then only what the attribute word tells besides the mode is compared.
bool AttributesDiffer(uint32_t source, uint32_t target) {
    if (((source | target) & FILE_ATTRIBUTE_MODE_UNKNOWN) == 0) {
        return source != target;
    }
    constexpr uint32_t kFromMode =
        FILE_ATTRIBUTE_MODE_UNKNOWN | FILE_ATTRIBUTE_READONLY | (07777u << PERMISSION_SHIFT);
    return (source & ~kFromMode) != (target & ~kFromMode);
}

// Modification times compared at the step the coarser side records (whole seconds in a
// tar archive): a time is the same when it falls in the same step. An unknown one (0: a
// folder an archive leaves implicit) is no difference.
bool ModificationTimesDiffer(const TimeRule& rule, uint64_t ticks, FileTime source,
                             FileTime target) {
    return source != 0 && target != 0 &&
           !rule.Equal(source - source % ticks, target - target % ticks);
}

// The run's own copies of the switches decide, so that a change of the settings during
// a run does not make it report what its summary says it did not check.
uint32_t MetadataFlags(const ComparisonStats& stats, uint64_t timeTicks, bool isFolder,
                       const EntryData& source, const EntryData& target) {
    const TimeRule rule =
        TimeRule::FromSettings(stats.careful.TimeWindow, stats.careful.IgnoreDstShift);
    const ReportFlags& report = stats.report;
    uint32_t flags = 0;
    if (!isFolder && report.CheckFileSize && source.size != target.size) {
        flags |= EF_SIZE;
    }
    const bool attributes = isFolder ? report.CheckDirAttributes : report.CheckFileAttributes;
    const bool creation = isFolder ? report.CheckDirCreationTime : report.CheckFileCreationTime;
    const bool access = isFolder ? report.CheckDirAccessTime : report.CheckFileAccessTime;
    const bool modification = isFolder ? report.CheckDirModTime : report.CheckFileModTime;
    if (attributes && AttributesDiffer(source.attributes, target.attributes)) {
        flags |= EF_ATTRIBUTES;
    }
    if (creation && CreationTimesDiffer(rule, source, target)) {
        flags |= EF_CREATION_TIME;
    }
    if (access && AccessTimesDiffer(rule, source, target)) {
        flags |= EF_ACCESS_TIME;
    }
    if (modification &&
        ModificationTimesDiffer(rule, timeTicks, source.writeTime, target.writeTime)) {
        flags |= EF_MOD_TIME;
    }
    return flags;
}

// A target folder that is a symbolic link is not a copy of the source folder: looked up
// through its "." entry it would show what it leads to, perhaps the source itself. The
// entry is looked at as it is before anything is looked up through it, so that a link
// that loops, leads to a folder this user may not search or to a mount that does not
// answer is not found like any other link, instead of failing or waiting.
ErrorCode LookUpTargetFolder(EntryContext& ctx, EntryWork& work) {
    FindData own;
    LookupFolder* folder = work.targetLookups;
    const std::string& name = work.source.name;
    const ErrorCode code =
        folder != nullptr ? folder->Lookup(name, own) : ctx.fs.Lookup(work.targetPath, own);
    if (code != ERROR_SUCCESS) {
        return code;
    }
    if (own.IsLink()) {
        return ERROR_PATH_NOT_FOUND;
    }
    return folder != nullptr ? folder->Lookup(name + "/.", work.target)
                             : ctx.fs.Lookup(work.lookupPath, work.target);
}

// One lookup of a walk entry's target. Nothing is found behind a linked target folder.
ErrorCode LookUpWalkTarget(EntryContext& ctx, EntryWork& work) {
    if (work.targetBehindLink) {
        return ERROR_PATH_NOT_FOUND;
    }
    if (work.isFolder) {
        return LookUpTargetFolder(ctx, work);
    }
    if (work.targetLookups != nullptr) {
        return work.targetLookups->Lookup(work.source.name, work.target);
    }
    return ctx.fs.Lookup(work.lookupPath, work.target);
}

// Finds the target entry unless the caller gave it. False when a run check found the run
// no longer active.
bool LookUpTarget(EntryContext& ctx, EntryWork& work) {
    const ReportFlags& report = ctx.stats.report;
    for (;;) {
        if (!ctx.flags.RunCheck()) {
            return false;
        }
        const ErrorCode code = work.targetGiven ? ERROR_SUCCESS : LookUpWalkTarget(ctx, work);
        if (code == ERROR_SUCCESS) {
            work.targetFound = true;
            return true;
        }
        work.target = FindData{};
        if (IsNotFound(code)) {
            work.skipContents = true;
            if (work.isFolder && report.CheckDirNotFound) {
                work.flags = EF_DIR_NOT_FOUND;
            } else if (!work.isFolder && report.CheckFileNotFound) {
                work.flags = EF_FILE_NOT_FOUND;
            }
            return true;
        }
        const std::string errorPath = work.isFolder ? work.targetPath + "/" : work.targetPath;
        work.answer = AskAboutFailure(ctx, code, &errorPath);
        if (work.answer != PromptRetry) {
            work.flags = EF_SYSTEM_ERROR;
            work.errorPath = errorPath;
            work.errorCode = code;
            work.skipContents = true;
            return true;
        }
    }
}

// Opens one file for the contents comparison, offering Retry and Skip. False when a run
// check found the run no longer active; a failure not retried sets EF_SYSTEM_ERROR.
bool OpenForContents(EntryContext& ctx, EntryWork& work, bool isTarget,
                     std::unique_ptr<InputFile>& file) {
    const std::string& path = isTarget ? work.targetPath : work.sourcePath;
    LookupFolder* folder = isTarget ? work.targetLookups : work.sourceLookups;
    const bool fromDisk = ctx.stats.careful.ReadFromDisk != 0;
    for (;;) {
        if (!ctx.flags.RunCheck()) {
            return false;
        }
        ErrorCode code = ERROR_SUCCESS;
        if (folder != nullptr) {
            code = folder->OpenForReading(work.source.name, fromDisk, file);
        } else {
            code = fromDisk ? ctx.fs.OpenForReadingFromDisk(path, file)
                            : ctx.fs.OpenForReading(path, file);
        }
        if (code == ERROR_SUCCESS) {
            return true;
        }
        work.answer = AskAboutFailure(ctx, code, &path);
        if (work.answer != PromptRetry) {
            work.flags = EF_SYSTEM_ERROR;  // the metadata flags are dropped
            work.errorPath = path;
            work.errorCode = code;
            work.skipContents = true;
            return true;
        }
    }
}

// Both files' stamps, taken before and after a read from the disk.
struct PairStamps {
    FileStamp source;
    FileStamp target;
    ErrorCode code = ERROR_SUCCESS;
};

PairStamps TakeStamps(InputFile& source, InputFile& target) {
    PairStamps stamps;
    stamps.code = source.Stamp(stamps.source);
    if (stamps.code == ERROR_SUCCESS) {
        stamps.code = target.Stamp(stamps.target);
    }
    return stamps;
}

// Equal contents read from the disk count only when neither file changed while it was
// read: a writer racing the read could make two different files read the same. A stamp
// that cannot be taken counts as a change.
void CheckReadWasStill(EntryWork& work, const PairStamps& before, InputFile& source,
                       InputFile& target) {
    const PairStamps after = TakeStamps(source, target);
    const bool sourceStill = before.code == ERROR_SUCCESS && after.code == ERROR_SUCCESS &&
                             before.source == after.source;
    const bool targetStill = before.code == ERROR_SUCCESS && after.code == ERROR_SUCCESS &&
                             before.target == after.target;
    if (sourceStill && targetStill) {
        return;
    }
    work.flags = EF_FILE_ERROR;  // the metadata flags are dropped
    work.fileErrorText = kChangedWhileRead;
    work.errorPath = sourceStill ? work.targetPath : work.sourcePath;
}

// What a plain comparison would have counted for a difference found at `offset`: the
// source bytes of every block up to the one that differs.
uint64_t BytesUpTo(uint64_t offset, uint64_t sourceSize) {
    return std::min(sourceSize, (offset / BLOCK_SIZE + 1) * BLOCK_SIZE);
}

// Takes the verdict a file system reached ahead of need (an archive read once against the
// other side) as the comparison's own. False when a failure was answered with Retry: the
// files are then read here.
bool TakeKnownContents(EntryContext& ctx, EntryWork& work, const KnownContents& known,
                       uint64_t& finalPosition) {
    const uint64_t sourceSize = work.source.data.size;
    if (known.kind == KnownContents::Kind::ReadError) {
        work.answer = AskAboutFailure(ctx, known.code, &known.errorPath);
        if (work.answer == PromptRetry) {
            return false;
        }
        work.flags = EF_SYSTEM_ERROR;
        work.errorPath = known.errorPath;
        work.errorCode = known.code;
        work.skipContents = true;
        return true;
    }
    uint64_t compared = sourceSize;
    switch (known.kind) {
        case KnownContents::Kind::Differs:
            work.damage = {DamageKind::Differs, known.offset};
            compared = BytesUpTo(known.offset, sourceSize);
            break;
        case KnownContents::Kind::TargetEndsEarly:
            work.damage = {DamageKind::TargetEndsEarly, known.offset};
            compared = BytesUpTo(known.offset, sourceSize);
            break;
        case KnownContents::Kind::TargetRunsOn:
            work.damage = {DamageKind::TargetRunsOn, known.offset};
            break;
        case KnownContents::Kind::Equal:
        case KnownContents::Kind::ReadError:
            break;
    }
    if (work.damage.kind != DamageKind::None) {
        work.flags |= EF_CONTENTS;
    }
    if (known.digestsKnown) {
        work.sourceDigest = known.sourceDigest;
        work.sourceDigestKnown = ctx.stats.hashContents != 0;
        work.targetDigest = known.targetDigest;
        work.targetDigestKnown = ctx.stats.hashContents > 1;
    }
    work.contentsRead = true;
    finalPosition = sourceSize;
    ctx.stats.bytesCompared += compared;
    ctx.status.AddBytesCompared(compared);
    return true;
}

// Opens both files and compares their contents. False when the run stopped on the way.
bool CompareContents(EntryContext& ctx, ContentsComparer& comparer, EntryWork& work,
                     uint64_t& finalPosition) {
    if (ctx.stats.careful.ReadFromDisk == 0) {
        KnownContents known;
        if (ctx.fs.ContentsKnown(work.sourcePath, work.targetPath, known) &&
            TakeKnownContents(ctx, work, known, finalPosition)) {
            return ctx.flags.RunCheck();
        }
    }
    std::unique_ptr<InputFile> sourceFile;
    std::unique_ptr<InputFile> targetFile;
    if (!OpenForContents(ctx, work, false, sourceFile)) {
        return false;
    }
    if (!work.skipContents && !OpenForContents(ctx, work, true, targetFile)) {
        return false;
    }
    if (work.skipContents) {
        return true;
    }
    if (!ctx.flags.RunCheck()) {
        return false;
    }
    const uint64_t sourceSize = work.source.data.size;
    ctx.status.SetSizeText(std::to_string(sourceSize));
    const bool showCheckedBytes = !ctx.status.WindowMinimised();
    if (showCheckedBytes) {
        ctx.status.SetCheckedBytes(0);
    }
    const uint64_t steps = sourceSize / BLOCK_SIZE + 1;
    ctx.status.SetProgressRange(
        static_cast<uint32_t>(std::min<uint64_t>(steps, std::numeric_limits<uint32_t>::max())));
    finalPosition = sourceSize;
    work.contentsRead = true;

    const bool fromDisk = ctx.stats.careful.ReadFromDisk != 0;
    const PairStamps before = fromDisk ? TakeStamps(*sourceFile, *targetFile) : PairStamps{};
    ContentsPair pair{*sourceFile,     *targetFile, work.sourcePath,
                      work.targetPath, sourceSize,  work.target.data.size};
    pair.hashSource = ctx.stats.hashContents != 0;
    pair.hashTarget = ctx.stats.hashContents > 1;
    pair.recordedSource = sourceFile->RecordedDigest();
    const ContentsResult result = comparer.Compare(ctx, pair, showCheckedBytes);
    work.sourceDigestKnown = result.sourceDigestKnown;
    work.targetDigestKnown = result.targetDigestKnown;
    work.sourceDigest = result.sourceDigest;
    work.targetDigest = result.targetDigest;
    if (fromDisk && (!sourceFile->ReadsFromDisk() || !targetFile->ReadsFromDisk())) {
        ctx.stats.directReadsRefused = 1;
    }
    switch (result.verdict) {
        case ContentsVerdict::Equal:
            if (fromDisk) {
                CheckReadWasStill(work, before, *sourceFile, *targetFile);
            }
            break;
        case ContentsVerdict::Different:
            work.flags |= EF_CONTENTS;
            work.damage = result.damage;
            break;
        case ContentsVerdict::FileError:
            work.flags = EF_FILE_ERROR;  // the metadata flags are dropped
            work.fileErrorText = result.fileErrorText;
            work.errorPath = *result.errorPath;
            break;
        case ContentsVerdict::SystemError:
            work.flags = EF_SYSTEM_ERROR;
            work.errorPath = *result.errorPath;
            work.errorCode = result.errorCode;
            work.answer = result.answer;
            break;
        case ContentsVerdict::Interrupted:
            return false;
    }
    return true;
}

struct DifferencePiece {
    uint32_t flag;
    const char* full;
    const char* abbreviated;
    int ComparisonStats::*fileCounter;
    int ComparisonStats::*folderCounter;  // null: files only
};

constexpr DifferencePiece kDifferencePieces[] = {
    {EF_CONTENTS, kContentsPiece, kContentsPieceShort, &ComparisonStats::contentsDifferent,
     nullptr},
    {EF_SIZE, kSizePiece, kSizePieceShort, &ComparisonStats::fileSizeDifferent, nullptr},
    {EF_CREATION_TIME, kCreationTimePiece, kCreationTimePieceShort,
     &ComparisonStats::fileCreationTimeDifferent, &ComparisonStats::dirCreationTimeDifferent},
    {EF_MOD_TIME, kModTimePiece, kModTimePieceShort, &ComparisonStats::fileModTimeDifferent,
     &ComparisonStats::dirModTimeDifferent},
    {EF_ACCESS_TIME, kAccessTimePiece, kAccessTimePieceShort,
     &ComparisonStats::fileAccessTimeDifferent, &ComparisonStats::dirAccessTimeDifferent},
    {EF_ATTRIBUTES, kAttributesPiece, kAttributesPieceShort,
     &ComparisonStats::fileAttributesDifferent, &ComparisonStats::dirAttributesDifferent},
};

// Whether `piece` is part of the difference message of an entry of this kind.
bool Names(const DifferencePiece& piece, uint32_t flags, bool isFolder) {
    return (flags & piece.flag) != 0 && (!isFolder || piece.folderCounter != nullptr);
}

// Counts each difference of a message into the file or folder counters.
void CountDifferences(ComparisonStats& stats, uint32_t flags, bool isFolder) {
    for (const DifferencePiece& piece : kDifferencePieces) {
        if (Names(piece, flags, isFolder)) {
            ++(stats.*(isFolder ? piece.folderCounter : piece.fileCounter));
        }
    }
}

const char* VerdictSuffix(BaselineVerdict verdict) {
    switch (verdict) {
        case BaselineVerdict::SourceChanged:
            return kSourceChangedSuffix;
        case BaselineVerdict::TargetChanged:
            return kTargetChangedSuffix;
        case BaselineVerdict::BothChanged:
            return kBothChangedSuffix;
        case BaselineVerdict::NotInBaseline:
            return kNotInBaselineSuffix;
        case BaselineVerdict::None:
            break;
    }
    return "";
}

void ClearSizeTexts(RunStatus& status) {
    status.SetSizeText(" ");
    status.SetCheckedBytes(-1);
}

// Turns the outcome into at most one message.
EntryOutcome Record(ComparisonContext& ctx, EntryWork& work) {
    if (work.flags == 0) {
        return ctx.flags.IsRunActive() ? EntryOutcome::Continue : EntryOutcome::Stop;
    }
    if (work.flags & EF_SYSTEM_ERROR) {
        const bool skipped = work.answer == PromptSkip;
        const int count =
            RecordSystemError(ctx, work.errorCode, work.errorPath, work.isFolder, skipped);
        if (MessageLimitReached(ctx, count)) {
            return EntryOutcome::LimitReached;
        }
        return skipped ? EntryOutcome::Continue : EntryOutcome::Stop;
    }
    if (work.flags & EF_FILE_ERROR) {
        ++ctx.stats.fileErrors;
        const int count =
            AddMessage(ctx, work.errorPath, work.fileErrorText, work.isFolder, EF_FILE_ERROR);
        if (MessageLimitReached(ctx, count)) {
            ClearSizeTexts(ctx.status);
            return EntryOutcome::LimitReached;
        }
        return EntryOutcome::Continue;
    }
    if (work.isFolder) {
        work.lookupPath.pop_back();  // "name/." becomes "name/"
    }
    std::string text;
    if (work.flags & EF_FILE_NOT_FOUND) {
        ++ctx.stats.targetFilesNotFound;
        text = kTargetFileNotFound;
    } else if (work.flags & EF_DIR_NOT_FOUND) {
        ++ctx.stats.targetDirsNotFound;
        text = kTargetDirNotFound;
    } else {
        CountDifferences(ctx.stats, work.flags, work.isFolder);
        text = DifferenceText(work.flags, work.isFolder, ctx.flags.live.abbreviations.load());
    }
    if ((work.flags & (EF_CONTENTS | EF_SIZE | EF_MOD_TIME)) == 0 ||
        (work.flags & (EF_FILE_NOT_FOUND | EF_DIR_NOT_FOUND)) != 0) {
        work.verdict = BaselineVerdict::None;
    }
    text += VerdictSuffix(work.verdict);
    const ContentsDamage damage = (work.flags & EF_CONTENTS) ? work.damage : ContentsDamage{};
    const int count = AddMessage(ctx, work.lookupPath, text, work.isFolder, work.flags,
                                 &work.source.data, &work.target.data, damage, work.verdict);
    return MessageLimitReached(ctx, count) ? EntryOutcome::LimitReached : EntryOutcome::Continue;
}

// Looks the target up and compares, once the status shows the entry. False when a run
// check found the run no longer active on the way.
bool ExamineTarget(EntryContext& ctx, ContentsComparer& comparer, EntryWork& work) {
    work.lookupPath = work.isFolder ? JoinPath(work.targetPath, ".") : work.targetPath;
    work.skipContents = work.isFolder || !HoldsContents(work.source);
    bool active = LookUpTarget(ctx, work);
    if (active) {
        if (work.targetFound) {
            work.flags = MetadataFlags(ctx.stats, ctx.fs.TimeTicks(), work.isFolder,
                                       work.source.data, work.target.data);
            // An entry that holds contents against one that holds none (a folder, FIFO,
            // socket or device) differs in contents without either being opened.
            if (ctx.stats.report.CheckFilesDifferent && !work.isFolder &&
                HoldsContents(work.source) != HoldsContents(work.target)) {
                work.flags |= EF_CONTENTS;
            }
            if (!ctx.stats.report.CheckFilesDifferent || !HoldsContents(work.target)) {
                work.skipContents = true;
            }
            if (!work.skipContents) {
                active = CompareContents(ctx, comparer, work, work.finalPosition);
            }
        }
        if (active) {
            ctx.status.SetProgressPosition(work.finalPosition);
            ClearSizeTexts(ctx.status);
        }
    }
    return active;
}

// The status of an entry whose comparison begins; false when the run is no longer active.
bool BeginEntry(EntryContext& ctx, const EntryWork& work) {
    ctx.status.SetProgressPosition(0);
    ctx.status.SetProgressRange(100);
    if (!ctx.flags.RunCheck()) {
        return false;
    }
    ctx.status.SetPaths(work.sourcePath, work.targetPath);
    ctx.status.CountEntryChecked();
    return true;
}

// The baseline's word on the entry, once it was compared.
void TellObserver(ComparisonContext& ctx, EntryWork& work) {
    if (ctx.observer == nullptr) {
        return;
    }
    const ObservedEntry entry{ctx.stats.sourcePath,
                              ctx.stats.targetPath,
                              work.sourcePath,
                              work.targetPath,
                              work.isFolder,
                              work.source,
                              work.target,
                              work.targetFound,
                              work.flags,
                              work.sourceDigestKnown ? &work.sourceDigest : nullptr,
                              work.targetDigestKnown ? &work.targetDigest : nullptr};
    work.verdict = ctx.observer->Observe(entry);
}

// Nothing is recorded for an entry interrupted by Stop.
EntryOutcome EndEntry(ComparisonContext& ctx, EntryWork& work) {
    if (!ctx.flags.RunCheck()) {
        work.flags = 0;
    } else {
        TellObserver(ctx, work);
    }
    return Record(ctx, work);
}

// The steps both forms share, once the source and target of `work` are known.
EntryOutcome CompareWork(ComparisonContext& ctx, ContentsComparer& comparer, EntryWork& work) {
    EntryContext entry = EntryContextOf(ctx);
    if (!BeginEntry(entry, work)) {
        return EntryOutcome::Stop;
    }
    ExamineTarget(entry, comparer, work);
    return EndEntry(ctx, work);
}

std::unique_ptr<EntryWork> WalkWork(const WalkEntry& walk) {
    auto work = std::make_unique<EntryWork>();
    work->isFolder = walk.source.IsDirectory();
    work->sourcePath = JoinPath(walk.sourceFolder, walk.source.name);
    work->targetPath = JoinPath(walk.targetFolder, walk.source.name);
    work->source = walk.source;
    work->targetBehindLink = walk.targetBehindLink;
    work->targetLookups = walk.targetLookups;
    work->sourceLookups = walk.sourceLookups;
    return work;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string DifferenceText(uint32_t flags, bool isFolder, bool abbreviated) {
    std::string text;
    for (const DifferencePiece& piece : kDifferencePieces) {
        if (Names(piece, flags, isFolder)) {
            text += abbreviated ? piece.abbreviated : piece.full;
        }
    }
    if (!text.empty()) {
        text.pop_back();  // the comma of the last piece
    }
    text += kDifferent;
    return text;
}

EntryOutcome CompareEntry(ComparisonContext& ctx, ContentsComparer& comparer,
                          const WalkEntry& walk) {
    const std::unique_ptr<EntryWork> work = WalkWork(walk);
    return CompareWork(ctx, comparer, *work);
}

ExaminedEntry::ExaminedEntry() = default;
ExaminedEntry::~ExaminedEntry() = default;
ExaminedEntry::ExaminedEntry(ExaminedEntry&&) noexcept = default;
ExaminedEntry& ExaminedEntry::operator=(ExaminedEntry&&) noexcept = default;

ExaminedEntry ExamineEntry(EntryContext& workerCtx, ContentsComparer& comparer,
                           const WalkEntry& walk) {
    ExaminedEntry examined;
    examined.work_ = WalkWork(walk);
    EntryWork& work = *examined.work_;
    // The open folders are the worker's, and live no longer than its examination.
    struct ForgetFolders {
        EntryWork& work;
        ~ForgetFolders() {
            work.targetLookups = nullptr;
            work.sourceLookups = nullptr;
        }
    } forget{work};
    ComparisonStats& stats = workerCtx.stats;
    examined.pausesAtStart_ = workerCtx.flags.PauseCount();
    const uint64_t bytesBefore = stats.bytesCompared;
    stats.directReadsRefused = 0;
    if (!BeginEntry(workerCtx, work)) {
        return examined;
    }
    // The worker's own status counts the bytes without wrapping.
    const uint64_t readBefore = workerCtx.status.BytesCompared();
    if (!ExamineTarget(workerCtx, comparer, work)) {
        return examined;
    }
    if (work.contentsRead) {
        examined.bytesRead_ = workerCtx.status.BytesCompared() - readBefore;
    }
    examined.bytesCompared_ = stats.bytesCompared - bytesBefore;
    examined.directReadsRefused_ = stats.directReadsRefused != 0;
    // A failure was not asked about here: the comparison thread makes that entry again,
    // where its prompt belongs.
    examined.usable_ = (work.flags & EF_SYSTEM_ERROR) == 0 && work.answer == 0;
    return examined;
}

std::optional<EntryOutcome> ApplyExamined(ComparisonContext& ctx, ExaminedEntry& examined) {
    EntryWork& work = *examined.work_;
    // While the run goes on unpaused, as it mostly does, the entry's status is written in
    // one piece once it is applied; otherwise the run check may wait, showing the entry's
    // beginning as a comparison here would.
    const auto begin = [&ctx] {
        ctx.status.SetProgressPosition(0);
        ctx.status.SetProgressRange(100);
    };
    const bool settled = ctx.flags.IsRunActive() && !ctx.flags.pause.Paused();
    if (!settled) {
        begin();
    }
    bool pausedSince = false;
    const bool active = ctx.flags.RunCheckSince(examined.pausesAtStart_, pausedSince);
    if (!active || pausedSince) {
        if (settled) {
            begin();
        }
        if (!active) {
            return EntryOutcome::Stop;
        }
        return std::nullopt;
    }
    uint32_t range = 100;
    if (work.contentsRead) {
        const uint64_t steps = work.source.data.size / BLOCK_SIZE + 1;
        range =
            static_cast<uint32_t>(std::min<uint64_t>(steps, std::numeric_limits<uint32_t>::max()));
    }
    ctx.status.ShowEntryDone(work.sourcePath, work.targetPath, range, work.finalPosition,
                             work.contentsRead ? examined.bytesRead_ : 0);
    ctx.stats.bytesCompared += examined.bytesCompared_;
    if (examined.directReadsRefused_) {
        ctx.stats.directReadsRefused = 1;
    }
    return EndEntry(ctx, work);
}

EntryOutcome CompareEntry(ComparisonContext& ctx, ContentsComparer& comparer,
                          const PairRecord& pair) {
    EntryWork work;
    work.sourcePath = pair.sourcePath;
    work.targetPath = pair.targetPath;
    work.source = pair.source;
    work.target = pair.target;
    work.targetGiven = true;
    return CompareWork(ctx, comparer, work);
}

}  // namespace qs
