// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The file a copy writes on the running system: written aside in the destination folder
// (an unnamed O_TMPFILE file, or a temporary name where the file system has none, with
// the clean-up of what killed writers left) and linked in at its name by Commit,
// everything relative to the folder's descriptor, so that nothing is written through a
// link. A file not committed leaves no trace. Holes are kept
// by Truncate past the end and SeekToEnd. CopyRangeFrom copies from a file of the real file
// system with copy_file_range (a reflink or a server-side copy where the file system has
// one). One thread at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qs {

// How the copy is written aside. Tests force the temporary name that a file system without
// unnamed files gets.
enum class CopyFileForm {
    UnnamedWherePossible,
    TemporaryName,
};

// A copy to be linked in at `name` of the open folder `folderFd` (duplicated: the file
// may outlive the caller's descriptor). With `replace` Commit syncs the file and renames
// it over whatever stands there; without it Commit fails with ERROR_FILE_EXISTS when
// anything does. A temporary name follows the rule of every file written aside
// (platform/aside_file.h): the left-over temporary files of `name` are removed first.
[[nodiscard]] ErrorCode OpenRealCopyOutput(int folderFd, const std::string& name, bool replace,
                                           std::unique_ptr<OutputFile>& file,
                                           CopyFileForm form = CopyFileForm::UnnamedWherePossible);

}  // namespace qs
