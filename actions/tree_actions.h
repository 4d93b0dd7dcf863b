// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The steps of the batch file operation on one entry and everything below it: copying
// (files written aside and linked in, links copied as links, folders with their contents),
// checking a copy against its source, counting and deleting. Each step is given the open
// folder that holds its entry and works inside it, opening every folder below through the
// one above it: nothing follows a symbolic link, and a folder swapped for a link while the
// step runs leads nowhere. Failures below a folder are reported through the UI one by one
// and the walk goes on; the returned code is the first failure met (ERROR_SUCCESS when
// there was none, kCancelled when the user stopped it). Used on the batch's thread only.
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

// What an entry holds, itself included.
struct TreeSize {
    uint64_t files = 0;  // files, links and other entries
    uint64_t folders = 0;
    uint64_t bytes = 0;  // of the files
};

// Whether a file was modified later than another.
[[nodiscard]] bool NewerThan(const EntryStatus& one, const EntryStatus& other);
// The mode has no owner write bit.
[[nodiscard]] bool ReadOnly(const EntryStatus& status);

// Which folder a failure to make or remove an entry happened in: the destination's, the
// source's (a move removes its source), or the one that held an entry being deleted.
enum class FolderSide { Destination, Source, Deleted };

// The reason such a failure gives where the system's text would not say it: a file system
// mounted read-only, or a folder that is read-only ("The destination folder is
// read-only."); "" otherwise.
[[nodiscard]] const char* ReadOnlyReason(FolderHandle& folder, ErrorCode code, FolderSide side);

class TreeActions {
  public:
    TreeActions(FileSystem& fs, const ActionRoots& roots, FileOperationUi& ui, std::string action);

    // Copies the entry `name` of `from` (whose data is `status`) to `toName` in `to`;
    // `replace` allows replacing what stands there (for a folder: merging into it).
    [[nodiscard]] ErrorCode Copy(FolderHandle& from, const std::string& name,
                                 const EntryStatus& status, FolderHandle& to,
                                 const std::string& toName, bool replace);
    // Whether `toName` in `to` holds what `name` in `from` holds: the same names, kinds,
    // sizes, link texts and modification times, all the way down.
    [[nodiscard]] bool SameTree(FolderHandle& from, const std::string& name, FolderHandle& to,
                                const std::string& toName);
    // Removes the entry `name` of `folder` and everything below it.
    [[nodiscard]] ErrorCode Delete(FolderHandle& folder, const std::string& name);
    // Counts what lies below the folder `name` of `folder`.
    void Count(FolderHandle& folder, const std::string& name, uint64_t& files, uint64_t& folders);
    // Adds the entry `name` of `folder` (whose data is `status`) and, for a folder,
    // everything below it to `size`.
    void Measure(FolderHandle& folder, const std::string& name, const EntryStatus& status,
                 TreeSize& size);
    // For a folder `name` of `from` that is to be merged into the folder `toName` of `to`:
    // adds the files in it that the merge replaces to `item`, all the way down, and which
    // of them are newer than their sources or read-only.
    void CountReplaced(FolderHandle& from, const std::string& name, FolderHandle& to,
                       const std::string& toName, ReplaceItem& item);

    // Before an entry is made or removed in `folder`: the folder is to get its access and
    // modification times back at the end of the batch (RestoreFolderTimes), unless the
    // batch made that folder or set its times itself. A folder whose times matched its
    // counterpart before the batch thus still matches it after.
    void KeepFolderTimes(FolderHandle& folder);
    // A folder the batch made, whose times it does not restore.
    void MadeFolder(const std::string& folder);
    // Reaches each kept folder again from its root, as every step does.
    void RestoreFolderTimes();

    // Whether a file was linked in under a new name (those are synced at the end).
    [[nodiscard]] bool WroteNewFiles() const { return wroteNew_; }
    OperationProgress progress;

  private:
    [[nodiscard]] ErrorCode CopyFile(FolderHandle& from, const std::string& name,
                                     const EntryStatus& status, FolderHandle& to,
                                     const std::string& toName, bool replace);
    // Writes the input's `size` bytes to the output, keeping the source's holes.
    [[nodiscard]] ErrorCode CopyContents(InputFile& input, OutputFile& output, uint64_t size,
                                         const std::string& from, const std::string& to,
                                         uint64_t& copied);
    [[nodiscard]] ErrorCode CopyLink(FolderHandle& from, const std::string& name,
                                     const EntryStatus& status, FolderHandle& to,
                                     const std::string& toName, bool replace);
    [[nodiscard]] ErrorCode CopyFolder(FolderHandle& from, const std::string& name,
                                       const EntryStatus& status, FolderHandle& to,
                                       const std::string& toName, bool replace);
    // Reports a failure (not a cancel) and gives it back.
    ErrorCode Fail(const std::string& path, ErrorCode code, const char* reason = "");
    void MeasureBelow(FolderHandle& folder, const std::string& name, TreeSize& size);

    FileSystem& fs_;
    const ActionRoots& roots_;
    FileOperationUi& ui_;
    std::string action_;
    std::vector<char> buffer_;
    uint64_t sinceProgress_ = 0;
    std::map<std::string, EntryStatus> folderTimes_;
    std::set<std::string> ownFolders_;
    bool wroteNew_ = false;
};

}  // namespace qs
