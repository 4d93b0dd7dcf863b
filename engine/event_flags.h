// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What a message reports: exactly one kind per message (a system error, alone or with
// EF_SKIPPED; a file error; a target not found; a source not found, for an entry that only
// the target holds; or one or more difference bits).
#pragma once

#include <cstdint>

namespace qs {

inline constexpr uint32_t EF_SYSTEM_ERROR = 0x001;
inline constexpr uint32_t EF_FILE_ERROR = 0x002;
inline constexpr uint32_t EF_FILE_NOT_FOUND = 0x004;
inline constexpr uint32_t EF_DIR_NOT_FOUND = 0x008;
inline constexpr uint32_t EF_SIZE = 0x020;
inline constexpr uint32_t EF_ATTRIBUTES = 0x040;
inline constexpr uint32_t EF_CREATION_TIME = 0x080;
inline constexpr uint32_t EF_ACCESS_TIME = 0x100;
inline constexpr uint32_t EF_MOD_TIME = 0x200;
inline constexpr uint32_t EF_CONTENTS = 0x400;
inline constexpr uint32_t EF_SKIPPED = 0x800;
// An entry of the target folder that the source folder does not hold (CheckTargetOnly).
inline constexpr uint32_t EF_SOURCE_FILE_NOT_FOUND = 0x1000;
inline constexpr uint32_t EF_SOURCE_DIR_NOT_FOUND = 0x2000;

// Groups that readers test.
inline constexpr uint32_t EF_ERROR_GROUP = 0x003;
inline constexpr uint32_t EF_NOT_FOUND_GROUP = 0x00C;
inline constexpr uint32_t EF_ERROR_OR_NOT_FOUND_GROUP = 0x00F;
// A message about an entry that has no source: nothing can be copied from the source.
inline constexpr uint32_t EF_SOURCE_NOT_FOUND_GROUP = 0x3000;

}  // namespace qs
