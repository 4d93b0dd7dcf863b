// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/descriptor_calls.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

namespace qs {

ErrorCode LastError() {
    // errno must still be the failed call's, so nothing that may set it can run in between.
    return ErrorCodeFromErrno(errno);
}

ErrorCode WriteFully(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        // After a short write the loop goes on behind the bytes taken: 4 of 10 leaves 6, starting
        // at byte 4.
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return ERROR_SUCCESS;
}

ErrorCode ReadLinkAt(int folderFd, const std::string& name, std::string& text) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folderFd, name.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return LastError();
        }
        // A text that fills the buffer may have been cut short.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            text = std::move(buffer);
            return ERROR_SUCCESS;
        }
        buffer.resize(buffer.size() * 2);
    }
}

ErrorCode TellFd(int fd, uint64_t& position) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) {
        return LastError();
    }
    position = static_cast<uint64_t>(at);
    return ERROR_SUCCESS;
}

ErrorCode TruncateFd(int fd, uint64_t length) {
    // Tested before the cast, since a larger value does not fit the signed off_t.
    if (length > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return ERROR_INVALID_PARAMETER;
    }
    return ::ftruncate(fd, static_cast<off_t>(length)) != 0 ? LastError() : ERROR_SUCCESS;
}

RangeCopy CopyFileRange(int from, int to, std::size_t size) {
    for (;;) {
        const ssize_t put = ::copy_file_range(from, nullptr, to, nullptr, size, 0);
        if (put >= 0) {
            return RangeCopy{ERROR_SUCCESS, static_cast<std::size_t>(put)};
        }
        switch (errno) {
            case EINTR:
                continue;
            // EXDEV: two file systems (kernels before 5.3, and since 5.19 where they differ
            // in kind); the others: no such call, or files it cannot handle.
            case EXDEV:
            case EINVAL:
            case ENOSYS:
            case EOPNOTSUPP:
                return RangeCopy{ERROR_NOT_SUPPORTED};
            case ENOSPC:
            case EDQUOT:
            case EFBIG:
            case EROFS:
                return RangeCopy{LastError(), 0, true};
            default:
                // Reading the source is what fails part-way (a block the device cannot read).
                return RangeCopy{LastError()};
        }
    }
}

ErrorCode DescriptorOutputFile::Write(const void* data, std::size_t size) {
    const int fd = WrittenFd();
    return fd < 0 ? ERROR_INVALID_HANDLE : WriteFully(fd, static_cast<const char*>(data), size);
}

ErrorCode DescriptorOutputFile::SeekToEnd() {
    const int fd = WrittenFd();
    if (fd < 0) {
        return ERROR_INVALID_HANDLE;
    }
    return ::lseek(fd, 0, SEEK_END) < 0 ? LastError() : ERROR_SUCCESS;
}

ErrorCode DescriptorOutputFile::Tell(uint64_t& position) {
    const int fd = WrittenFd();
    return fd < 0 ? ERROR_INVALID_HANDLE : TellFd(fd, position);
}

ErrorCode DescriptorOutputFile::Truncate(uint64_t length) {
    const int fd = WrittenFd();
    return fd < 0 ? ERROR_INVALID_HANDLE : TruncateFd(fd, length);
}

ErrorCode DescriptorOutputFile::Flush() {
    const int fd = WrittenFd();
    if (fd < 0) {
        return ERROR_INVALID_HANDLE;
    }
    return ::fdatasync(fd) != 0 ? LastError() : ERROR_SUCCESS;
}

}  // namespace qs
