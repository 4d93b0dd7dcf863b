// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_contents_pass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/archive_reader.h"

namespace qs {
namespace {

constexpr std::size_t kPieceSize = 256 * 1024;
// Pieces handed over at once, and the most that wait for one worker: at most 4 MiB between
// the reading thread and each comparing thread.
constexpr std::size_t kBatch = 8;
constexpr std::size_t kMostPieces = 2 * kBatch;
// Comparing threads: enough that reading the other side's files keeps up with the
// decompression and the parsing of the archive, each on a thread of its own.
constexpr std::size_t kWorkers = 2;
// Folders of the other side kept open: the depth of the folders an archive goes through
// before it comes back to one, and few descriptors.
constexpr std::size_t kOpenFolders = 8;

// Fills `buffer` as far as the file goes; fewer bytes only at its end.
ErrorCode ReadFull(InputFile& file, char* buffer, std::size_t size, std::size_t& filled) {
    filled = 0;
    while (filled < size) {
        std::size_t got = 0;
        if (const ErrorCode code = file.Read(buffer + filled, size - filled, got);
            code != ERROR_SUCCESS) {
            return code;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    return ERROR_SUCCESS;
}

ErrorCode ReadFull(ArchiveReader& reader, char* buffer, std::size_t size, std::size_t& filled) {
    filled = 0;
    while (filled < size) {
        std::size_t got = 0;
        if (const ErrorCode code = reader.Read(buffer + filled, size - filled, got);
            code != ERROR_SUCCESS) {
            return code;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    return ERROR_SUCCESS;
}

}  // namespace

ArchiveContentsPass::ArchiveContentsPass(FileSystem& files, std::string otherRoot,
                                         bool archiveIsSource, std::function<bool()> keepGoing,
                                         ArchivePeer* peer, bool digests)
    : files_(files),
      otherRoot_(std::move(otherRoot)),
      archiveIsSource_(archiveIsSource),
      keepGoing_(std::move(keepGoing)),
      peer_(peer),
      digests_(digests) {
    // The other archive's members come from one reader that only goes forward.
    const std::size_t workers = peer_ != nullptr ? 1 : kWorkers;
    for (std::size_t i = 0; i < workers; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->onDisk.resize(kPieceSize);
        try {
            worker->thread = std::thread([this, self = worker.get()] { Run(*self); });
        } catch (const std::system_error&) {
            // At the process's thread limit the workers started do it all; with none, the
            // comparisons are made on the reading thread.
            if (workers_.empty()) {
                workers_.push_back(std::move(worker));
            }
            break;
        }
        workers_.push_back(std::move(worker));
    }
}

ArchiveContentsPass::~ArchiveContentsPass() {
    Finish();
}

void ArchiveContentsPass::Finish() {
    {
        std::lock_guard guard(lock_);
        finishing_ = true;
    }
    for (const auto& worker : workers_) {
        worker->piecesCame.notify_all();
    }
    for (const auto& worker : workers_) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
}

bool ArchiveContentsPass::Verdict(uint32_t member, KnownContents& known) {
    // The findings no longer change once the pass has finished, but for a verdict given.
    if (member >= findings_.size() ||
        std::atomic_ref<State>(findings_[member].state).exchange(State::None) != State::Known) {
        return false;
    }
    const Finding& finding = findings_[member];
    known.kind = finding.kind;
    known.offset = finding.offset;
    known.code = finding.code;
    known.digestsKnown = digests_ && finding.kind != KnownContents::Kind::ReadError;
    if (known.digestsKnown) {
        const Digests& both = digestsOf_[member];
        known.sourceDigest = archiveIsSource_ ? both.archive : both.other;
        known.targetDigest = archiveIsSource_ ? both.other : both.archive;
    }
    return true;
}

void ArchiveContentsPass::Hand(Piece piece) {
    Worker& worker = *workers_[piece.visit % workers_.size()];
    if (!worker.thread.joinable()) {
        Consume(worker, piece);
        return;
    }
    std::unique_lock guard(lock_);
    roomMade_.wait(guard, [&] { return worker.pieces.size() < kMostPieces; });
    worker.pieces.push_back(std::move(piece));
    // The worker is woken for a batch; the end of the read wakes it for the rest.
    if (worker.pieces.size() == kBatch) {
        worker.piecesCame.notify_one();
    }
}

bool ArchiveContentsPass::Visit(ArchiveReader& reader, uint32_t member, const ArchiveMember& data) {
    if (!keepGoing_()) {
        return false;
    }
    const uint64_t visit = ++visits_;
    if (data.damage != ERROR_SUCCESS) {
        Hand({visit, member, true, true, data.damage, {}, 0, data.path});
        return reader.Skip() == ERROR_SUCCESS || reader.CanGoOn();
    }
    for (bool first = true;; first = false) {
        if (!first && decided_.load() == visit) {
            // The verdict is in: the rest of the member is passed over, not compared.
            if (reader.Skip() != ERROR_SUCCESS) {
                return reader.CanGoOn();
            }
            return true;
        }
        std::unique_ptr<char[]> bytes;
        {
            std::lock_guard guard(lock_);
            if (!spare_.empty()) {
                bytes = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (bytes == nullptr) {
            bytes = std::make_unique_for_overwrite<char[]>(kPieceSize);
        }
        std::size_t count = 0;
        if (const ErrorCode code = ReadFull(reader, bytes.get(), kPieceSize, count);
            code != ERROR_SUCCESS) {
            Hand({visit, member, first, true, code, {}, 0, first ? data.path : std::string_view{}});
            return reader.CanGoOn();
        }
        const bool last = count < kPieceSize;
        Hand({visit, member, first, last, ERROR_SUCCESS, std::move(bytes), count,
              first ? data.path : std::string_view{}});
        if (last) {
            return true;
        }
    }
}

void ArchiveContentsPass::Run(Worker& worker) {
    std::deque<Piece> taken;
    for (;;) {
        {
            std::unique_lock guard(lock_);
            for (Piece& piece : taken) {
                if (piece.bytes != nullptr) {
                    spare_.push_back(std::move(piece.bytes));
                }
            }
            taken.clear();
            worker.piecesCame.wait(guard,
                                   [&] { return finishing_ || worker.pieces.size() >= kBatch; });
            if (worker.pieces.empty()) {
                return;
            }
            // All that waits is taken at once: one hand-over per batch, not per piece.
            taken.swap(worker.pieces);
        }
        roomMade_.notify_all();
        for (Piece& piece : taken) {
            Consume(worker, piece);
        }
    }
}

void ArchiveContentsPass::Decide(Worker& worker, const Finding& finding, const Digests* digests) {
    Current& current = worker.current;
    current.decided = true;
    current.other.reset();
    {
        std::lock_guard guard(lock_);
        if (findings_.size() <= current.member) {
            findings_.resize(current.member + 1);
        }
        findings_[current.member] = finding;
        // A verdict that was asked for with digests and has none is no verdict.
        if (digests_ && digests == nullptr && finding.kind != KnownContents::Kind::ReadError) {
            findings_[current.member].state = State::None;
        } else if (digests_ && digests != nullptr) {
            if (digestsOf_.size() <= current.member) {
                digestsOf_.resize(current.member + 1);
            }
            digestsOf_[current.member] = *digests;
        }
    }
    // Another worker may have stored an earlier visit since this one was handed out.
    uint64_t latest = decided_.load();
    while (latest < current.visit && !decided_.compare_exchange_weak(latest, current.visit)) {
    }
}

ErrorCode ArchiveContentsPass::OpenOther(Worker& worker, std::string_view relative,
                                         std::unique_ptr<InputFile>& file) {
    std::vector<OpenFolder>& folders = worker.folders;
    const std::size_t slash = relative.rfind('/');
    const std::string_view parent =
        slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash);
    worker.name.assign(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
    auto found = std::find_if(folders.begin(), folders.end(),
                              [&](const OpenFolder& open) { return open.relative == parent; });
    if (found == folders.end()) {
        OpenFolder opened{std::string(parent), nullptr};
        const std::string path = parent.empty() ? otherRoot_ : otherRoot_ + "/" + opened.relative;
        if (const ErrorCode code = files_.OpenLookupFolder(path, opened.folder);
            code != ERROR_SUCCESS) {
            return code;
        }
        if (folders.size() == kOpenFolders) {
            folders.pop_back();
        }
        folders.insert(folders.begin(), std::move(opened));
        found = folders.begin();
    } else if (found != folders.begin()) {
        std::rotate(folders.begin(), found, found + 1);
        found = folders.begin();
    }
    return found->folder->OpenForReading(worker.name, false, file);
}

// Adds one piece of a member to its digest. Equal digests (and lengths, where the other
// side's is known) are the verdict Equal; anything else is left to the walk, which reads
// both to find where they differ.
void ArchiveContentsPass::ConsumeHashing(Worker& worker, const Piece& piece) {
    Current& current = worker.current;
    worker.hash.Add(piece.bytes.get(), piece.size);
    current.offset += piece.size;
    if (!current.anySize && current.offset > current.wantedSize) {
        Decide(worker, {});
        return;
    }
    if (piece.last) {
        Sha256Digest digest{};
        if (worker.hash.Finish(digest) && digest == current.wanted &&
            (current.anySize || current.offset == current.wantedSize)) {
            const Digests both{digest, digest};
            Decide(worker, {State::Known, KnownContents::Kind::Equal, ERROR_SUCCESS, 0}, &both);
        } else {
            Decide(worker, {});
        }
    }
}

// The verdict, once found: without digests at once; with them when both sides are read to
// their ends.
void ArchiveContentsPass::Settle(Worker& worker, const Finding& finding, bool last) {
    if (!digests_) {
        Decide(worker, finding);
        return;
    }
    worker.current.pending = true;
    worker.current.finding = finding;
    if (last) {
        FinishDigests(worker);
    }
}

// Reads the rest of the other side's file into its digest and gives the verdict found.
void ArchiveContentsPass::FinishDigests(Worker& worker) {
    Current& current = worker.current;
    while (!current.otherAtEnd) {
        std::size_t got = 0;
        if (ReadFull(*current.other, worker.onDisk.data(), worker.onDisk.size(), got) !=
            ERROR_SUCCESS) {
            Decide(worker, {});
            return;
        }
        worker.otherHash.Add(worker.onDisk.data(), got);
        current.otherAtEnd = got < worker.onDisk.size();
    }
    Digests both;
    if (!worker.hash.Finish(both.archive) || !worker.otherHash.Finish(both.other)) {
        Decide(worker, {});
        return;
    }
    Decide(worker, current.finding, &both);
}

// Compares one piece of a member with the same bytes of the other side's file.
void ArchiveContentsPass::Consume(Worker& worker, Piece& piece) {
    Current& current = worker.current;
    if (piece.first) {
        current = Current{};
        current.visit = piece.visit;
        current.member = piece.member;
        current.decided = false;
        worker.hash.Reset();
        worker.otherHash.Reset();
        if (piece.error == ERROR_SUCCESS && peer_ != nullptr && !peer_->OpensAhead(piece.path)) {
            current.hashing = true;
            if (!peer_->Digest(piece.path, current.wanted, current.wantedSize)) {
                Decide(worker, {});
                return;
            }
        } else if (piece.error == ERROR_SUCCESS &&
                   OpenOther(worker, piece.path, current.other) != ERROR_SUCCESS) {
            // A file that cannot be opened gets no verdict: the walk opens it and reports why.
            Decide(worker, {});
            return;
        } else if (current.other != nullptr && current.other->RecordedDigest() != nullptr) {
            // A file known by its digest alone (a baseline's) is compared by digest.
            current.hashing = true;
            current.anySize = true;
            current.wanted = *current.other->RecordedDigest();
        }
    }
    if (current.decided || piece.visit != current.visit) {
        return;
    }
    if (piece.error != ERROR_SUCCESS) {
        Decide(worker, {State::Known, KnownContents::Kind::ReadError, piece.error, 0});
        return;
    }
    if (current.hashing) {
        ConsumeHashing(worker, piece);
        return;
    }
    const std::size_t archiveCount = piece.size;
    const char* inArchive = piece.bytes.get();
    std::size_t diskCount = 0;
    if (!current.otherAtEnd) {
        if (ReadFull(*current.other, worker.onDisk.data(), archiveCount, diskCount) !=
            ERROR_SUCCESS) {
            Decide(worker, {});
            return;
        }
        current.otherAtEnd = diskCount < archiveCount;
    }
    if (digests_) {
        worker.hash.Add(inArchive, archiveCount);
        worker.otherHash.Add(worker.onDisk.data(), diskCount);
    }
    if (current.pending) {
        // Found before; both sides are read on only for their digests.
        if (piece.last) {
            FinishDigests(worker);
        }
        return;
    }
    const std::size_t common = std::min(archiveCount, diskCount);
    if (std::memcmp(inArchive, worker.onDisk.data(), common) != 0) {
        const auto mismatch = std::mismatch(inArchive, inArchive + common, worker.onDisk.begin());
        const auto at = static_cast<uint64_t>(mismatch.first - inArchive);
        Settle(worker,
               {State::Known, KnownContents::Kind::Differs, ERROR_SUCCESS, current.offset + at},
               piece.last);
        return;
    }
    // The side that ends first is the target or the source.
    const auto ends = [&](bool archiveEnds, uint64_t at) {
        const bool targetEnds = archiveEnds != archiveIsSource_;
        Settle(
            worker,
            {State::Known,
             targetEnds ? KnownContents::Kind::TargetEndsEarly : KnownContents::Kind::TargetRunsOn,
             ERROR_SUCCESS, at},
            piece.last);
    };
    if (diskCount < archiveCount) {
        ends(false, current.offset + diskCount);
        return;
    }
    current.offset += archiveCount;
    if (piece.last) {
        char probe = 0;
        std::size_t more = 0;
        if (current.otherAtEnd) {
            Settle(worker, {State::Known, KnownContents::Kind::Equal, ERROR_SUCCESS, 0}, true);
        } else if (ReadFull(*current.other, &probe, 1, more) != ERROR_SUCCESS) {
            Decide(worker, {});
        } else {
            worker.otherHash.Add(&probe, more);
            current.otherAtEnd = more == 0;
            if (more > 0) {
                ends(true, current.offset);
            } else {
                Settle(worker, {State::Known, KnownContents::Kind::Equal, ERROR_SUCCESS, 0}, true);
            }
        }
    }
}

}  // namespace qs
