// The steps of the batch file operation on one entry and everything below it: copying
// (files written aside and linked in, links copied as links, folders with their contents),
// checking a copy against its source, counting and deleting. Nothing follows a symbolic
// link. Failures below a folder are reported through the UI one by one and the walk goes
// on; the returned code is the first failure met (ERROR_SUCCESS when there was none,
// kCancelled when the user stopped it). Used on the batch's thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions/file_operation.h"

namespace qs {

// The code of a step the user stopped; never reported as an error.
inline constexpr ErrorCode kCancelled = 1223;

// Said of a source that changed while it was copied (its copy is dropped).
inline constexpr const char* kSourceChanged = "The file changed while it was being copied.";

class TreeActions {
  public:
    TreeActions(FileSystem& fs, FileOperationUi& ui, std::string action);

    // Copies `from` (whose data is `status`) to `to`; `replace` allows replacing what stands
    // at `to` (for a folder: merging into it).
    [[nodiscard]] ErrorCode Copy(const std::string& from, const EntryStatus& status,
                                 const std::string& to, bool replace);
    // Whether `to` holds what `from` holds: the same names, kinds, sizes, link texts and
    // modification times, all the way down.
    [[nodiscard]] bool SameTree(const std::string& from, const std::string& to);
    // Removes `path` and everything below it.
    [[nodiscard]] ErrorCode Delete(const std::string& path);
    // Counts what lies below the folder `path`.
    void Count(const std::string& path, uint64_t& files, uint64_t& folders);

    // Before an entry is made or removed at `path`: the folder holding it is to get its
    // access and modification times back at the end of the batch (RestoreFolderTimes),
    // unless the batch made that folder or set its times itself. A folder whose times
    // matched its counterpart before the batch thus still matches it after.
    void KeepFolderTimes(const std::string& path);
    // A folder the batch made, whose times it does not restore.
    void MadeFolder(const std::string& folder);
    void RestoreFolderTimes();

    // Whether a file was linked in under a new name (those are synced at the end).
    [[nodiscard]] bool WroteNewFiles() const { return wroteNew_; }
    OperationProgress progress;

  private:
    [[nodiscard]] ErrorCode CopyFile(const std::string& from, const EntryStatus& status,
                                     const std::string& to, bool replace);
    [[nodiscard]] ErrorCode CopyLink(const std::string& from, const EntryStatus& status,
                                     const std::string& to, bool replace);
    [[nodiscard]] ErrorCode CopyFolder(const std::string& from, const EntryStatus& status,
                                       const std::string& to, bool replace);
    // Reports a failure (not a cancel) and gives it back.
    ErrorCode Fail(const std::string& path, ErrorCode code, const char* reason = "");
    [[nodiscard]] bool Children(const std::string& folder, std::vector<std::string>& names);

    FileSystem& fs_;
    FileOperationUi& ui_;
    std::string action_;
    std::vector<char> buffer_;
    uint64_t sinceProgress_ = 0;
    std::map<std::string, EntryStatus> folderTimes_;
    std::set<std::string> ownFolders_;
    bool wroteNew_ = false;
};

}  // namespace qs
