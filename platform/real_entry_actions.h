// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// An entry's data as copy, move and delete see it on the running system (lstat's view,
// times to the nanosecond), and the folders they act in, opened by descriptor. Errors are
// errno values mapped by ErrorCodeFromErrno. Stateless; any thread.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qs {

[[nodiscard]] EntryStatus EntryStatusFrom(const struct stat& info);
[[nodiscard]] timespec TimespecOf(const EntryTime& time);

// lstat of `path`.
[[nodiscard]] ErrorCode RealStatusOf(const std::string& path, EntryStatus& status);

// Opens the folder `path` (links on the way followed) as a descriptor-backed FolderHandle.
[[nodiscard]] ErrorCode OpenRealFolder(const std::string& path,
                                       std::unique_ptr<FolderHandle>& folder);

}  // namespace qs
