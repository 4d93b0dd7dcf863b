// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/file_operation.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "actions/root_walk.h"
#include "actions/tree_actions.h"
#include "platform/path_parts.h"

namespace qs {

namespace {

// One source and destination of a copy or move, as planned before anything is done.
struct PlannedItem {
    std::string from;
    std::string to;
    EntryStatus status;
    bool replace = false;
    TreeSize size;                            // what the source holds
    std::vector<std::string> missingFolders;  // outermost first
    bool leftOut = false;
};

// The folders from the root down to `path`'s own folder that do not exist yet.
// `present` holds the folders already found there, so that a batch of many files in one
// folder looks at it once.
std::vector<std::string> MissingFolders(FileSystem& fs, const ActionRoots& roots,
                                        const std::string& path, std::set<std::string>& present) {
    std::vector<std::string> missing;
    const std::string root = path.starts_with(roots.source) ? roots.source : roots.target;
    for (std::string folder = ParentFolder(path); folder.size() >= root.size();
         folder = ParentFolder(folder)) {
        if (present.contains(folder)) {
            break;
        }
        EntryStatus status;
        if (!IsNotFound(fs.StatusOf(folder, status))) {
            present.insert(folder);
            break;
        }
        missing.push_back(folder);
    }
    std::reverse(missing.begin(), missing.end());
    return missing;
}

// The items whose source lies inside another item's source folder, with the matching
// destination: the folder's own copy, move or delete takes them with it (a list holds a
// missing folder and every entry below it), so acting on them again would only fail.
std::vector<bool> CoveredByAFolder(const std::vector<std::string>& from,
                                   const std::vector<std::string>* to) {
    std::set<std::pair<std::string, std::string>> folders;
    for (std::size_t i = 0; i < from.size(); ++i) {
        folders.emplace(from[i], to != nullptr && i < to->size() ? (*to)[i] : std::string());
    }
    std::vector<bool> covered(from.size(), false);
    for (std::size_t i = 0; i < from.size(); ++i) {
        const std::string& destination = to != nullptr && i < to->size() ? (*to)[i] : "";
        for (std::size_t slash = from[i].rfind('/'); slash != std::string::npos && slash > 0;
             slash = from[i].rfind('/', slash - 1)) {
            const std::string tail = from[i].substr(slash);
            if (to != nullptr && !destination.ends_with(tail)) {
                break;
            }
            const std::string outerTo =
                to != nullptr ? destination.substr(0, destination.size() - tail.size()) : "";
            if (folders.contains({from[i].substr(0, slash), outerTo})) {
                covered[i] = true;
                break;
            }
        }
    }
    return covered;
}

class Batch {
  public:
    Batch(FileSystem& fs, const ActionRoots& roots, FileOperationUi& ui, std::string action)
        : fs_(fs),
          roots_(roots),
          ui_(ui),
          tree_(fs, roots, ui, action),
          action_(std::move(action)) {}

    // Reports a failure and marks the batch failed.
    void Fail(const std::string& path, ErrorCode code, std::string reason = {}) {
        ui_.ReportError(OperationError{action_, path, code, std::move(reason)});
        ok_ = false;
    }
    // Reports a path that would leave the roots, with the reason.
    void Refuse(const std::string& path) {
        Fail(path, ERROR_ACCESS_DENIED, RootCheckReason(CheckInsideRoots(fs_, roots_, path)));
    }
    [[nodiscard]] bool Inside(const std::string& path) {
        return StaysInsideRoots(fs_, roots_, path);
    }
    // The same answer while planning, with each folder on the way looked at once: a path is
    // inside when its folder is and its last component is a plain name. The steps
    // themselves reach their folders from the root with OpenParent, which follows no link.
    [[nodiscard]] bool InsideWhilePlanning(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        const std::string_view name = slash == std::string::npos
                                          ? std::string_view()
                                          : std::string_view(path).substr(slash + 1);
        if (name.empty() || name == "." || name == "..") {
            return false;
        }
        const std::string folder = path.substr(0, slash);
        const auto known = plannedFolders_.find(folder);
        if (known != plannedFolders_.end()) {
            return known->second;
        }
        const bool inside = Inside(folder + "/x");
        plannedFolders_.emplace(folder, inside);
        return inside;
    }

    // Opens the folder that holds `path`, from its root down (root_walk.h). Items of one
    // folder follow each other in a batch: the folder last opened on each side is kept and
    // used again, being the same folder still, whatever its path leads to by now.
    [[nodiscard]] ErrorCode OpenParent(const std::string& path, bool destination,
                                       FolderHandle*& parent, std::string& name) {
        Opened& opened = destination ? destinationParent_ : sourceParent_;
        const std::string folder = FolderPart(path);
        name = NamePart(path);
        parent = nullptr;
        if (name.empty() || name == "." || name == "..") {
            return ERROR_ACCESS_DENIED;
        }
        if (!opened.handle || opened.path != folder) {
            opened = Opened{};
            std::string ignored;
            if (const ErrorCode code =
                    OpenParentInsideRoots(fs_, roots_, path, opened.handle, ignored);
                code != ERROR_SUCCESS) {
                return code;
            }
            opened.path = folder;
        }
        parent = opened.handle.get();
        return ERROR_SUCCESS;
    }

    // Drops the kept folders: after a question, which may wait for long, each is reached
    // from its root again.
    void ForgetOpened() {
        sourceParent_ = Opened{};
        destinationParent_ = Opened{};
    }

    FileSystem& fs_;
    const ActionRoots& roots_;
    FileOperationUi& ui_;
    TreeActions tree_;
    std::string action_;
    bool ok_ = true;
    std::map<std::string, bool> plannedFolders_;

  private:
    struct Opened {
        std::string path;  // with its "/"
        std::unique_ptr<FolderHandle> handle;
    };
    Opened sourceParent_;
    Opened destinationParent_;
};

bool RunDelete(FileSystem& fs, const ActionRoots& roots, const std::vector<std::string>& from,
               FileOperationUi& ui) {
    Batch batch(fs, roots, ui, "delete");
    std::vector<DeleteItem> items;
    const std::vector<bool> covered = CoveredByAFolder(from, nullptr);
    for (std::size_t i = 0; i < from.size(); ++i) {
        const std::string& path = from[i];
        EntryStatus status;
        if (covered[i]) {
            continue;
        }
        FolderHandle* parent = nullptr;
        std::string name;
        if (!batch.Inside(path)) {
            batch.Refuse(path);
        } else if (const ErrorCode code = batch.OpenParent(path, false, parent, name);
                   code != ERROR_SUCCESS) {
            batch.Fail(path, code);
        } else if (const ErrorCode lookedAt = parent->StatusOf(name, status);
                   lookedAt != ERROR_SUCCESS) {
            batch.Fail(path, lookedAt);
        } else {
            DeleteItem item{path, status.kind, 0, 0};
            if (status.kind == EntryKind::Folder) {
                batch.tree_.Count(*parent, name, item.files, item.folders);
            }
            items.push_back(std::move(item));
        }
    }
    if (items.empty()) {
        return batch.ok_;
    }
    if (!ui.ConfirmDelete(items)) {
        return false;
    }
    batch.ForgetOpened();
    OperationProgress& progress = batch.tree_.progress;
    progress.itemsTotal = items.size();
    for (const DeleteItem& item : items) {
        progress.entriesTotal += 1 + item.files + item.folders;
    }
    bool cancelled = false;
    for (const DeleteItem& item : items) {
        if (ui.Cancelled()) {
            cancelled = true;
            break;
        }
        const uint64_t entriesBefore = progress.entriesDone;
        // Reached again from the root: a folder on the way may have become a link since.
        FolderHandle* parent = nullptr;
        std::string name;
        if (const ErrorCode code = batch.OpenParent(item.path, false, parent, name);
            code != ERROR_SUCCESS) {
            if (!IsNotFound(code)) {
                batch.Fail(item.path, code);
            }
        } else if (const ErrorCode code = batch.tree_.Delete(*parent, name); code == kCancelled) {
            cancelled = true;
            if (progress.entriesDone != entriesBefore) {
                progress.stoppedInPart = item.path;
            }
            break;
        } else if (code != ERROR_SUCCESS) {
            batch.ok_ = false;
        }
        ++progress.itemsDone;
        ui.ShowProgress(progress);
    }
    batch.tree_.RestoreFolderTimes();
    ui.ShowProgress(progress);
    ui.Ended(progress, cancelled);
    return batch.ok_ && !cancelled;
}

// Plans every item, then asks about replacing and about missing folders.
std::vector<PlannedItem> Plan(Batch& batch, FileOperation op, const std::vector<std::string>& from,
                              const std::vector<std::string>& to) {
    std::vector<PlannedItem> items;
    std::vector<ReplaceItem> replaced;
    std::vector<std::string> folders;
    std::set<std::string> foldersSeen;
    std::set<std::string> presentFolders;
    const std::vector<bool> covered = CoveredByAFolder(from, &to);
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (covered[i]) {
            continue;
        }
        const std::string& destination = i < to.size() ? to[i] : std::string();
        if (!batch.InsideWhilePlanning(from[i])) {
            batch.Refuse(from[i]);
            continue;
        }
        if (destination.empty() || destination == from[i]) {
            batch.Fail(from[i], ERROR_ACCESS_DENIED, "The destination is the source itself.");
            continue;
        }
        if (!batch.InsideWhilePlanning(destination)) {
            batch.Refuse(destination);
            continue;
        }
        PlannedItem item{from[i], destination, {}, false, {}, {}, false};
        FolderHandle* source = nullptr;
        std::string name;
        ErrorCode code = batch.OpenParent(from[i], false, source, name);
        if (code == ERROR_SUCCESS) {
            code = source->StatusOf(name, item.status);
        }
        if (code != ERROR_SUCCESS) {
            batch.Fail(from[i], code);
            continue;
        }
        batch.tree_.Measure(*source, name, item.status, item.size);
        FolderHandle* target = nullptr;
        std::string toName;
        const ErrorCode reached = batch.OpenParent(destination, true, target, toName);
        EntryStatus existing;
        if (reached != ERROR_SUCCESS && !IsNotFound(reached)) {
            batch.Fail(destination, reached);
            continue;
        }
        if (reached == ERROR_SUCCESS && target->StatusOf(toName, existing) == ERROR_SUCCESS) {
            item.replace = true;
            ReplaceItem named{destination, existing.kind, false, false, 0, 0, 0};
            named.readOnly = existing.kind != EntryKind::Link && ReadOnly(existing);
            if (existing.kind == EntryKind::Folder && item.status.kind == EntryKind::Folder) {
                batch.tree_.CountReplaced(*source, name, *target, toName, named);
            } else {
                named.newer = NewerThan(existing, item.status);
            }
            replaced.push_back(std::move(named));
        } else if (reached != ERROR_SUCCESS) {
            item.missingFolders =
                MissingFolders(batch.fs_, batch.roots_, destination, presentFolders);
            for (const std::string& folder : item.missingFolders) {
                if (foldersSeen.insert(folder).second) {
                    folders.push_back(folder);
                }
            }
        }
        items.push_back(std::move(item));
    }
    if (!replaced.empty() && !batch.ui_.ConfirmReplace(op, replaced)) {
        for (PlannedItem& item : items) {
            item.leftOut = item.leftOut || item.replace;
        }
        batch.ok_ = false;
    }
    if (!folders.empty() && !batch.ui_.ConfirmCreateFolders(folders)) {
        for (PlannedItem& item : items) {
            item.leftOut = item.leftOut || !item.missingFolders.empty();
        }
        batch.ok_ = false;
    }
    batch.ForgetOpened();
    return items;
}

// Creates the item's missing folders, each inside the one before it; false (reported)
// when one cannot be made.
bool MakeFolders(Batch& batch, const PlannedItem& item) {
    for (const std::string& folder : item.missingFolders) {
        std::unique_ptr<FolderHandle> parent;
        std::string name;
        ErrorCode code = OpenParentInsideRoots(batch.fs_, batch.roots_, folder, parent, name);
        if (code == ERROR_SUCCESS) {
            batch.tree_.KeepFolderTimes(*parent);
            code = parent->CreateFolder(name, 0777);
        }
        if (code == ERROR_SUCCESS) {
            batch.tree_.MadeFolder(parent->PathOf(name));
        } else if (code != ERROR_FILE_EXISTS) {
            batch.ui_.ReportError(OperationError{
                "create the folder", folder, code,
                parent ? ReadOnlyReason(*parent, code, FolderSide::Destination) : ""});
            return false;
        }
    }
    return true;
}

// Moves one item: a rename where the file system allows it, else a copy that is checked
// complete before the source goes.
ErrorCode MoveItem(Batch& batch, const PlannedItem& item, FolderHandle& from,
                   const std::string& name, FolderHandle& to, const std::string& toName) {
    const bool merge = item.replace && item.status.kind == EntryKind::Folder;
    if (!merge) {
        batch.tree_.KeepFolderTimes(from);
        batch.tree_.KeepFolderTimes(to);
        const ErrorCode code = from.Rename(name, to, toName, item.replace);
        if (code != ERROR_NOT_SAME_DEVICE) {
            if (code != ERROR_SUCCESS) {
                const char* reason = ReadOnlyReason(to, code, FolderSide::Destination);
                batch.Fail(item.from, code,
                           *reason != 0 ? reason : ReadOnlyReason(from, code, FolderSide::Source));
            } else {
                // A rename moves all of it at once.
                batch.tree_.progress.entriesDone += item.size.files + item.size.folders;
                batch.tree_.progress.bytesDone += item.size.bytes;
            }
            return code;
        }
    }
    if (const ErrorCode code = batch.tree_.Copy(from, name, item.status, to, toName, item.replace);
        code != ERROR_SUCCESS) {
        return code;
    }
    if (!batch.tree_.SameTree(from, name, to, toName)) {
        // The source changed while it was copied, or the copy is short: it stays.
        batch.Fail(item.from, ERROR_INVALID_DATA,
                   "The copy does not match the source, so the source was kept.");
        return ERROR_INVALID_DATA;
    }
    // The copy is on the device before its source goes.
    if (const ErrorCode code = to.SyncFileSystem(); code != ERROR_SUCCESS) {
        batch.Fail(item.to, code);
        return code;
    }
    // The entries were counted as they were copied: removing the source counts none again.
    const uint64_t moved = batch.tree_.progress.entriesDone;
    const ErrorCode code = batch.tree_.Delete(from, name);
    batch.tree_.progress.entriesDone = moved;
    return code;
}

bool RunCopyOrMove(FileSystem& fs, const ActionRoots& roots, FileOperation op,
                   const std::vector<std::string>& from, const std::vector<std::string>& to,
                   FileOperationUi& ui) {
    Batch batch(fs, roots, ui, op == FileOperation::Copy ? "copy" : "move");
    const std::vector<PlannedItem> items = Plan(batch, op, from, to);
    OperationProgress& progress = batch.tree_.progress;
    progress.itemsTotal = items.size();
    for (const PlannedItem& item : items) {
        if (!item.leftOut) {
            progress.entriesTotal += item.size.files + item.size.folders;
            progress.bytesTotal += item.size.bytes;
        }
    }
    std::set<std::string> destinationRoots;
    bool cancelled = false;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const PlannedItem& item = items[index];
        progress.itemsDone = index;
        if (ui.Cancelled()) {
            cancelled = true;
            break;
        }
        if (item.leftOut) {
            continue;
        }
        if (!MakeFolders(batch, item)) {
            batch.ok_ = false;
            continue;
        }
        // Both folders are reached again from their roots: a folder on the way may have
        // become a link since.
        FolderHandle* source = nullptr;
        FolderHandle* destination = nullptr;
        std::string name;
        std::string toName;
        if (const ErrorCode code = batch.OpenParent(item.from, false, source, name);
            code != ERROR_SUCCESS) {
            batch.Fail(item.from, code);
            continue;
        }
        if (const ErrorCode code = batch.OpenParent(item.to, true, destination, toName);
            code != ERROR_SUCCESS) {
            batch.Fail(item.to, code);
            continue;
        }
        destinationRoots.insert(item.to.starts_with(roots.target) ? roots.target : roots.source);
        const uint64_t entriesBefore = progress.entriesDone;
        const ErrorCode code =
            op == FileOperation::Copy
                ? batch.tree_.Copy(*source, name, item.status, *destination, toName, item.replace)
                : MoveItem(batch, item, *source, name, *destination, toName);
        if (code == kCancelled) {
            cancelled = true;
            if (progress.entriesDone != entriesBefore) {
                progress.stoppedInPart = item.from;
            }
            break;
        }
        batch.ok_ = batch.ok_ && code == ERROR_SUCCESS;
    }
    if (!cancelled) {
        progress.itemsDone = items.size();
    }
    batch.tree_.RestoreFolderTimes();
    // New files were linked in without a sync each; one sync makes them all durable.
    if (batch.tree_.WroteNewFiles()) {
        for (const std::string& root : destinationRoots) {
            std::unique_ptr<FolderHandle> folder;
            ErrorCode code = fs.OpenFolder(root, folder);
            if (code == ERROR_SUCCESS) {
                code = folder->SyncFileSystem();
            }
            if (code != ERROR_SUCCESS) {
                batch.Fail(root, code);
            }
        }
    }
    ui.ShowProgress(progress);
    ui.Ended(progress, cancelled);
    return batch.ok_ && !cancelled;
}

}  // namespace

bool ShellDelete(FileSystem& fs, const ActionRoots& roots, const std::vector<std::string>& from,
                 FileOperationUi& ui) {
    return ui.Run([&] { return RunDelete(fs, roots, from, ui); });
}

bool ShellCopyOrMove(FileSystem& fs, const ActionRoots& roots, FileOperation op,
                     const std::vector<std::string>& from, const std::vector<std::string>& to,
                     FileOperationUi& ui) {
    return ui.Run([&] { return RunCopyOrMove(fs, roots, op, from, to, ui); });
}

}  // namespace qs
