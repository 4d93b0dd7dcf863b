// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/entry_stat.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/clock.h"

namespace qs {

namespace {

FileTime FromStatx(const statx_timestamp& stamp) {
    return FileTimeFromUnixNanoseconds(stamp.tv_sec, stamp.tv_nsec);
}

}  // namespace

EntryTime EntryTimeOf(const timespec& time) {
    return EntryTime{int64_t{time.tv_sec}, static_cast<uint32_t>(time.tv_nsec)};
}

uint32_t AttributeWord(mode_t mode, std::string_view name) {
    uint32_t word = 0;
    // The owner's write bit alone decides, whoever runs the program: mode 0464 counts as
    // read-only.
    if ((mode & S_IWUSR) == 0) {
        word |= FILE_ATTRIBUTE_READONLY;
    }
    if (!name.empty() && name.front() == '.') {
        word |= FILE_ATTRIBUTE_HIDDEN;
    }
    if (S_ISDIR(mode)) {
        word |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISLNK(mode)) {
        word |= FILE_ATTRIBUTE_REPARSE_POINT;
    } else if (!S_ISREG(mode)) {
        word |= FILE_ATTRIBUTE_DEVICE;
    }
    // Tested before the permission bits go in, as those would make the word nonzero.
    if (word == 0) {
        word = FILE_ATTRIBUTE_NORMAL;
    }
    // The mask drops the file type: mode 0100644 leaves 0644 to shift.
    return word | (static_cast<uint32_t>(mode & 07777) << PERMISSION_SHIFT);
}

ErrorCode StatEntry(int dirFd, const char* path, std::string_view name, EntryData& data) {
    struct statx info {};
    if (::statx(dirFd, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME,
                &info) != 0) {
        return ErrorCodeFromErrno(errno);
    }
    const mode_t mode = info.stx_mode;
    data.attributes = AttributeWord(mode, name);
    // A file system that records no birth time leaves it unknown rather than guessed.
    data.creationTime = (info.stx_mask & STATX_BTIME) != 0 ? FromStatx(info.stx_btime) : 0;
    data.accessTime = FromStatx(info.stx_atime);
    data.writeTime = FromStatx(info.stx_mtime);
    data.size = S_ISDIR(mode) ? 0 : info.stx_size;
    return ERROR_SUCCESS;
}

ErrorCode StatFollowing(const char* path, std::string_view name, uint32_t& attributes) {
    struct stat info {};
    // A link that leads nowhere fails here with ENOENT, though StatEntry would describe the link
    // itself.
    if (::stat(path, &info) != 0) {
        return ErrorCodeFromErrno(errno);
    }
    attributes = AttributeWord(info.st_mode, name);
    return ERROR_SUCCESS;
}

}  // namespace qs
