// The changing calls of the FileSystem on the running system: lstat, creating folders and
// links, renaming, removing, setting times and mode, syncing, and the files written aside
// for a copy. No call follows a symbolic link in the last component of its path. Errors
// are errno values mapped by ErrorCodeFromErrno. Stateless; any thread.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qs {

[[nodiscard]] ErrorCode RealStatusOf(const std::string& path, EntryStatus& status);
[[nodiscard]] ErrorCode RealCreateFolder(const std::string& path, uint32_t mode);
[[nodiscard]] ErrorCode RealRenameEntry(const std::string& from, const std::string& to,
                                        bool replace);
[[nodiscard]] ErrorCode RealRemoveEntry(const std::string& path);
[[nodiscard]] ErrorCode RealReadLink(const std::string& path, std::string& text);
[[nodiscard]] ErrorCode RealCreateLink(const std::string& text, const std::string& path);
[[nodiscard]] ErrorCode RealSetTimesAndMode(const std::string& path, const EntryStatus& like);
[[nodiscard]] ErrorCode RealSyncFileSystem(const std::string& path);

// A file opened with WriteMode::CopyNew or WriteMode::CopyReplace (`replace`).
[[nodiscard]] ErrorCode OpenRealCopyOutput(const std::string& path, bool replace,
                                           std::unique_ptr<OutputFile>& file);

}  // namespace qs
