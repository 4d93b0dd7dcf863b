// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_member_file.h"

#include <algorithm>
#include <array>

namespace qs {

// Serves a member's data as a file by reading the archive forward to the header that holds it.
// Opening a member first asks the park for a reader that has not passed that header, and otherwise
// starts again from the archive's top. Closing the file leaves its reader in the park for a later
// member, so files opened in archive order can share one read. A link's text is served from memory
// instead.
std::unique_ptr<ArchiveReader> ReaderPark::TakeUpTo(uint32_t header) {
    const std::lock_guard guard(lock_);
    // Headers count from 0: a reader with 5 headers read can still reach header 5, one with 6
    // cannot and stays parked.
    if (reader_ == nullptr || reader_->HeadersRead() > header) {
        return nullptr;
    }
    return std::move(reader_);
}

void ReaderPark::Leave(std::unique_ptr<ArchiveReader> reader) {
    const std::lock_guard guard(lock_);
    // The park holds one reader; one already there is destroyed.
    reader_ = std::move(reader);
}

void ReaderPark::Started() {
    const std::lock_guard guard(lock_);
    ++starts_;
}

// True when opening `header` needs no second read from the top. Another thread may take the reader
// once the lock is released.
bool ReaderPark::OpensAhead(uint32_t header) {
    const std::lock_guard guard(lock_);
    return starts_ == 0 || (reader_ != nullptr && reader_->HeadersRead() <= header);
}

uint32_t ReaderPark::Starts() {
    const std::lock_guard guard(lock_);
    return starts_;
}

ErrorCode ArchiveMemberFile::Open(const std::string& path, uint32_t header,
                                  const std::shared_ptr<ReaderPark>& park,
                                  std::unique_ptr<InputFile>& file) {
    std::unique_ptr<ArchiveMemberFile> member(new ArchiveMemberFile(path, header, park));
    if (park != nullptr) {
        member->reader_ = park->TakeUpTo(header);
    }
    if (const ErrorCode code = member->Reach(); code != ERROR_SUCCESS) {
        return code;
    }
    file = std::move(member);
    return ERROR_SUCCESS;
}

ArchiveMemberFile::~ArchiveMemberFile() {
    // A reader that met a failure is not trusted for the members after it.
    if (park_ != nullptr && reader_ != nullptr && reader_->Failures() == 0) {
        park_->Leave(std::move(reader_));
    }
}

ErrorCode ArchiveMemberFile::Reach() {
    position_ = 0;
    if (reader_ == nullptr) {
        if (park_ != nullptr) {
            park_->Started();
        }
        reader_ = std::make_unique<ArchiveReader>();
        if (const ErrorCode code = reader_->Open(path_); code != ERROR_SUCCESS) {
            reader_.reset();
            return code;
        }
    }
    for (;;) {
        archive_entry* entry = nullptr;
        // The archive's end before the wanted header is a failure too. Dropping the reader keeps
        // the destructor from parking it.
        if (reader_->Next(entry) != HeaderStep::Member) {
            reader_.reset();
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
        // Without the reset, Reach would go on forward from the current header.
        reader_.reset();
        if (const ErrorCode code = Reach(); code != ERROR_SUCCESS) {
            return code;
        }
    }
    std::array<char, 64 * 1024> discard{};
    while (position_ < position) {
        std::size_t got = 0;
        // From 0 to 100000 this reads 65536 bytes, then 34464.
        const std::size_t want =
            static_cast<std::size_t>(std::min<uint64_t>(discard.size(), position - position_));
        if (const ErrorCode code = Read(discard.data(), want, got); code != ERROR_SUCCESS) {
            return code;
        }
        // A position past the end is no error: Tell then gives where the data ended.
        if (got == 0) {
            break;
        }
    }
    return ERROR_SUCCESS;
}

ErrorCode LinkTextFile::Read(void* buffer, std::size_t size, std::size_t& bytesRead) {
    // The comparison keeps the unsigned subtraction from wrapping.
    const uint64_t left = position_ < text_.size() ? text_.size() - position_ : 0;
    bytesRead = static_cast<std::size_t>(std::min<uint64_t>(size, left));
    std::copy_n(text_.data() + position_, bytesRead, static_cast<char*>(buffer));
    position_ += bytesRead;
    return ERROR_SUCCESS;
}

}  // namespace qs
