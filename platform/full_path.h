// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Lexical full paths: a path joined to a current directory, with "." and ".." resolved and
// repeated separators folded, without touching the file system. Pure; any thread.
#pragma once

#include <string>

#include "platform/error_codes.h"

namespace qs {

// `currentDirectory` must be absolute. A trailing "/" of `path` is kept; a leading "//"
// (a network path) is kept as it stands; ".." never climbs above the root.
// ERROR_INVALID_NAME for an empty path, ERROR_FILENAME_EXCED_RANGE when the result has
// kPathLimit characters or more.
ErrorCode LexicalFullPath(const std::string& currentDirectory, const std::string& path,
                          std::string& full);

}  // namespace qs
