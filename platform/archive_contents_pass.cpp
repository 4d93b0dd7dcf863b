// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_contents_pass.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/archive_reader.h"

namespace qs {
namespace {

constexpr std::size_t kPieceSize = 256 * 1024;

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

ArchiveContentsPass::ArchiveContentsPass(FileSystem& files, std::string archivePath,
                                         const ArchiveIndex& index, std::string otherRoot,
                                         bool archiveIsSource)
    : files_(files),
      archivePath_(std::move(archivePath)),
      index_(index),
      otherRoot_(std::move(otherRoot)),
      archiveIsSource_(archiveIsSource),
      findings_(index.Size()) {}

ArchiveContentsPass::~ArchiveContentsPass() {
    stop_.store(true);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ArchiveContentsPass::Start() {
    std::lock_guard guard(lock_);
    if (!thread_.joinable() && !finished_) {
        thread_ = std::thread([this] { Run(); });
    }
}

bool ArchiveContentsPass::Verdict(uint32_t member, KnownContents& known) {
    std::unique_lock guard(lock_);
    published_.wait(guard, [&] { return finished_ || findings_[member].state != State::Pending; });
    Finding& finding = findings_[member];
    if (finding.state != State::Known) {
        return false;
    }
    // Asked once: a Retry after a failure reads the member itself.
    finding.state = State::None;
    known.kind = finding.kind;
    known.offset = finding.offset;
    known.code = finding.code;
    return true;
}

void ArchiveContentsPass::Publish(uint32_t member, const Finding& finding) {
    std::lock_guard guard(lock_);
    findings_[member] = finding;
    published_.notify_all();
}

// Compares one member, read from `reader`, with the other side's file and reads the member
// to its end. `readable` is false when the archive cannot be read past it.
ArchiveContentsPass::Finding ArchiveContentsPass::Compare(ArchiveReader& reader,
                                                          const ArchiveMember& member,
                                                          bool& readable) {
    Finding finding;
    finding.state = State::None;
    readable = true;
    if (member.damage != ERROR_SUCCESS) {
        finding.state = State::Known;
        finding.kind = KnownContents::Kind::ReadError;
        finding.code = member.damage;
        return finding;
    }
    std::unique_ptr<InputFile> other;
    const std::string otherPath = otherRoot_ + "/" + member.path;
    bool otherOpen = files_.OpenForReading(otherPath, other) == ERROR_SUCCESS;
    std::vector<char> inArchive(kPieceSize);
    std::vector<char> onDisk(kPieceSize);
    uint64_t offset = 0;
    bool decided = !otherOpen;
    while (!stop_.load()) {
        std::size_t archiveCount = 0;
        if (const ErrorCode code = ReadFull(reader, inArchive.data(), kPieceSize, archiveCount);
            code != ERROR_SUCCESS) {
            readable = false;
            finding.state = State::Known;
            finding.kind = KnownContents::Kind::ReadError;
            finding.code = code;
            return finding;
        }
        if (!decided) {
            std::size_t diskCount = 0;
            if (ReadFull(*other, onDisk.data(), kPieceSize, diskCount) != ERROR_SUCCESS) {
                // The walk reads the file itself and reports its failure.
                decided = true;
            } else {
                const std::size_t common = std::min(archiveCount, diskCount);
                const auto mismatch =
                    std::mismatch(inArchive.begin(), inArchive.begin() + common, onDisk.begin());
                const auto at = static_cast<uint64_t>(mismatch.first - inArchive.begin());
                if (at < common) {
                    finding = {State::Known, KnownContents::Kind::Differs, ERROR_SUCCESS,
                               offset + at};
                    decided = true;
                } else if (archiveCount != diskCount) {
                    const bool archiveShorter = archiveCount < diskCount;
                    // The side that ends first is the target or the source.
                    const bool targetEnds = archiveShorter != archiveIsSource_;
                    finding = {State::Known,
                               targetEnds ? KnownContents::Kind::TargetEndsEarly
                                          : KnownContents::Kind::TargetRunsOn,
                               ERROR_SUCCESS, offset + common};
                    decided = true;
                } else if (archiveCount == 0) {
                    finding = {State::Known, KnownContents::Kind::Equal, ERROR_SUCCESS, 0};
                    decided = true;
                }
            }
        }
        offset += archiveCount;
        if (archiveCount == 0) {
            break;
        }
    }
    return finding;
}

void ArchiveContentsPass::Run() {
    ArchiveReader reader;
    if (reader.Open(archivePath_) == ERROR_SUCCESS) {
        while (!stop_.load()) {
            archive_entry* entry = nullptr;
            if (reader.Next(entry) != HeaderStep::Member) {
                break;
            }
            const uint32_t header = reader.HeadersRead() - 1;
            const ArchiveMember* member = index_.ByHeader(header);
            if (member == nullptr || member->kind != EntryKind::File || member->header != header) {
                continue;
            }
            bool readable = true;
            const Finding finding = Compare(reader, *member, readable);
            Publish(static_cast<uint32_t>(member - &index_.At(0)), finding);
            if (!readable) {
                break;
            }
        }
    }
    std::lock_guard guard(lock_);
    finished_ = true;
    published_.notify_all();
}

}  // namespace qs
