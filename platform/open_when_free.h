// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Opening a file for writing that another writer may hold for a moment: two runs that
// append to one log, or write the error file, at the same time. The open is tried again
// while the file is held (ERROR_SHARING_VIOLATION) until the other writer lets go or the
// wait is over; any other failure returns at once.
//
// Errors: those of FileSystem::OpenForWriting; ERROR_SHARING_VIOLATION when the file was
// still held at the end of the wait. Threads: any; the calling thread sleeps meanwhile.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qs {

// Long enough for another run to write a large report, short enough that a file held for
// good does not seem to hang the program.
inline constexpr std::chrono::milliseconds kWriterWait{5000};

[[nodiscard]] ErrorCode OpenForWritingWhenFree(FileSystem& fs, const std::string& path,
                                               WriteMode mode, LinkOwner links,
                                               std::unique_ptr<OutputFile>& file,
                                               std::chrono::milliseconds wait = kWriterWait);

}  // namespace qs
