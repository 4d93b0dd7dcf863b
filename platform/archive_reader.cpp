// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>

namespace qs {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr uint64_t kTicksPerSecond = 10'000'000;
// The number the library gives a failure of its own (not the system's), as its own
// decompressors do.
constexpr int kLibraryFailure = -1;

// The errno values of a file that cannot be reached or read, as opposed to the library's
// own numbers for data it does not recognise.
bool IsSystemFailure(int number) {
    switch (number) {
        case ENOENT:
        case ENOTDIR:
        case EACCES:
        case EPERM:
        case EISDIR:
        case EIO:
        case ELOOP:
        case ENAMETOOLONG:
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return true;
        default:
            return false;
    }
}

// The reader's source of bytes when a stream decompresses them: the stream's failure is
// the reader's, with the decompressor's own words.
la_ssize_t ReadStream(struct archive* reader, void* data, const void** bytes) {
    auto& stream = *static_cast<ArchiveStream*>(data);
    const long count = stream.Next(*bytes);
    if (count < 0) {
        archive_set_error(reader,
                          stream.FailureNumber() != 0 ? stream.FailureNumber() : kLibraryFailure,
                          "%s", stream.FailureText().c_str());
        return ARCHIVE_FATAL;
    }
    return count;
}

}  // namespace

bool HoldsArchive(const std::string& path) {
    ArchiveReader reader;
    if (reader.Open(path) != ERROR_SUCCESS) {
        return false;
    }
    archive_entry* entry = nullptr;
    const HeaderStep step = reader.Next(entry);
    return step == HeaderStep::Member || (step == HeaderStep::End && reader.HoldsMembers());
}

ArchiveReader::~ArchiveReader() {
    if (reader_ != nullptr) {
        archive_read_free(reader_);
    }
}

ErrorCode ArchiveReader::Fail(ErrorCode code) {
    const char* text = reader_ != nullptr ? archive_error_string(reader_) : nullptr;
    failure_ = text != nullptr ? text : "The archive cannot be read.";
    ++failures_;
    return code;
}

ErrorCode ArchiveReader::Open(const std::string& path) {
    reader_ = archive_read_new();
    if (reader_ == nullptr) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    // A compressed file's filters run in the stream; the reader here parses its bytes.
    const bool streamed = ArchiveStream::Start(path, stream_) == ArchiveStream::Opening::Started;
    if (!streamed) {
        archive_read_support_filter_all(reader_);
    }
    // Every format of members with their data; not the manifest format, which would take
    // any text file for one, nor the raw and empty ones, which would take any file.
    archive_read_support_format_7zip(reader_);
    archive_read_support_format_ar(reader_);
    archive_read_support_format_cab(reader_);
    archive_read_support_format_cpio(reader_);
    archive_read_support_format_iso9660(reader_);
    archive_read_support_format_lha(reader_);
    archive_read_support_format_rar(reader_);
    archive_read_support_format_rar5(reader_);
    archive_read_support_format_tar(reader_);
    archive_read_support_format_warc(reader_);
    archive_read_support_format_xar(reader_);
    archive_read_support_format_zip(reader_);
    const int opened = streamed
                           ? archive_read_open(reader_, stream_.get(), nullptr, ReadStream, nullptr)
                           : archive_read_open_filename(reader_, path.c_str(), kBlockSize);
    if (opened != ARCHIVE_OK) {
        const int number = archive_errno(reader_);
        // A system failure (a missing file, no permission) keeps its own code.
        return Fail(IsSystemFailure(number) ? ErrorCodeFromErrno(number) : ERROR_FILE_CORRUPT);
    }
    return ERROR_SUCCESS;
}

HeaderStep ArchiveReader::Next(archive_entry*& member) {
    const int result = archive_read_next_header(reader_, &member);
    if (result == ARCHIVE_EOF) {
        return HeaderStep::End;
    }
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
        Fail(ERROR_FILE_CORRUPT);
        return HeaderStep::Failed;
    }
    ++headers_;
    return HeaderStep::Member;
}

ErrorCode ArchiveReader::Read(void* buffer, std::size_t size, std::size_t& bytesRead) {
    const la_ssize_t count = archive_read_data(reader_, buffer, size);
    if (count < 0) {
        bytesRead = 0;
        fatal_ = count == ARCHIVE_FATAL;
        return Fail(ERROR_FILE_CORRUPT);
    }
    bytesRead = static_cast<std::size_t>(count);
    return ERROR_SUCCESS;
}

ErrorCode ArchiveReader::Skip() {
    if (const int result = archive_read_data_skip(reader_); result != ARCHIVE_OK) {
        fatal_ = result == ARCHIVE_FATAL;
        return Fail(ERROR_FILE_CORRUPT);
    }
    return ERROR_SUCCESS;
}

bool ArchiveReader::HoldsMembers() const {
    return reader_ != nullptr && archive_format(reader_) != ARCHIVE_FORMAT_EMPTY &&
           archive_format(reader_) != 0;
}

uint64_t ArchiveReader::TimeTicks() const {
    switch (archive_format(reader_)) {
        case ARCHIVE_FORMAT_TAR_PAX_INTERCHANGE:
        case ARCHIVE_FORMAT_TAR_PAX_RESTRICTED:
        case ARCHIVE_FORMAT_7ZIP:
            return 1;
        case ARCHIVE_FORMAT_ZIP:
            // Without an extended-time field a zip keeps the two-second steps of its
            // listing.
            return 2 * kTicksPerSecond;
        default:
            return kTicksPerSecond;
    }
}

}  // namespace qs
