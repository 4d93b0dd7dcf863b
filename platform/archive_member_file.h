// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The contents of one archive member as an InputFile: a reader of its own goes through the
// archive up to the member's header and then reads its data. A compressed archive cannot
// be entered in the middle, so opening a member late in it costs the read of all before
// it; the run's contents comparisons go through ArchiveContentsPass instead, which reads
// the archive once. One thread at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/archive_reader.h"
#include "platform/file_system.h"

namespace qs {

class ArchiveMemberFile final : public InputFile {
  public:
    // Opens the member whose data the header `header` holds, in the archive at `path`.
    [[nodiscard]] static ErrorCode Open(const std::string& path, uint32_t header,
                                        std::unique_ptr<InputFile>& file);

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override;
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override;
    [[nodiscard]] ErrorCode Seek(uint64_t position) override;
    // Reading an archive changes no member's access time.
    [[nodiscard]] bool KeepsAccessTime() const override { return true; }

  private:
    ArchiveMemberFile(std::string path, uint32_t header)
        : path_(std::move(path)), header_(header) {}
    ErrorCode Reach();

    std::string path_;
    uint32_t header_;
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
