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
