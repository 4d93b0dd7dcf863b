// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/contents_comparer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/compare_entry.h"

namespace qs {
namespace {

constexpr std::size_t kBufferAlignment = 4096;

struct FreeBytes {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using Buffer = std::unique_ptr<unsigned char, FreeBytes>;

// One buffer's worth of a file: the bytes read and how the reading stopped.
struct Piece {
    unsigned char* bytes = nullptr;  // the reader's buffer
    std::size_t length = 0;
    bool atEnd = false;               // the file ended after these bytes
    ErrorCode error = ERROR_SUCCESS;  // a read failed after these bytes
};

// Where one side's reading stands in its file.
struct ReadJob {
    InputFile* file = nullptr;
    uint64_t listedSize = 0;
    uint64_t offset = 0;  // the file's position
    std::size_t capacity = 0;
    // Hashes every piece as it is read (on the helper thread for a side read ahead), so
    // that the digest costs the comparison thread nothing; broken by a failed read or a
    // Rewind, after which it is not the file's.
    Sha256* hash = nullptr;
    bool hashBroken = false;
};

// Fills `piece` with up to `capacity` bytes. Below the listed size reading goes on, so that
// only a read of 0 or a failure ends a file that is shorter than its listing said. A read
// that comes back short past the listed size ends the piece (the file is longer than
// listed, an error whatever follows), and so does one that ends at the listed size off a
// page boundary: a file system that hands out reads in pieces (some network and user-space
// ones do) cuts them at page multiples, so only a short read that ends on a boundary could
// hide data that arrived after the listing, and there one more read makes sure.
constexpr uint64_t kPageSize = 4096;

void FillPieceBytes(ReadJob& job, Piece& piece) {
    piece.length = 0;
    piece.atEnd = false;
    piece.error = ERROR_SUCCESS;
    while (piece.length < job.capacity) {
        const std::size_t wanted = job.capacity - piece.length;
        std::size_t got = 0;
        const ErrorCode code = job.file->Read(piece.bytes + piece.length, wanted, got);
        if (code != ERROR_SUCCESS) {
            piece.error = code;
            return;
        }
        if (got == 0) {
            piece.atEnd = true;
            return;
        }
        piece.length += got;
        job.offset += got;
        if (got < wanted && (job.offset > job.listedSize ||
                             (job.offset == job.listedSize && job.offset % kPageSize != 0))) {
            piece.atEnd = true;
            return;
        }
    }
}

void FillPiece(ReadJob& job, Piece& piece) {
    FillPieceBytes(job, piece);
    if (job.hash == nullptr) {
        return;
    }
    if (piece.error != ERROR_SUCCESS) {
        job.hashBroken = true;
    } else {
        job.hash->Add(piece.bytes, piece.length);
    }
}

// The helper thread: fills one piece at a time on request.
class ReadAhead {
  public:
    ReadAhead() : thread_([this] { Run(); }) {}
    ~ReadAhead() {
        {
            std::lock_guard lock(lock_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    void Start(ReadJob& job, Piece& piece) {
        {
            std::lock_guard lock(lock_);
            job_ = &job;
            piece_ = &piece;
        }
        wake_.notify_one();
    }
    void Wait() {
        std::unique_lock lock(lock_);
        done_.wait(lock, [this] { return job_ == nullptr; });
    }

  private:
    void Run() {
        std::unique_lock lock(lock_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || job_ != nullptr; });
            if (job_ == nullptr) {
                return;
            }
            ReadJob* job = job_;
            Piece* piece = piece_;
            lock.unlock();
            FillPiece(*job, *piece);
            lock.lock();
            job_ = nullptr;
            done_.notify_one();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    ReadJob* job_ = nullptr;  // guarded by lock_; the job in progress
    Piece* piece_ = nullptr;
    bool quit_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

// One side of the comparison: hands out 16 KiB blocks cut from larger pieces. With a
// helper, the next piece is read while the current one is handed out.
class SideReader {
  public:
    bool Obtain(std::size_t readSize, int pieceCount) {
        job_.capacity = readSize;
        for (int i = 0; i < pieceCount; ++i) {
            storage_[i] =
                Buffer(static_cast<unsigned char*>(std::aligned_alloc(kBufferAlignment, readSize)));
            if (!storage_[i]) {
                return false;
            }
            pieces_[i].bytes = storage_[i].get();
        }
        return true;
    }

    // `hash`, when given, is reset and fed every byte read from the file's start.
    void Begin(InputFile& file, uint64_t listedSize, ReadAhead* ahead, Sha256* hash = nullptr) {
        job_.file = &file;
        job_.listedSize = listedSize;
        job_.offset = 0;
        job_.hash = hash;
        job_.hashBroken = false;
        if (hash != nullptr) {
            hash->Reset();
        }
        ahead_ = ahead;
        current_ = -1;
        consumed_ = 0;
        blockStart_ = 0;
        if (ahead_ != nullptr) {
            StartAhead(0);
        }
    }

    void MarkBlockStart() { blockStart_ = consumed_; }

    // Sets the file back to the start of the last block and drops what was read.
    ErrorCode Rewind() {
        Finish();
        const ErrorCode code = job_.file->Seek(blockStart_);
        if (code != ERROR_SUCCESS) {
            return code;
        }
        job_.offset = blockStart_;
        consumed_ = blockStart_;
        current_ = -1;
        job_.hashBroken = job_.hash != nullptr;  // the block would be hashed twice
        return ERROR_SUCCESS;
    }

    // Reads the file again from its start, hashing it into `hash` (reset), without the
    // helper.
    ErrorCode Restart(Sha256* hash) {
        Finish();
        ahead_ = nullptr;
        job_.hash = hash;
        job_.hashBroken = false;
        if (hash != nullptr) {
            hash->Reset();
        }
        job_.offset = 0;
        consumed_ = 0;
        blockStart_ = 0;
        current_ = -1;
        return job_.file->Seek(0);
    }

    // The digest of everything read, when it is the file's whole contents so far.
    [[nodiscard]] bool FinishHash(Sha256Digest& digest) {
        Finish();
        return job_.hash != nullptr && !job_.hashBroken && job_.hash->Finish(digest);
    }

    // The next block: up to BLOCK_SIZE bytes, count 0 at the end of the file, or the code
    // of the read that failed where this block begins or inside it.
    ErrorCode NextBlock(const unsigned char*& data, std::size_t& count) {
        count = 0;
        if (current_ < 0) {
            Advance();
        }
        while (position_ == pieces_[current_].length) {
            const Piece& piece = pieces_[current_];
            if (piece.error != ERROR_SUCCESS) {
                return piece.error;
            }
            if (piece.atEnd) {
                return ERROR_SUCCESS;
            }
            Advance();
        }
        const Piece& piece = pieces_[current_];
        // A read that failed inside this block leaves it short: the bytes before the
        // failure are not the file's block, and compared as one they would blame the
        // other side for a difference.
        if (piece.error != ERROR_SUCCESS && piece.length - position_ < BLOCK_SIZE) {
            return piece.error;
        }
        count = std::min(BLOCK_SIZE, piece.length - position_);
        data = piece.bytes + position_;
        position_ += count;
        consumed_ += count;
        return ERROR_SUCCESS;
    }

    // Waits for a read in progress, so that the file may be positioned or closed.
    void Finish() {
        if (pending_ >= 0) {
            ahead_->Wait();
            pending_ = -1;
        }
    }

  private:
    void StartAhead(int index) {
        pending_ = index;
        ahead_->Start(job_, pieces_[index]);
    }

    // Makes the next piece current: the one read ahead, or one read now.
    void Advance() {
        const int next = (ahead_ != nullptr && current_ >= 0) ? 1 - current_ : 0;
        if (pending_ == next) {
            Finish();
        } else {
            FillPiece(job_, pieces_[next]);
        }
        current_ = next;
        position_ = 0;
        const Piece& piece = pieces_[current_];
        if (ahead_ != nullptr && !piece.atEnd && piece.error == ERROR_SUCCESS) {
            StartAhead(1 - current_);
        }
    }

    Buffer storage_[2];
    Piece pieces_[2];
    ReadJob job_;
    ReadAhead* ahead_ = nullptr;
    int current_ = -1;  // the piece blocks are cut from; -1 before the first
    int pending_ = -1;  // the piece being read ahead; -1 when none
    std::size_t position_ = 0;
    uint64_t consumed_ = 0;  // bytes handed out since the file's start
    uint64_t blockStart_ = 0;
};

// Waits for the helper on every way out of a comparison: the caller closes the files.
struct FinishOnExit {
    SideReader& reader;
    ~FinishOnExit() { reader.Finish(); }
};

struct PassFailure {
    ErrorCode code = ERROR_SUCCESS;
    const std::string* path = nullptr;
};

struct Blocks {
    const unsigned char* source = nullptr;
    std::size_t sourceCount = 0;
    const unsigned char* target = nullptr;
    std::size_t targetCount = 0;
};

ContentsResult Verdict(ContentsVerdict verdict) {
    ContentsResult result;
    result.verdict = verdict;
    return result;
}

ContentsResult Damaged(DamageKind kind, uint64_t offset) {
    ContentsResult result = Verdict(ContentsVerdict::Different);
    result.damage = {kind, offset};
    return result;
}

// Where two blocks that begin at `blockStart` first differ, when one does: a byte both
// hold, or the end of the shorter.
ContentsResult FirstDifference(const Blocks& blocks, uint64_t blockStart) {
    const std::size_t common = std::min(blocks.sourceCount, blocks.targetCount);
    const auto mismatch = std::mismatch(blocks.source, blocks.source + common, blocks.target);
    const auto at = static_cast<std::size_t>(mismatch.first - blocks.source);
    if (at < common) {
        return Damaged(DamageKind::Differs, blockStart + at);
    }
    if (blocks.targetCount < blocks.sourceCount) {
        return Damaged(DamageKind::TargetEndsEarly, blockStart + blocks.targetCount);
    }
    return Damaged(DamageKind::TargetRunsOn, blockStart + blocks.sourceCount);
}

ContentsResult FileError(const char* text, const std::string& path) {
    ContentsResult result;
    result.verdict = ContentsVerdict::FileError;
    result.fileErrorText = text;
    result.errorPath = &path;
    return result;
}

}  // namespace

// A digest set up when a comparison first asks for one: the crypto library's own set-up
// (reading its configuration, about a millisecond) is left to the runs that record or judge
// a baseline.
class LazySha256 {
  public:
    Sha256* Get() {
        if (!hash_) {
            hash_.emplace();
        }
        return &*hash_;
    }

  private:
    std::optional<Sha256> hash_;
};

class ContentsComparer::Impl {
  public:
    explicit Impl(const ContentsOptions& options) : options_(options) {
        options_.readSize = std::max<std::size_t>(
            BLOCK_SIZE, (options_.readSize + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE);
    }

    bool Obtain() {
        return source_.Obtain(options_.readSize, 1) &&
               target_.Obtain(options_.readSize, options_.readAhead ? 2 : 1);
    }

    ContentsResult Compare(EntryContext& ctx, const ContentsPair& pair, bool showCheckedBytes);

  private:
    ContentsResult CompareBlocks(EntryContext& ctx, const ContentsPair& pair,
                                 bool showCheckedBytes);
    ContentsResult CompareWithRecorded(EntryContext& ctx, const ContentsPair& pair,
                                       bool showCheckedBytes);
    void FinishDigests(EntryContext& ctx, const ContentsPair& pair, ContentsResult& result);
    ReadAhead* HelperFor(const ContentsPair& pair);
    PassFailure ReadPass(bool retryPending, const ContentsPair& pair, Blocks& blocks);

    ContentsOptions options_;
    SideReader source_;
    SideReader target_;
    std::unique_ptr<ReadAhead> ahead_;
    bool aheadUnavailable_ = false;
    LazySha256 sourceHash_;
    LazySha256 targetHash_;
};

ReadAhead* ContentsComparer::Impl::HelperFor(const ContentsPair& pair) {
    if (!options_.readAhead || aheadUnavailable_ || pair.sourceSize <= options_.readAheadMinimum ||
        pair.targetSize <= options_.readAheadMinimum) {
        return nullptr;
    }
    if (!ahead_) {
        // Without a helper thread both sides are simply read on this one.
        try {
            ahead_ = std::make_unique<ReadAhead>();
        } catch (const std::system_error&) {
            aheadUnavailable_ = true;
        } catch (const std::bad_alloc&) {
            aheadUnavailable_ = true;
        }
    }
    return ahead_.get();
}

// Sets both files back when a Retry is pending, else notes where the block begins; then
// reads the source's block and the target's. The first failure ends the pass.
PassFailure ContentsComparer::Impl::ReadPass(bool retryPending, const ContentsPair& pair,
                                             Blocks& blocks) {
    if (retryPending) {
        if (const ErrorCode code = source_.Rewind(); code != ERROR_SUCCESS) {
            return {code, &pair.sourcePath};
        }
        if (const ErrorCode code = target_.Rewind(); code != ERROR_SUCCESS) {
            return {code, &pair.targetPath};
        }
    } else {
        source_.MarkBlockStart();
        target_.MarkBlockStart();
    }
    if (const ErrorCode code = source_.NextBlock(blocks.source, blocks.sourceCount);
        code != ERROR_SUCCESS) {
        return {code, &pair.sourcePath};
    }
    if (const ErrorCode code = target_.NextBlock(blocks.target, blocks.targetCount);
        code != ERROR_SUCCESS) {
        return {code, &pair.targetPath};
    }
    return {};
}

ContentsResult ContentsComparer::Impl::Compare(EntryContext& ctx, const ContentsPair& pair,
                                               bool showCheckedBytes) {
    if (pair.recordedSource != nullptr) {
        return CompareWithRecorded(ctx, pair, showCheckedBytes);
    }
    const bool hashing = pair.hashSource || pair.hashTarget;
    // The target is hashed as it is read (ahead, on the helper, for large files): where the
    // two are equal its digest is the source's too, so a recording reads the source once.
    source_.Begin(pair.source, pair.sourceSize, nullptr,
                  pair.hashSource && pair.hashTarget ? sourceHash_.Get() : nullptr);
    target_.Begin(pair.target, pair.targetSize, HelperFor(pair),
                  hashing ? targetHash_.Get() : nullptr);
    const FinishOnExit finishTarget{target_};
    ContentsResult result = CompareBlocks(ctx, pair, showCheckedBytes);
    if (hashing) {
        FinishDigests(ctx, pair, result);
    }
    return result;
}

namespace {

// Reads the rest of one side, which hashes it; false when a read failed or the run was
// stopped on the way.
bool ReadRest(EntryContext& ctx, SideReader& side) {
    for (;;) {
        if (!ctx.flags.RunCheck()) {
            return false;
        }
        const unsigned char* data = nullptr;
        std::size_t count = 0;
        if (side.NextBlock(data, count) != ERROR_SUCCESS) {
            return false;
        }
        if (count == 0) {
            return true;
        }
    }
}

}  // namespace

// Every piece read so far was hashed; an equal pair has both at their end, a difference
// leaves the rest of each side to be read, and a source that was not hashed on the way is
// read again for its digest.
void ContentsComparer::Impl::FinishDigests(EntryContext& ctx, const ContentsPair& pair,
                                           ContentsResult& result) {
    if (result.verdict != ContentsVerdict::Equal && result.verdict != ContentsVerdict::Different) {
        return;
    }
    const bool different = result.verdict == ContentsVerdict::Different;
    if ((!different || ReadRest(ctx, target_)) && target_.FinishHash(result.targetDigest)) {
        result.targetDigestKnown = true;
    }
    if (!pair.hashSource) {
        return;
    }
    if (!different) {
        // Equal to the last byte: one digest is both.
        result.sourceDigest = result.targetDigest;
        result.sourceDigestKnown = result.targetDigestKnown;
        return;
    }
    if (!pair.hashTarget && source_.Restart(sourceHash_.Get()) != ERROR_SUCCESS) {
        return;
    }
    if (ReadRest(ctx, source_) && source_.FinishHash(result.sourceDigest)) {
        result.sourceDigestKnown = true;
    }
}

// Against a recorded digest the target is read as the comparison reads it, block by block
// with the same end-of-file checks and prompts, and every byte it holds counts as compared.
ContentsResult ContentsComparer::Impl::CompareWithRecorded(EntryContext& ctx,
                                                           const ContentsPair& pair,
                                                           bool showCheckedBytes) {
    target_.Begin(pair.target, pair.targetSize, HelperFor(pair), targetHash_.Get());
    const FinishOnExit finishTarget{target_};
    uint64_t total = 0;
    bool retryPending = false;
    for (;;) {
        if (!ctx.flags.RunCheck()) {
            return Verdict(ContentsVerdict::Interrupted);
        }
        ErrorCode code = ERROR_SUCCESS;
        if (retryPending) {
            // The digest covers the whole file: a Retry reads it again from its start, and
            // what was counted of it is counted again.
            ctx.stats.bytesCompared -= total;
            total = 0;
            code = target_.Restart(targetHash_.Get());
        }
        const unsigned char* data = nullptr;
        std::size_t count = 0;
        if (code == ERROR_SUCCESS) {
            code = target_.NextBlock(data, count);
        }
        if (code != ERROR_SUCCESS) {
            const int answer = AskAboutFailure(ctx, code, &pair.targetPath);
            if (answer == PromptRetry) {
                retryPending = true;
                continue;
            }
            ContentsResult result = Verdict(ContentsVerdict::SystemError);
            result.errorPath = &pair.targetPath;
            result.errorCode = code;
            result.answer = answer;
            return result;
        }
        retryPending = false;
        total += count;
        if (showCheckedBytes) {
            ctx.status.SetCheckedBytes(static_cast<int64_t>(total));
        }
        ctx.stats.bytesCompared += count;
        if (count == 0) {
            if (total < pair.targetSize) {
                return FileError(kUnexpectedEndOfTarget, pair.targetPath);
            }
            break;
        }
        ctx.status.AddBytesCompared(count);
        if (total > pair.targetSize) {
            return FileError(kEndMarkerNotFound, pair.targetPath);
        }
        ctx.status.StepProgress();
    }
    Sha256Digest targetDigest{};
    const bool targetKnown = target_.FinishHash(targetDigest);
    ContentsResult result = Verdict(ContentsVerdict::Equal);
    if (total < pair.sourceSize) {
        result = Damaged(DamageKind::TargetEndsEarly, total);
    } else if (total > pair.sourceSize) {
        result = Damaged(DamageKind::TargetRunsOn, pair.sourceSize);
    } else if (!targetKnown || targetDigest != *pair.recordedSource) {
        // A digest that could not be made is no proof of equal contents.
        result = Verdict(ContentsVerdict::Different);
    }
    result.sourceDigest = *pair.recordedSource;
    result.sourceDigestKnown = true;
    result.targetDigest = targetDigest;
    result.targetDigestKnown = targetKnown;
    return result;
}

ContentsResult ContentsComparer::Impl::CompareBlocks(EntryContext& ctx, const ContentsPair& pair,
                                                     bool showCheckedBytes) {
    uint64_t sourceTotal = 0;
    uint64_t targetTotal = 0;
    bool retryPending = false;
    for (;;) {
        if (!ctx.flags.RunCheck()) {
            return Verdict(ContentsVerdict::Interrupted);
        }
        Blocks blocks;
        const PassFailure failure = ReadPass(retryPending, pair, blocks);
        if (failure.code != ERROR_SUCCESS) {
            const int answer = AskAboutFailure(ctx, failure.code, failure.path);
            if (answer == PromptRetry) {
                retryPending = true;
                continue;
            }
            ContentsResult result = Verdict(ContentsVerdict::SystemError);
            result.errorPath = failure.path;
            result.errorCode = failure.code;
            result.answer = answer;
            return result;
        }
        retryPending = false;

        const std::size_t sourceCount = blocks.sourceCount;
        const std::size_t targetCount = blocks.targetCount;
        // Every block before this one was equal, so both sides stand at the same offset.
        const uint64_t blockStart = sourceTotal;
        sourceTotal += sourceCount;
        if (showCheckedBytes) {
            ctx.status.SetCheckedBytes(static_cast<int64_t>(sourceTotal));
        }
        targetTotal += targetCount;
        ctx.stats.bytesCompared += sourceCount;
        if (sourceCount > 0) {
            ctx.status.AddBytesCompared(sourceCount);
        }

        if (sourceCount == 0) {
            if (sourceTotal < pair.sourceSize) {
                return FileError(kUnexpectedEndOfSource, pair.sourcePath);
            }
            // Both ending together means equal contents.
            return targetCount > 0 ? Damaged(DamageKind::TargetRunsOn, blockStart)
                                   : Verdict(ContentsVerdict::Equal);
        }
        if (targetCount == 0) {
            if (targetTotal < pair.targetSize) {
                return FileError(kUnexpectedEndOfTarget, pair.targetPath);
            }
            return Damaged(DamageKind::TargetEndsEarly, blockStart);
        }
        if (sourceTotal > pair.sourceSize) {
            return FileError(kEndMarkerNotFound, pair.sourcePath);
        }
        if (targetTotal > pair.targetSize) {
            return FileError(kEndMarkerNotFound, pair.targetPath);
        }
        if (sourceCount != targetCount ||
            std::memcmp(blocks.source, blocks.target, sourceCount) != 0) {
            return FirstDifference(blocks, blockStart);
        }
        ctx.status.StepProgress();
    }
}

std::unique_ptr<ContentsComparer> ContentsComparer::Create(const ContentsOptions& options) {
    try {
        auto impl = std::make_unique<Impl>(options);
        if (!impl->Obtain()) {
            return nullptr;
        }
        return std::unique_ptr<ContentsComparer>(new ContentsComparer(std::move(impl)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ContentsComparer::ContentsComparer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ContentsComparer::~ContentsComparer() = default;

ContentsResult ContentsComparer::Compare(EntryContext& ctx, const ContentsPair& pair,
                                         bool showCheckedBytes) {
    return impl_->Compare(ctx, pair, showCheckedBytes);
}

}  // namespace qs
