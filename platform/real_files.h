// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Opening files on the running system for reading and writing. Reading never blocks: a
// FIFO, socket or device is refused, a read that would wait fails with its code
// (ERROR_SHARING_VIOLATION for EAGAIN), and a symbolic link is read as its own data (the
// link text), never what it points to. A file opened for reading says whether it keeps its
// access time (O_NOATIME was allowed). Writing goes only to regular files (anything else,
// a FIFO above all, is refused with ERROR_ACCESS_DENIED without waiting for a reader) and
// is exclusive among writers (flock). A replacement written aside falls back to writing in
// place when the folder takes no new file. Sizes and positions are 64-bit. Each open file
// is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qs {

// One read of an open descriptor, retried only when a signal interrupted it. A descriptor
// that has nothing to give yet (EAGAIN, as a kernel log file does) fails like any other:
// waiting could last for ever.
[[nodiscard]] ErrorCode ReadDescriptor(int fd, void* buffer, std::size_t size,
                                       std::size_t& bytesRead);

// Files from this size up, read from the disk, are dropped from the page cache and read
// through it rather than with O_DIRECT (bench/README.md has the figures).
inline constexpr uint64_t kDropThenReadMinimum = 64 * 1024;

// With `fromDisk`, what is read comes from the device, not from the page cache: a file
// from kDropThenReadMinimum up (or any, where O_DIRECT is refused) is written back and
// dropped from the cache, then read through it, where no page of it stays cached; every
// other file is read with O_DIRECT where the file system allows it. The file's
// ReadsFromDisk tells whether its reads still come from the device.
[[nodiscard]] ErrorCode OpenRealInput(const std::string& path, std::unique_ptr<InputFile>& file,
                                      bool fromDisk = false);
// The same for `path` relative to the open folder `folderFd` (AT_FDCWD: the current
// directory), a link there read as its text as OpenRealInput reads it.
[[nodiscard]] ErrorCode OpenRealInputAt(int folderFd, const std::string& path,
                                        std::unique_ptr<InputFile>& file, bool fromDisk);

// Opens the regular file `name` of the open folder `folderFd` for reading (through the
// cache), without following a link: a link there is refused with ERROR_ACCESS_DENIED, as is
// anything but a regular file.
[[nodiscard]] ErrorCode OpenRealInputIn(int folderFd, const std::string& name,
                                        std::unique_ptr<InputFile>& file);

[[nodiscard]] ErrorCode OpenRealOutput(const std::string& path, WriteMode mode, LinkOwner links,
                                       std::unique_ptr<OutputFile>& file);

// Reads the whole of an existing regular file (links followed).
[[nodiscard]] ErrorCode ReadRealFile(const std::string& path, std::string& contents);

// Writes `contents` to a temporary file beside `path`, syncs it and renames it over `path`;
// on any failure the temporary file is removed and `path` is left as it was.
[[nodiscard]] ErrorCode ReplaceRealFile(const std::string& path, const std::string& contents);

}  // namespace qs
