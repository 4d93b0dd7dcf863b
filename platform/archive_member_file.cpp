// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_member_file.h"

#include <algorithm>
#include <array>

namespace qs {

ErrorCode ArchiveMemberFile::Open(const std::string& path, uint32_t header,
                                  std::unique_ptr<InputFile>& file) {
    std::unique_ptr<ArchiveMemberFile> member(new ArchiveMemberFile(path, header));
    if (const ErrorCode code = member->Reach(); code != ERROR_SUCCESS) {
        return code;
    }
    file = std::move(member);
    return ERROR_SUCCESS;
}

// A new reader at the start of the member's data.
ErrorCode ArchiveMemberFile::Reach() {
    reader_ = std::make_unique<ArchiveReader>();
    position_ = 0;
    if (const ErrorCode code = reader_->Open(path_); code != ERROR_SUCCESS) {
        return code;
    }
    for (;;) {
        archive_entry* entry = nullptr;
        if (reader_->Next(entry) != HeaderStep::Member) {
            return ERROR_FILE_CORRUPT;
        }
        if (reader_->HeadersRead() == header_ + 1) {
            return ERROR_SUCCESS;
        }
    }
}

ErrorCode ArchiveMemberFile::Read(void* buffer, std::size_t size, std::size_t& bytesRead) {
    const ErrorCode code = reader_->Read(buffer, size, bytesRead);
    position_ += bytesRead;
    return code;
}

ErrorCode ArchiveMemberFile::Tell(uint64_t& position) {
    position = position_;
    return ERROR_SUCCESS;
}

ErrorCode ArchiveMemberFile::Seek(uint64_t position) {
    if (position < position_) {
        if (const ErrorCode code = Reach(); code != ERROR_SUCCESS) {
            return code;
        }
    }
    std::array<char, 64 * 1024> discard{};
    while (position_ < position) {
        std::size_t got = 0;
        const std::size_t want =
            static_cast<std::size_t>(std::min<uint64_t>(discard.size(), position - position_));
        if (const ErrorCode code = Read(discard.data(), want, got); code != ERROR_SUCCESS) {
            return code;
        }
        if (got == 0) {
            break;
        }
    }
    return ERROR_SUCCESS;
}

ErrorCode LinkTextFile::Read(void* buffer, std::size_t size, std::size_t& bytesRead) {
    const uint64_t left = position_ < text_.size() ? text_.size() - position_ : 0;
    bytesRead = static_cast<std::size_t>(std::min<uint64_t>(size, left));
    std::copy_n(text_.data() + position_, bytesRead, static_cast<char*>(buffer));
    position_ += bytesRead;
    return ERROR_SUCCESS;
}

}  // namespace qs
