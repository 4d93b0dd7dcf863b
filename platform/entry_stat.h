// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Turns the metadata of one file-system entry into the EntryData of a listing or lookup:
// the attribute word, the three file times and the size. Links are never followed.
// Stateless; any thread.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/file_system.h"
#include "platform/find_data.h"

namespace qs {

// The attribute word of an entry with this mode whose own name is `name`.
[[nodiscard]] uint32_t AttributeWord(mode_t mode, std::string_view name);

// Reads the data of `path` relative to the folder `dirFd` (AT_FDCWD for the current
// directory) without following a final symbolic link. `name` is the entry's own name, which
// decides the hidden bit. Returns 0 or the mapped errno.
ErrorCode StatEntry(int dirFd, const char* path, std::string_view name, EntryData& data);

// A stat time as it is, whatever its year.
[[nodiscard]] EntryTime EntryTimeOf(const timespec& time);

// As StatEntry, but follows symbolic links (the attribute word of what the path reaches).
ErrorCode StatFollowing(const char* path, std::string_view name, uint32_t& attributes);

}  // namespace qs
