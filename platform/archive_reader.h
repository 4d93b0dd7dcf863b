// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// One front-to-back read of an archive through libarchive: every format and compression
// the library knows, recognised by contents. Owns the library's reader; one thread at a
// time. Failures are codes (ERROR_FILE_CORRUPT for what the library cannot decode) with
// the library's own text beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/archive_stream.h"
#include "platform/error_codes.h"

struct archive;
struct archive_entry;

namespace qs {

enum class HeaderStep { Member, End, Failed };

// Whether the file at `path` holds an archive the library can read (its first header, or
// an empty archive), not a plain file.
[[nodiscard]] bool HoldsArchive(const std::string& path);

class ArchiveReader {
  public:
    ArchiveReader() = default;
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens `path` for reading; the format is known at the first header. A compressed file
    // is decompressed on a thread of its own (ArchiveStream).
    [[nodiscard]] ErrorCode Open(const std::string& path);
    // Moves to the next member's header; `member` is valid until the next call.
    [[nodiscard]] HeaderStep Next(archive_entry*& member);
    // Reads the current member's data; bytesRead 0 at its end.
    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead);
    // Passes over the rest of the current member's data.
    [[nodiscard]] ErrorCode Skip();
    // Whether the format reached is an archive of members (not an empty stream).
    [[nodiscard]] bool HoldsMembers() const;
    // The modification-time step the format records, in 100 ns ticks.
    [[nodiscard]] uint64_t TimeTicks() const;
    // The library's text for the last failure.
    [[nodiscard]] const std::string& FailureText() const { return failure_; }
    // Whether the archive can be read past the last failure (a zip member with a bad
    // checksum can be; a cut stream cannot).
    [[nodiscard]] bool CanGoOn() const { return !fatal_; }
    // How many failures there were so far, so that a caller can tell whether a step failed
    // though the archive goes on.
    [[nodiscard]] uint32_t Failures() const { return failures_; }
    // How many headers were read so far.
    [[nodiscard]] uint32_t HeadersRead() const { return headers_; }

  private:
    ErrorCode Fail(ErrorCode code);

    // Declared first, so that it outlives the reader that takes its bytes.
    std::unique_ptr<ArchiveStream> stream_;
    struct archive* reader_ = nullptr;
    std::string failure_;
    uint32_t headers_ = 0;
    uint32_t failures_ = 0;
    bool fatal_ = false;
};

}  // namespace qs
