// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The small calls on an open descriptor that the real file system's readers and writers
// share, each giving this layer's error code. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/error_codes.h"
#include "platform/file_system.h"

namespace qs {

// The code of the errno the last failed call left.
[[nodiscard]] ErrorCode LastError();

// Writes all `size` bytes, again after an interrupted or short write.
[[nodiscard]] ErrorCode WriteFully(int fd, const char* bytes, std::size_t size);

// The text of the symbolic link `name` in the folder `folderFd` (a path with AT_FDCWD),
// however long it is.
[[nodiscard]] ErrorCode ReadLinkAt(int folderFd, const std::string& name, std::string& text);

// The file position.
[[nodiscard]] ErrorCode TellFd(int fd, uint64_t& position);

// Cuts or extends the file to `length`; ERROR_INVALID_PARAMETER past the largest offset.
[[nodiscard]] ErrorCode TruncateFd(int fd, uint64_t length);

// An InputFile on one descriptor that a copy inside the file system may read from:
// CopyableFd gives it, or -1 while every read must go through Read (past the page cache).
class DescriptorInputFile : public InputFile {
  public:
    [[nodiscard]] virtual int CopyableFd() const = 0;
};

// Copies up to `size` bytes from the position of `from` to the position of `to` with
// copy_file_range, moving both. A refusal (a kernel or file system without it, or files it
// cannot pair) is ERROR_NOT_SUPPORTED; a failure only a write gives is the target's.
[[nodiscard]] RangeCopy CopyFileRange(int from, int to, std::size_t size);

// The writing calls of an OutputFile on one descriptor: WrittenFd gives it, or -1 once the
// file may no longer be written (committed, say), which makes each call
// ERROR_INVALID_HANDLE.
class DescriptorOutputFile : public OutputFile {
  public:
    [[nodiscard]] ErrorCode Write(const void* data, std::size_t size) final;
    [[nodiscard]] ErrorCode SeekToEnd() final;
    [[nodiscard]] ErrorCode Tell(uint64_t& position) final;
    [[nodiscard]] ErrorCode Truncate(uint64_t length) final;
    [[nodiscard]] ErrorCode Flush() final;

  protected:
    [[nodiscard]] virtual int WrittenFd() const = 0;
};

}  // namespace qs
