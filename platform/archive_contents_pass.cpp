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

ArchiveContentsPass::ArchiveContentsPass(FileSystem& files, std::string otherRoot,
                                         bool archiveIsSource, std::function<bool()> keepGoing)
    : files_(files),
      otherRoot_(std::move(otherRoot)),
      archiveIsSource_(archiveIsSource),
      keepGoing_(std::move(keepGoing)),
      inArchive_(kPieceSize),
      onDisk_(kPieceSize) {}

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
    return true;
}

bool ArchiveContentsPass::Visit(ArchiveReader& reader, uint32_t member, const ArchiveMember& data) {
    if (!keepGoing_()) {
        return false;
    }
    bool readable = true;
    Finding finding;
    if (data.damage != ERROR_SUCCESS) {
        finding = {State::Known, KnownContents::Kind::ReadError, data.damage, 0};
        readable = reader.Skip() == ERROR_SUCCESS || reader.CanGoOn();
    } else {
        finding = Compare(reader, data.path, readable);
    }
    std::lock_guard guard(lock_);
    if (findings_.size() <= member) {
        findings_.resize(member + 1);
    }
    findings_[member] = finding;
    return readable;
}

// Compares one member, read from `reader`, with the other side's file and reads the member
// to its end. `readable` is false when the archive cannot be read past it.
ArchiveContentsPass::Finding ArchiveContentsPass::Compare(ArchiveReader& reader,
                                                          const std::string& path, bool& readable) {
    Finding finding;
    readable = true;
    std::unique_ptr<InputFile> other;
    const bool otherOpen = files_.OpenForReading(otherRoot_ + "/" + path, other) == ERROR_SUCCESS;
    uint64_t offset = 0;
    bool decided = !otherOpen;
    for (;;) {
        std::size_t archiveCount = 0;
        if (const ErrorCode code = ReadFull(reader, inArchive_.data(), kPieceSize, archiveCount);
            code != ERROR_SUCCESS) {
            readable = reader.CanGoOn();
            return {State::Known, KnownContents::Kind::ReadError, code, 0};
        }
        if (!decided) {
            std::size_t diskCount = 0;
            if (ReadFull(*other, onDisk_.data(), kPieceSize, diskCount) != ERROR_SUCCESS) {
                // The walk reads the file itself and reports its failure.
                decided = true;
            } else {
                const std::size_t common = std::min(archiveCount, diskCount);
                uint64_t at = common;
                if (std::memcmp(inArchive_.data(), onDisk_.data(), common) != 0) {
                    const auto mismatch = std::mismatch(
                        inArchive_.begin(), inArchive_.begin() + common, onDisk_.begin());
                    at = static_cast<uint64_t>(mismatch.first - inArchive_.begin());
                }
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
            return finding;
        }
        if (decided) {
            // The rest of the member is passed over, not compared.
            if (reader.Skip() != ERROR_SUCCESS) {
                readable = reader.CanGoOn();
                return {State::Known, KnownContents::Kind::ReadError, ERROR_FILE_CORRUPT, 0};
            }
            return finding;
        }
    }
}

}  // namespace qs
