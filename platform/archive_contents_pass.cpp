// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_contents_pass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/archive_reader.h"

namespace qs {
namespace {

constexpr std::size_t kPieceSize = 256 * 1024;
// Pieces handed over at once, and the most that wait: at most 4 MiB between the threads.
constexpr std::size_t kBatch = 8;
constexpr std::size_t kMostPieces = 2 * kBatch;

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
      digests_(digests),
      onDisk_(kPieceSize) {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // At the process's thread limit the comparisons are made on the reading thread.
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
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ArchiveContentsPass::Verdict(uint32_t member, KnownContents& known) {
    std::lock_guard guard(lock_);
    if (member >= findings_.size() || findings_[member].state != State::Known) {
        return false;
    }
    Finding& finding = findings_[member];
    finding.state = State::None;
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
    if (!thread_.joinable()) {
        Consume(piece);
        return;
    }
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return pieces_.size() < kMostPieces; });
    pieces_.push_back(std::move(piece));
    // The comparing thread is woken for a batch; the end of the read wakes it for the rest.
    if (pieces_.size() == kBatch) {
        changed_.notify_all();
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
            Hand({visit, member, first, true, code, {}, 0, first ? data.path : std::string{}});
            return reader.CanGoOn();
        }
        const bool last = count < kPieceSize;
        Hand({visit, member, first, last, ERROR_SUCCESS, std::move(bytes), count,
              first ? data.path : std::string{}});
        if (last) {
            return true;
        }
    }
}

void ArchiveContentsPass::Run() {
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
            changed_.wait(guard, [&] { return finishing_ || pieces_.size() >= kBatch; });
            if (pieces_.empty()) {
                return;
            }
            // All that waits is taken at once: one hand-over per batch, not per piece.
            taken.swap(pieces_);
        }
        changed_.notify_all();
        for (Piece& piece : taken) {
            Consume(piece);
        }
    }
}

void ArchiveContentsPass::Decide(const Finding& finding, const Digests* digests) {
    current_.decided = true;
    current_.other.reset();
    {
        std::lock_guard guard(lock_);
        if (findings_.size() <= current_.member) {
            findings_.resize(current_.member + 1);
        }
        findings_[current_.member] = finding;
        // A verdict that was asked for with digests and has none is no verdict.
        if (digests_ && digests == nullptr && finding.kind != KnownContents::Kind::ReadError) {
            findings_[current_.member].state = State::None;
        } else if (digests_) {
            if (digestsOf_.size() <= current_.member) {
                digestsOf_.resize(current_.member + 1);
            }
            digestsOf_[current_.member] = *digests;
        }
    }
    decided_.store(current_.visit);
}

// Adds one piece of a member to its digest. Equal digests and lengths are the verdict
// Equal; anything else is left to the walk, which reads both to find where they differ.
void ArchiveContentsPass::ConsumeHashing(const Piece& piece) {
    hash_.Add(piece.bytes.get(), piece.size);
    current_.offset += piece.size;
    if (!current_.anySize && current_.offset > current_.wantedSize) {
        Decide({});
        return;
    }
    if (piece.last) {
        Sha256Digest digest{};
        if (hash_.Finish(digest) && digest == current_.wanted &&
            (current_.anySize || current_.offset == current_.wantedSize)) {
            const Digests both{digest, digest};
            Decide({State::Known, KnownContents::Kind::Equal, ERROR_SUCCESS, 0}, &both);
        } else {
            Decide({});
        }
    }
}

// The verdict, once found: without digests at once; with them when both sides are read to
// their ends.
void ArchiveContentsPass::Settle(const Finding& finding, bool last) {
    if (!digests_) {
        Decide(finding);
        return;
    }
    current_.pending = true;
    current_.settled = finding;
    if (last) {
        FinishDigests();
    }
}

// Reads the rest of the other side's file into its digest and gives the verdict found.
void ArchiveContentsPass::FinishDigests() {
    while (!current_.otherAtEnd) {
        std::size_t got = 0;
        if (ReadFull(*current_.other, onDisk_.data(), onDisk_.size(), got) != ERROR_SUCCESS) {
            Decide({});
            return;
        }
        otherHash_.Add(onDisk_.data(), got);
        current_.otherAtEnd = got < onDisk_.size();
    }
    Digests both;
    if (!hash_.Finish(both.archive) || !otherHash_.Finish(both.other)) {
        Decide({});
        return;
    }
    Decide(current_.settled, &both);
}

// Compares one piece of a member with the same bytes of the other side's file.
void ArchiveContentsPass::Consume(Piece& piece) {
    if (piece.first) {
        current_ = Current{};
        current_.visit = piece.visit;
        current_.member = piece.member;
        current_.decided = false;
        if (piece.error == ERROR_SUCCESS && peer_ != nullptr && !peer_->OpensAhead(piece.path)) {
            current_.hashing = true;
            hash_.Reset();
            if (!peer_->Digest(piece.path, current_.wanted, current_.wantedSize)) {
                Decide({});
                return;
            }
        } else if (piece.error == ERROR_SUCCESS &&
                   files_.OpenForReading(otherRoot_ + "/" + piece.path, current_.other) !=
                       ERROR_SUCCESS) {
            // A file that cannot be opened gets no verdict: the walk opens it and reports why.
            Decide({});
            return;
        } else if (current_.other != nullptr && current_.other->RecordedDigest() != nullptr) {
            // A file known by its digest alone (a baseline's) is compared by digest.
            current_.hashing = true;
            current_.anySize = true;
            current_.wanted = *current_.other->RecordedDigest();
        }
        hash_.Reset();
        otherHash_.Reset();
    }
    if (current_.decided || piece.visit != current_.visit) {
        return;
    }
    if (piece.error != ERROR_SUCCESS) {
        Decide({State::Known, KnownContents::Kind::ReadError, piece.error, 0});
        return;
    }
    if (current_.hashing) {
        ConsumeHashing(piece);
        return;
    }
    const std::size_t archiveCount = piece.size;
    const char* inArchive = piece.bytes.get();
    std::size_t diskCount = 0;
    if (!current_.otherAtEnd) {
        if (ReadFull(*current_.other, onDisk_.data(), archiveCount, diskCount) != ERROR_SUCCESS) {
            Decide({});
            return;
        }
        current_.otherAtEnd = diskCount < archiveCount;
    }
    if (digests_) {
        hash_.Add(inArchive, archiveCount);
        otherHash_.Add(onDisk_.data(), diskCount);
    }
    if (current_.pending) {
        // Found before; both sides are read on only for their digests.
        if (piece.last) {
            FinishDigests();
        }
        return;
    }
    const std::size_t common = std::min(archiveCount, diskCount);
    if (std::memcmp(inArchive, onDisk_.data(), common) != 0) {
        const auto mismatch = std::mismatch(inArchive, inArchive + common, onDisk_.begin());
        const auto at = static_cast<uint64_t>(mismatch.first - inArchive);
        Settle({State::Known, KnownContents::Kind::Differs, ERROR_SUCCESS, current_.offset + at},
               piece.last);
        return;
    }
    // The side that ends first is the target or the source.
    const auto ends = [&](bool archiveEnds, uint64_t at) {
        const bool targetEnds = archiveEnds != archiveIsSource_;
        Settle(
            {State::Known,
             targetEnds ? KnownContents::Kind::TargetEndsEarly : KnownContents::Kind::TargetRunsOn,
             ERROR_SUCCESS, at},
            piece.last);
    };
    if (diskCount < archiveCount) {
        ends(false, current_.offset + diskCount);
        return;
    }
    current_.offset += archiveCount;
    if (piece.last) {
        char probe = 0;
        std::size_t more = 0;
        if (current_.otherAtEnd) {
            Settle({State::Known, KnownContents::Kind::Equal, ERROR_SUCCESS, 0}, true);
        } else if (ReadFull(*current_.other, &probe, 1, more) != ERROR_SUCCESS) {
            Decide({});
        } else {
            otherHash_.Add(&probe, more);
            current_.otherAtEnd = more == 0;
            if (more > 0) {
                ends(true, current_.offset);
            } else {
                Settle({State::Known, KnownContents::Kind::Equal, ERROR_SUCCESS, 0}, true);
            }
        }
    }
}

}  // namespace qs
