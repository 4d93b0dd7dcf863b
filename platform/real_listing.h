// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The listing of one folder on the running system: readdir over one open folder
// descriptor, each matching entry read with statx relative to it (no full path resolved
// per entry, no link followed). Holds one descriptor and a fixed buffer, nothing that grows
// with the folder. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qs {

// Opens `folder` ("" is the current directory) and fills `first` with the first entry whose
// name matches `pattern`. ERROR_PATH_NOT_FOUND when the folder is missing,
// ERROR_FILE_NOT_FOUND when nothing matches, otherwise the mapped errno.
// With `foldersOnly`, every entry that is not a folder is passed over, those the directory
// entry already names as something else without reading their data.
ErrorCode OpenRealListing(const std::string& folder, const std::string& pattern, FindData& first,
                          std::unique_ptr<Listing>& listing, bool foldersOnly = false);

// The names in `folder` that match `pattern`, read from the folder alone (no entry's data).
// ERROR_PATH_NOT_FOUND when the folder is missing, otherwise the mapped errno.
ErrorCode ListRealNames(const std::string& folder, const std::string& pattern,
                        std::vector<std::string>& names);

}  // namespace qs
