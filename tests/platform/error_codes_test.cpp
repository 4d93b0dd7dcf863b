// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The errno map and the system texts of codes.
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/error_codes.h"

namespace qs {
namespace {

// Checks the two steps from a failed system call to a message: ErrorCodeFromErrno turns errno into
// a code, and SystemErrorText turns a code into a sentence ending in a carriage return and line
// feed. An errno without a code of its own travels as ERRNO_CODE_BASE plus its value and gets its
// text from the C library. For a code without a text, SystemErrorText returns false and empties
// the string.
TEST(ErrorCodeFromErrno, MapsToTheCodesTheComparisonTests) {
    struct Case {
        int errnoValue;
        ErrorCode expected;
    };
    // Several errno values may share one code, as EACCES, EPERM and EISDIR do. The last two rows
    // have no counterpart and keep their number above ERRNO_CODE_BASE.
    const Case cases[] = {
        {0, ERROR_SUCCESS},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EISDIR, ERROR_ACCESS_DENIED},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
        {EBADF, ERROR_INVALID_HANDLE},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EXDEV, ERROR_NOT_SAME_DEVICE},
        {EROFS, ERROR_WRITE_PROTECT},
        {ENOMEDIUM, ERROR_NOT_READY},
        {EAGAIN, ERROR_SHARING_VIOLATION},
        {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
        {ETXTBSY, ERROR_SHARING_VIOLATION},
        {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
        {EEXIST, ERROR_FILE_EXISTS},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENOSPC, ERROR_DISK_FULL},
        {EDQUOT, ERROR_DISK_FULL},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {EBUSY, ERROR_BUSY},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EIO, ERROR_IO_DEVICE},
        {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
        {ESTALE, ERRNO_CODE_BASE + ESTALE},
        {EFBIG, ERRNO_CODE_BASE + EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(ErrorCodeFromErrno(c.errnoValue), c.expected);
    }
}

TEST(SystemErrorText, SentencesEndInALineBreak) {
    struct Case {
        ErrorCode code;
        const char* expected;
    };
    // The codes are plain numbers here, which ties each sentence to the value itself and not to a
    // constant's name.
    const Case cases[] = {
        {2, "The system cannot find the file specified.\r\n"},
        {3, "The system cannot find the path specified.\r\n"},
        {5, "Access is denied.\r\n"},
        {18, "There are no more files.\r\n"},
        {32, "The process cannot access the file because it is being used by another process.\r\n"},
        {112, "There is not enough space on the disk.\r\n"},
        {206, "The filename or extension is too long.\r\n"},
        {1117, "The request could not be performed because of an I/O device error.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Old contents show that the text is replaced, not appended to.
        std::string text = "stale";
        EXPECT_TRUE(SystemErrorText(c.code, text));
        EXPECT_EQ(text, c.expected);
    }
}

TEST(SystemErrorText, EveryMappedErrnoHasAText) {
    // Covers Linux errno values 1 to 133. The range has unassigned numbers, for which
    // strerrordesc_np returns null, and these are skipped.
    for (int e = 1; e < 134; ++e) {
        if (::strerrordesc_np(e) == nullptr) {
            continue;
        }
        std::string text;
        EXPECT_TRUE(SystemErrorText(ErrorCodeFromErrno(e), text)) << e;
        // Requires at least one character before the line break. It must come before the substr
        // below, where size() - 2 would wrap around for a shorter text.
        ASSERT_GE(text.size(), 3u) << e;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << e;
    }
}

TEST(SystemErrorText, ErrnoCodesUseTheUntranslatedDescription) {
    std::string text;
    ASSERT_TRUE(SystemErrorText(ERRNO_CODE_BASE + ESTALE, text));
    EXPECT_EQ(text, std::string(::strerrordesc_np(ESTALE)) + "\r\n");
}

TEST(SystemErrorText, UnknownCodesHaveNoText) {
    // ERRNO_CODE_BASE alone would be errno 0, which is no error, and base + 100000 lies beyond the
    // known errno values.
    for (ErrorCode code : {ERROR_SUCCESS, ErrorCode{9999}, ERRNO_CODE_BASE,
                           ERRNO_CODE_BASE + 100000, ErrorCode{0xFFFFFFFF}}) {
        std::string text = "stale";
        EXPECT_FALSE(SystemErrorText(code, text)) << code;
        EXPECT_EQ(text, "");
    }
}

}  // namespace
}  // namespace qs
