// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/error_codes.h"

#include <cerrno>
#include <cstring>

namespace qs {

namespace {

// One row of the table; its text already ends in the line break, so SystemErrorText copies it
// unchanged.
struct CodeText {
    ErrorCode code;
    const char* text;
};

// The system's own English sentences for the codes this layer produces.
constexpr CodeText kTexts[] = {
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY,
     "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_NO_MORE_FILES, "There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, "The media is write protected.\r\n"},
    {ERROR_NOT_READY, "The device is not ready.\r\n"},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the "
     "file.\r\n"},
    {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty.\r\n"},
    {ERROR_BUSY, "The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
    {ERROR_DIRECTORY, "The directory name is invalid.\r\n"},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error.\r\n"},
    {ERROR_FILE_CORRUPT, "The file or directory is corrupted and unreadable.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system.\r\n"},
};

}  // namespace

ErrorCode ErrorCodeFromErrno(int errnoValue) {
    switch (errnoValue) {
        case 0:
            return ERROR_SUCCESS;
        // The kernel gives ENOENT for a missing folder on the way as well, so this code does not
        // prove that the parent exists; IsNotFound accepts both codes.
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case EACCES:
        case EPERM:
        case EISDIR:  // a folder opened as a file
            return ERROR_ACCESS_DENIED;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case ENOMEDIUM:
        case ENXIO:
        case ENODEV:
            return ERROR_NOT_READY;
        // On Linux EWOULDBLOCK has the same value, and a second label for it would not compile.
        case EAGAIN:  // also EWOULDBLOCK
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case EDEADLK:
            return ERROR_LOCK_VIOLATION;
        case ENOTSUP:  // also EOPNOTSUPP
        case ENOSYS:
            return ERROR_NOT_SUPPORTED;
        // Gives 80, not ERROR_ALREADY_EXISTS (183), so callers have to test for ERROR_FILE_EXISTS.
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case EBUSY:
            return ERROR_BUSY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EIO:
            return ERROR_IO_DEVICE;
        case ELOOP:
            return ERROR_CANT_RESOLVE_FILENAME;
        default:
            // EPIPE, 32 on Linux, becomes 0x20000020 and so stays apart from
            // ERROR_SHARING_VIOLATION, which is also 32. A negative value gives the bare base,
            // which still reads as a failure.
            return errnoValue > 0 ? ERRNO_CODE_BASE + static_cast<ErrorCode>(errnoValue)
                                  : ERRNO_CODE_BASE;
    }
}

bool SystemErrorText(ErrorCode code, std::string& text) {
    text.clear();
    for (const CodeText& entry : kTexts) {
        if (entry.code == code) {
            text = entry.text;
            return true;
        }
    }
    // The bare base carries no errno and is left out. The upper limit keeps the difference small
    // enough for the cast to int: 0x20000020 gives 32 again.
    if (code > ERRNO_CODE_BASE && code - ERRNO_CODE_BASE < 4096) {
        // The untranslated description, so that the text is the same in every locale.
        const char* description = ::strerrordesc_np(static_cast<int>(code - ERRNO_CODE_BASE));
        // The library returns null for a number it does not know; the text is then still empty and
        // the result false.
        if (description != nullptr) {
            text = description;
            text += "\r\n";
            return true;
        }
    }
    return false;
}

}  // namespace qs
