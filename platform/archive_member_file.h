// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The contents of one archive member as an InputFile: a reader goes through the archive up
// to the member's header and then reads its data. A compressed archive cannot be entered
// in the middle, so opening a member late in it costs the read of all before it. A file
// hands its reader back to the archive's ReaderPark when it closes, and a member opened
// later takes it up from there: members opened in the archive's order (another archive's
// one read pairing its members with these) cost one read of the archive in all. The run's
// contents comparisons against a folder go through ArchiveContentsPass, which reads the
// archive once. One thread at a time per file; the park from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/archive_reader.h"
#include "platform/file_system.h"

namespace qs {

// The reader a closed member file left, standing after its member's header.
class ReaderPark {
  public:
    // The parked reader if it stands no further than the header `header`, or null.
    std::unique_ptr<ArchiveReader> TakeUpTo(uint32_t header);
    // Keeps `reader` for a later member (in place of any reader kept before).
    void Leave(std::unique_ptr<ArchiveReader> reader);
    // Counts a reader that starts at the top of the archive.
    void Started();
    // Whether the member of the header `header` opens without a read from the top: no
    // reader started yet, or the one kept has not passed it.
    [[nodiscard]] bool OpensAhead(uint32_t header);
    // How many readers started at the top.
    [[nodiscard]] uint32_t Starts();

  private:
    std::mutex lock_;
    std::unique_ptr<ArchiveReader> reader_;
    uint32_t starts_ = 0;
};

class ArchiveMemberFile final : public InputFile {
  public:
    // Opens the member whose data the header `header` holds, in the archive at `path`,
    // with the reader `park` holds where it has not passed the member.
    [[nodiscard]] static ErrorCode Open(const std::string& path, uint32_t header,
                                        const std::shared_ptr<ReaderPark>& park,
                                        std::unique_ptr<InputFile>& file);
    ~ArchiveMemberFile() override;
    ArchiveMemberFile(const ArchiveMemberFile&) = delete;
    ArchiveMemberFile& operator=(const ArchiveMemberFile&) = delete;

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override;
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override;
    [[nodiscard]] ErrorCode Seek(uint64_t position) override;
    // Reading an archive changes no member's access time.
    [[nodiscard]] bool KeepsAccessTime() const override { return true; }

  private:
    ArchiveMemberFile(std::string path, uint32_t header, std::shared_ptr<ReaderPark> park)
        : path_(std::move(path)), header_(header), park_(std::move(park)) {}
    // Brings `reader_` (a new one when it is null) to the start of the member's data.
    ErrorCode Reach();

    std::string path_;
    uint32_t header_;
    std::shared_ptr<ReaderPark> park_;
    std::unique_ptr<ArchiveReader> reader_;
    uint64_t position_ = 0;
};

// A link in an archive read as a link on disk is: the bytes of its text.
class LinkTextFile final : public InputFile {
  public:
    explicit LinkTextFile(std::string text) : text_(std::move(text)) {}

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override;
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        position = position_;
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode Seek(uint64_t position) override {
        position_ = position;
        return ERROR_SUCCESS;
    }
    [[nodiscard]] bool KeepsAccessTime() const override { return true; }

  private:
    std::string text_;
    uint64_t position_ = 0;
};

}  // namespace qs
