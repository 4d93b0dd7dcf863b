// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Error codes of the platform layer: errno values mapped onto the numbers the
// comparison logic tests (2, 3, 5, 18, 32, 206, ...), and the English sentence the
// system gives for each code. Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace qs {

using ErrorCode = uint32_t;  // 0 means success

inline constexpr ErrorCode ERROR_SUCCESS = 0;
inline constexpr ErrorCode ERROR_FILE_NOT_FOUND = 2;
inline constexpr ErrorCode ERROR_PATH_NOT_FOUND = 3;
inline constexpr ErrorCode ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr ErrorCode ERROR_ACCESS_DENIED = 5;
inline constexpr ErrorCode ERROR_INVALID_HANDLE = 6;
inline constexpr ErrorCode ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr ErrorCode ERROR_INVALID_DATA = 13;
inline constexpr ErrorCode ERROR_NOT_SAME_DEVICE = 17;
inline constexpr ErrorCode ERROR_NO_MORE_FILES = 18;
inline constexpr ErrorCode ERROR_WRITE_PROTECT = 19;
inline constexpr ErrorCode ERROR_NOT_READY = 21;
inline constexpr ErrorCode ERROR_SHARING_VIOLATION = 32;
inline constexpr ErrorCode ERROR_LOCK_VIOLATION = 33;
inline constexpr ErrorCode ERROR_WRONG_DISK = 34;
inline constexpr ErrorCode ERROR_HANDLE_EOF = 38;
inline constexpr ErrorCode ERROR_NOT_SUPPORTED = 50;
inline constexpr ErrorCode ERROR_FILE_EXISTS = 80;
inline constexpr ErrorCode ERROR_INVALID_PARAMETER = 87;
inline constexpr ErrorCode ERROR_DISK_FULL = 112;
inline constexpr ErrorCode ERROR_INVALID_NAME = 123;
inline constexpr ErrorCode ERROR_DIR_NOT_EMPTY = 145;
inline constexpr ErrorCode ERROR_BUSY = 170;
inline constexpr ErrorCode ERROR_ALREADY_EXISTS = 183;
inline constexpr ErrorCode ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr ErrorCode ERROR_DIRECTORY = 267;
inline constexpr ErrorCode ERROR_IO_DEVICE = 1117;
inline constexpr ErrorCode ERROR_FILE_CORRUPT = 1392;  // an archive that cannot be decoded
inline constexpr ErrorCode ERROR_CANT_RESOLVE_FILENAME = 1921;
// An errno with no customary counterpart becomes this base plus the errno.
inline constexpr ErrorCode ERRNO_CODE_BASE = 0x20000000;

// Whether a code says the entry, or a folder on its way, does not exist.
[[nodiscard]] constexpr bool IsNotFound(ErrorCode code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// The code for an errno value (0 gives 0).
[[nodiscard]] ErrorCode ErrorCodeFromErrno(int errnoValue);

// The system's English text for a code, ending in "\r\n" ("Access is denied.\r\n" for 5);
// for codes from ERRNO_CODE_BASE strerror's text plus "\r\n". Returns false and an empty
// text when there is none (code 0 or an unknown number).
bool SystemErrorText(ErrorCode code, std::string& text);

}  // namespace qs
