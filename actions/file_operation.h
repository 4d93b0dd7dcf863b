// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The batch copy, move and delete behind the list's commands and the properties dialog.
// Every path acted on must lie inside one of the run's two roots (root_check.h). Each step
// reaches its folder from the root (the root as the run compared it), every folder on the
// way opened inside the one before it without following a link (root_walk.h), and works
// below it through those open folders only: a folder swapped for a link while the batch
// runs leads nowhere, and a symbolic link is acted on as a link, never followed.
//
// Copy: each file is written to a new, unnamed file in the destination folder, given the
// source's mode bits and access and modification times, and only then linked in at its
// name, so that a failed or cancelled copy leaves the destination as it was and no partial
// file. The source's holes stay holes in the copy. Replacing an existing destination is
// asked first (one question for the batch) and syncs the new file to the device before it
// is renamed over the old one; new files are synced once, at the end of the batch. A
// folder is copied with everything below it: it is made with its source's mode bits
// (owner-writable while it is filled) and gets its source's mode and times after its
// contents, on every way out, a cancel or a failure too; a new folder that a cancel left
// empty is removed. Missing destination folders are created only after the user agreed. A source
// that changes while it is read gives no copy. A folder that an entry was added to or removed from
// gets its own times back at the end, so that comparing the pair again shows no difference for it.
// An entry that lies inside a folder of the same batch goes with that folder (a list holds a
// missing folder and everything below it). Move: a rename on one file system; across file systems a
// copy, then a sync, then a delete of the source only once the copy was found complete (same
// entries, kinds, sizes and times). Delete: permanent, after one confirmation that names what goes
// (a folder with what it holds). Each failed item is reported once through the UI with its error
// code; the other items go on unless the UI cancels. A cancel stops the batch before the next step;
// the file being copied is dropped. The work runs where FileOperationUi::Run runs it; every other
// call of the UI comes from that same thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actions/root_check.h"
#include "platform/file_system.h"

namespace qs {

enum class FileOperation { Copy = 1, Move = 2 };

// One thing a delete will remove; for a folder, what it holds below it.
struct DeleteItem {
    std::string path;
    EntryKind kind = EntryKind::File;
    uint64_t files = 0;    // files, links and other entries below a folder
    uint64_t folders = 0;  // folders below a folder
};

// A destination that exists already, as the replace question names it.
struct ReplaceItem {
    std::string path;
    EntryKind kind = EntryKind::File;  // what stands there now
    bool readOnly = false;             // it has no owner write bit
    bool newer = false;                // modified later than what replaces it
    // A folder merged with the source folder: the files in it, all the way down, that the
    // merge replaces, and how many of those are newer than their sources or read-only.
    uint64_t files = 0;
    uint64_t newerFiles = 0;
    uint64_t readOnlyFiles = 0;
};

struct OperationProgress {
    std::string current;        // the path being worked on
    std::size_t itemsDone = 0;  // of the batch's own items, handled (done, failed or left out)
    std::size_t itemsTotal = 0;
    uint64_t entriesDone = 0;  // files, links and folders copied, moved or deleted, below too
    uint64_t bytesDone = 0;
    // What the items hold, counted before the work begins (bytes: of files to be copied).
    uint64_t entriesTotal = 0;
    uint64_t bytesTotal = 0;
    // After a cancel: the item the batch was working on when it stopped, when some of it
    // was done already (a folder copied or deleted in part).
    std::string stoppedInPart;
};

// What failed: the action ("copy", "move", "delete", "create the folder"), the path, the
// system's error code and, where the system has no text for what went wrong, the reason
// to show in place of the code's text.
struct OperationError {
    std::string action;
    std::string path;
    ErrorCode code = ERROR_SUCCESS;
    std::string reason;
};

class FileOperationUi {
  public:
    virtual ~FileOperationUi() = default;
    // Runs the batch's work and returns its result: here, in place; a window's UI runs it
    // on a worker thread while its own thread keeps painting, and answers the calls below
    // from there.
    virtual bool Run(const std::function<bool()>& work) { return work(); }
    // Asked once, before anything is done, when destinations exist: true replaces them
    // (a folder is merged, its files replaced), false leaves those items out.
    [[nodiscard]] virtual bool ConfirmReplace(FileOperation operation,
                                              const std::vector<ReplaceItem>& destinations) = 0;
    // Asked once when destination folders are missing: true creates them, false leaves
    // out the items that need them.
    [[nodiscard]] virtual bool ConfirmCreateFolders(const std::vector<std::string>& folders) = 0;
    // Asked once before deleting: true deletes every item, for good.
    [[nodiscard]] virtual bool ConfirmDelete(const std::vector<DeleteItem>& items) = 0;
    // Called often (per entry and per MiB copied): must be cheap.
    virtual void ShowProgress(const OperationProgress& progress) = 0;
    // Whether the user asked to stop; tested before every step and every block.
    [[nodiscard]] virtual bool Cancelled() = 0;
    virtual void ReportError(const OperationError& error) = 0;
    // Called once at the end of a batch that ran, with its last progress; `cancelled` when
    // the user stopped it before its end.
    virtual void Ended(const OperationProgress& progress, bool cancelled) {
        static_cast<void>(progress);
        static_cast<void>(cancelled);
    }
};

// Deletes `from` for good. True when every item was deleted and nothing was cancelled.
[[nodiscard]] bool ShellDelete(FileSystem& fs, const ActionRoots& roots,
                               const std::vector<std::string>& from, FileOperationUi& ui);

// Copies or moves from[n] to to[n]. True when every item succeeded and nothing was
// cancelled or left out.
[[nodiscard]] bool ShellCopyOrMove(FileSystem& fs, const ActionRoots& roots, FileOperation op,
                                   const std::vector<std::string>& from,
                                   const std::vector<std::string>& to, FileOperationUi& ui);

}  // namespace qs
