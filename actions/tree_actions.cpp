// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/tree_actions.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "actions/root_walk.h"

namespace qs {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr uint64_t kProgressEvery = 1024 * 1024;

}  // namespace

bool NewerThan(const EntryStatus& one, const EntryStatus& other) {
    return one.modified.seconds != other.modified.seconds
               ? one.modified.seconds > other.modified.seconds
               : one.modified.nanoseconds > other.modified.nanoseconds;
}

bool ReadOnly(const EntryStatus& status) {
    return (status.mode & 0200) == 0;
}

const char* ReadOnlyReason(FolderHandle& folder, ErrorCode code, FolderSide side) {
    struct Texts {
        const char* mounted;
        const char* folder;
    };
    const Texts texts[] = {
        {"The destination is on a file system mounted read-only.",
         "The destination folder is read-only."},
        {"The source is on a file system mounted read-only.", "The source folder is read-only."},
        {"It is on a file system mounted read-only.", "The folder that holds it is read-only."},
    };
    const Texts& text = texts[static_cast<int>(side)];
    if (code == ERROR_WRITE_PROTECT) {
        return text.mounted;
    }
    EntryStatus status;
    if (code == ERROR_ACCESS_DENIED && folder.OwnStatus(status) == ERROR_SUCCESS &&
        ReadOnly(status)) {
        return text.folder;
    }
    return "";
}

TreeActions::TreeActions(FileSystem& fs, const ActionRoots& roots, FileOperationUi& ui,
                         std::string action)
    : fs_(fs), roots_(roots), ui_(ui), action_(std::move(action)), buffer_(kBufferSize) {}

void TreeActions::KeepFolderTimes(FolderHandle& folder) {
    const std::string& path = folder.Path();
    if (ownFolders_.contains(path) || folderTimes_.contains(path)) {
        return;
    }
    EntryStatus status;
    if (folder.OwnStatus(status) == ERROR_SUCCESS) {
        folderTimes_.emplace(path, status);
    }
}

// Erasing matters for a folder that stood before the copy: times kept for it earlier would
// otherwise overwrite those taken from the source.
void TreeActions::MadeFolder(const std::string& folder) {
    ownFolders_.insert(folder);
    folderTimes_.erase(folder);
}

void TreeActions::RestoreFolderTimes() {
    // Only the times are at stake, and the entries themselves are done: a folder that
    // refuses them (or has gone, or can no longer be reached from its root) is left as it is.
    for (const auto& [folder, status] : folderTimes_) {
        std::unique_ptr<FolderHandle> handle;
        if (OpenInsideRoots(fs_, roots_, folder, handle) == ERROR_SUCCESS) {
            static_cast<void>(handle->SetOwnTimesAndMode(status));
        }
    }
    folderTimes_.clear();
}

ErrorCode TreeActions::Fail(const std::string& path, ErrorCode code, const char* reason) {
    if (code != kCancelled) {
        ui_.ReportError(OperationError{action_, path, code, reason});
    }
    return code;
}

ErrorCode TreeActions::Copy(FolderHandle& from, const std::string& name, const EntryStatus& status,
                            FolderHandle& to, const std::string& toName, bool replace) {
    if (ui_.Cancelled()) {
        return kCancelled;
    }
    progress.current = from.PathOf(name);
    ui_.ShowProgress(progress);
    switch (status.kind) {
        case EntryKind::File: {
            // A file that is not copied whole is dropped: its bytes do not count as copied.
            const uint64_t bytesBefore = progress.bytesDone;
            const ErrorCode code = CopyFile(from, name, status, to, toName, replace);
            if (code != ERROR_SUCCESS) {
                progress.bytesDone = bytesBefore;
            }
            return code;
        }
        case EntryKind::Link:
            return CopyLink(from, name, status, to, toName, replace);
        case EntryKind::Folder:
            return CopyFolder(from, name, status, to, toName, replace);
        case EntryKind::Other:
            break;
    }
    // A FIFO, socket or device has no contents to copy.
    return Fail(from.PathOf(name), ERROR_NOT_SUPPORTED);
}

ErrorCode TreeActions::CopyFile(FolderHandle& from, const std::string& name,
                                const EntryStatus& status, FolderHandle& to,
                                const std::string& toName, bool replace) {
    const std::string fromPath = from.PathOf(name);
    const std::string toPath = to.PathOf(toName);
    // Without leave to replace there is no need to look: the new file is linked in only
    // where nothing stands (ERROR_FILE_EXISTS otherwise).
    bool replacing = false;
    if (replace) {
        EntryStatus existing;
        const ErrorCode there = to.StatusOf(toName, existing);
        if (there == ERROR_SUCCESS && existing.kind == EntryKind::Folder) {
            return Fail(toPath, ERROR_FILE_EXISTS);
        }
        replacing = there == ERROR_SUCCESS;
    }
    std::unique_ptr<InputFile> input;
    if (const ErrorCode code = from.OpenForReading(name, input); code != ERROR_SUCCESS) {
        return Fail(fromPath, code);
    }
    KeepFolderTimes(to);
    std::unique_ptr<OutputFile> output;
    if (const ErrorCode code = to.OpenCopy(toName, replacing, output); code != ERROR_SUCCESS) {
        return Fail(toPath, code, ReadOnlyReason(to, code, FolderSide::Destination));
    }
    uint64_t copied = 0;
    if (const ErrorCode code = CopyContents(*input, *output, status.size, fromPath, toPath, copied);
        code != ERROR_SUCCESS) {
        return code;
    }
    // Looked at again after reading: a source that changed meanwhile gives a copy that is
    // neither its old nor its new contents, and it must not look like a good copy. Its
    // access time is taken now, as reading may have set it.
    EntryStatus after;
    if (const ErrorCode code = from.StatusOf(name, after); code != ERROR_SUCCESS) {
        return Fail(fromPath, code);
    }
    if (after.kind != EntryKind::File || after.size != status.size ||
        after.modified != status.modified || copied != status.size) {
        return Fail(fromPath, ERROR_INVALID_DATA, kSourceChanged);
    }
    if (const ErrorCode code = output->SetTimesAndMode(after); code != ERROR_SUCCESS) {
        return Fail(toPath, code);
    }
    if (const ErrorCode code = output->Commit(); code != ERROR_SUCCESS) {
        return Fail(toPath, code, ReadOnlyReason(to, code, FolderSide::Destination));
    }
    wroteNew_ = wroteNew_ || !replacing;
    ++progress.entriesDone;
    return ERROR_SUCCESS;
}

ErrorCode TreeActions::CopyContents(InputFile& input, OutputFile& output, uint64_t size,
                                    const std::string& from, const std::string& to,
                                    uint64_t& copied) {
    // Reading stops at the size the source had; one that grew since is caught by the caller.
    // The run of data being copied is [dataStart, dataEnd); what lies between two runs is a
    // hole, which the copy gets as a hole, so that a sparse file takes no more room.
    // Each run is copied inside the file system while it takes the copy, and read and
    // written from the first refusal on.
    uint64_t dataStart = 0;
    uint64_t dataEnd = 0;
    bool inFileSystem = true;
    copied = 0;
    while (copied < size) {
        if (ui_.Cancelled()) {
            return kCancelled;
        }
        if (copied >= dataEnd) {
            if (const ErrorCode code = input.DataAt(copied, dataStart, dataEnd);
                code != ERROR_SUCCESS) {
                return Fail(from, code);
            }
            if (dataStart > copied) {
                const uint64_t next = std::min(dataStart, size);
                if (const ErrorCode code = output.Truncate(next); code != ERROR_SUCCESS) {
                    return Fail(to, code);
                }
                if (const ErrorCode code = output.SeekToEnd(); code != ERROR_SUCCESS) {
                    return Fail(to, code);
                }
                if (const ErrorCode code = input.Seek(next); code != ERROR_SUCCESS) {
                    return Fail(from, code);
                }
                progress.bytesDone += next - copied;
                copied = next;
                continue;
            }
        }
        const uint64_t want = std::min<uint64_t>({buffer_.size(), size - copied, dataEnd - copied});
        std::size_t got = 0;
        if (inFileSystem) {
            const RangeCopy range = output.CopyRangeFrom(input, static_cast<std::size_t>(want));
            if (range.code != ERROR_SUCCESS && range.code != ERROR_NOT_SUPPORTED) {
                return Fail(range.targetFailed ? to : from, range.code);
            }
            // Nothing copied may be a file system that cannot tell its file's end: a read
            // says where the end is.
            got = range.code == ERROR_SUCCESS ? range.copied : 0;
            inFileSystem = got > 0;
        }
        if (!inFileSystem) {
            if (const ErrorCode code =
                    input.Read(buffer_.data(), static_cast<std::size_t>(want), got);
                code != ERROR_SUCCESS) {
                return Fail(from, code);
            }
            if (got == 0) {
                break;
            }
            if (const ErrorCode code = output.Write(buffer_.data(), got); code != ERROR_SUCCESS) {
                return Fail(to, code);
            }
        }
        copied += got;
        progress.bytesDone += got;
        sinceProgress_ += got;
        if (sinceProgress_ >= kProgressEvery) {
            sinceProgress_ = 0;
            ui_.ShowProgress(progress);
        }
    }
    return ERROR_SUCCESS;
}

ErrorCode TreeActions::CopyLink(FolderHandle& from, const std::string& name,
                                const EntryStatus& status, FolderHandle& to,
                                const std::string& toName, bool replace) {
    const std::string toPath = to.PathOf(toName);
    std::string text;
    if (const ErrorCode code = from.ReadLink(name, text); code != ERROR_SUCCESS) {
        return Fail(from.PathOf(name), code);
    }
    EntryStatus existing;
    const ErrorCode there = to.StatusOf(toName, existing);
    if (there == ERROR_SUCCESS && (!replace || existing.kind == EntryKind::Folder)) {
        return Fail(toPath, ERROR_FILE_EXISTS);
    }
    // A link that replaces another entry is made beside it and renamed over it.
    const std::string made = there == ERROR_SUCCESS ? toName + ".qs-link" : toName;
    KeepFolderTimes(to);
    if (const ErrorCode code = to.CreateLink(text, made); code != ERROR_SUCCESS) {
        return Fail(toPath, code, ReadOnlyReason(to, code, FolderSide::Destination));
    }
    if (made != toName) {
        if (const ErrorCode code = to.Rename(made, to, toName, true); code != ERROR_SUCCESS) {
            static_cast<void>(to.Remove(made));
            return Fail(toPath, code);
        }
    }
    // Reading the link sets its access time: the copy takes the one it has now.
    EntryStatus after = status;
    static_cast<void>(from.StatusOf(name, after));
    if (const ErrorCode code = to.SetTimesAndMode(toName, after); code != ERROR_SUCCESS) {
        return Fail(toPath, code);
    }
    ++progress.entriesDone;
    return ERROR_SUCCESS;
}

ErrorCode TreeActions::CopyFolder(FolderHandle& from, const std::string& name,
                                  const EntryStatus& status, FolderHandle& to,
                                  const std::string& toName, bool replace) {
    const std::string fromPath = from.PathOf(name);
    const std::string toPath = to.PathOf(toName);
    std::unique_ptr<FolderHandle> source;
    if (const ErrorCode code = from.OpenFolder(name, source); code != ERROR_SUCCESS) {
        return Fail(fromPath, code);
    }
    EntryStatus existing;
    const ErrorCode there = to.StatusOf(toName, existing);
    if (there == ERROR_SUCCESS && (!replace || existing.kind != EntryKind::Folder)) {
        return Fail(toPath, ERROR_FILE_EXISTS);
    }
    const bool made = there != ERROR_SUCCESS;
    if (made) {
        KeepFolderTimes(to);
        // Owner-writable while it is filled; its own bits come last.
        if (const ErrorCode code = to.CreateFolder(toName, status.mode | 0700);
            code != ERROR_SUCCESS) {
            return Fail(toPath, code, ReadOnlyReason(to, code, FolderSide::Destination));
        }
    }
    std::unique_ptr<FolderHandle> copy;
    if (const ErrorCode code = to.OpenFolder(toName, copy); code != ERROR_SUCCESS) {
        return Fail(toPath, code);
    }
    // Its times come from the source below, after its contents.
    MadeFolder(copy->Path());
    if (made) {
        // The source's bits at once, whatever the creation mask: a copy cut short by a
        // kill keeps them.
        EntryStatus filling = status;
        filling.mode |= 0700;
        static_cast<void>(copy->SetOwnTimesAndMode(filling));
    }
    ErrorCode first = ERROR_SUCCESS;
    std::vector<std::string> names;
    if (const ErrorCode code = source->Names(names); code != ERROR_SUCCESS) {
        first = Fail(fromPath, code);
        names.clear();
    }
    for (const std::string& child : names) {
        EntryStatus childStatus;
        ErrorCode code = source->StatusOf(child, childStatus);
        code = code != ERROR_SUCCESS ? Fail(source->PathOf(child), code)
                                     : Copy(*source, child, childStatus, *copy, child, true);
        if (first == ERROR_SUCCESS || code == kCancelled) {
            first = code;
        }
        if (code == kCancelled) {
            break;
        }
    }
    // Every way out, a cancel too, leaves the copy with its source's bits and times; a
    // folder made here that a cancel left empty goes, as if it had never been begun.
    if (first == kCancelled && made) {
        std::vector<std::string> left;
        if (copy->Names(left) == ERROR_SUCCESS && left.empty() &&
            to.Remove(toName) == ERROR_SUCCESS) {
            return kCancelled;
        }
    }
    // Listing the source may have set its access time: the copy takes the one it has now.
    EntryStatus after = status;
    static_cast<void>(source->OwnStatus(after));
    const ErrorCode timesCode = copy->SetOwnTimesAndMode(after);
    if (first == kCancelled) {
        return first;
    }
    ++progress.entriesDone;
    if (timesCode != ERROR_SUCCESS && first == ERROR_SUCCESS) {
        return Fail(toPath, timesCode);
    }
    return first;
}

bool TreeActions::SameTree(FolderHandle& from, const std::string& name, FolderHandle& to,
                           const std::string& toName) {
    EntryStatus source;
    EntryStatus copy;
    if (from.StatusOf(name, source) != ERROR_SUCCESS ||
        to.StatusOf(toName, copy) != ERROR_SUCCESS || source.kind != copy.kind) {
        return false;
    }
    switch (source.kind) {
        case EntryKind::File:
            return source.size == copy.size && source.modified == copy.modified;
        case EntryKind::Link: {
            std::string a;
            std::string b;
            return from.ReadLink(name, a) == ERROR_SUCCESS &&
                   to.ReadLink(toName, b) == ERROR_SUCCESS && a == b;
        }
        case EntryKind::Folder:
            break;
        case EntryKind::Other:
            return false;
    }
    std::unique_ptr<FolderHandle> sourceFolder;
    std::unique_ptr<FolderHandle> copyFolder;
    std::vector<std::string> names;
    if (from.OpenFolder(name, sourceFolder) != ERROR_SUCCESS ||
        to.OpenFolder(toName, copyFolder) != ERROR_SUCCESS ||
        sourceFolder->Names(names) != ERROR_SUCCESS) {
        return false;
    }
    return std::all_of(names.begin(), names.end(), [&](const std::string& child) {
        return SameTree(*sourceFolder, child, *copyFolder, child);
    });
}

ErrorCode TreeActions::Delete(FolderHandle& folder, const std::string& name) {
    if (ui_.Cancelled()) {
        return kCancelled;
    }
    const std::string path = folder.PathOf(name);
    EntryStatus status;
    if (const ErrorCode code = folder.StatusOf(name, status); code != ERROR_SUCCESS) {
        return IsNotFound(code) ? ERROR_SUCCESS : Fail(path, code);
    }
    progress.current = path;
    ui_.ShowProgress(progress);
    if (status.kind == EntryKind::Folder) {
        std::unique_ptr<FolderHandle> inner;
        if (const ErrorCode code = folder.OpenFolder(name, inner); code != ERROR_SUCCESS) {
            return Fail(path, code);
        }
        std::vector<std::string> names;
        if (const ErrorCode code = inner->Names(names); code != ERROR_SUCCESS) {
            return Fail(path, code);
        }
        for (const std::string& child : names) {
            if (const ErrorCode code = Delete(*inner, child); code != ERROR_SUCCESS) {
                // A folder that keeps an entry cannot go either.
                return code;
            }
        }
    }
    KeepFolderTimes(folder);
    if (const ErrorCode code = folder.Remove(name); code != ERROR_SUCCESS) {
        return Fail(path, code,
                    ReadOnlyReason(folder, code,
                                   action_ == "delete" ? FolderSide::Deleted : FolderSide::Source));
    }
    ++progress.entriesDone;
    return ERROR_SUCCESS;
}

void TreeActions::Count(FolderHandle& folder, const std::string& name, uint64_t& files,
                        uint64_t& folders) {
    TreeSize size;
    MeasureBelow(folder, name, size);
    files += size.files;
    folders += size.folders;
}

void TreeActions::Measure(FolderHandle& folder, const std::string& name, const EntryStatus& status,
                          TreeSize& size) {
    if (status.kind == EntryKind::Folder) {
        ++size.folders;
        MeasureBelow(folder, name, size);
        return;
    }
    ++size.files;
    size.bytes += status.kind == EntryKind::File ? status.size : 0;
}

void TreeActions::MeasureBelow(FolderHandle& folder, const std::string& name, TreeSize& size) {
    std::unique_ptr<FolderHandle> inner;
    std::vector<std::string> names;
    if (folder.OpenFolder(name, inner) != ERROR_SUCCESS || inner->Names(names) != ERROR_SUCCESS) {
        return;
    }
    for (const std::string& child : names) {
        EntryStatus status;
        if (inner->StatusOf(child, status) == ERROR_SUCCESS) {
            Measure(*inner, child, status, size);
        }
    }
}

void TreeActions::CountReplaced(FolderHandle& from, const std::string& name, FolderHandle& to,
                                const std::string& toName, ReplaceItem& item) {
    std::unique_ptr<FolderHandle> source;
    std::unique_ptr<FolderHandle> destination;
    std::vector<std::string> names;
    if (from.OpenFolder(name, source) != ERROR_SUCCESS ||
        to.OpenFolder(toName, destination) != ERROR_SUCCESS ||
        source->Names(names) != ERROR_SUCCESS) {
        return;
    }
    for (const std::string& child : names) {
        EntryStatus mine;
        EntryStatus theirs;
        if (source->StatusOf(child, mine) != ERROR_SUCCESS ||
            destination->StatusOf(child, theirs) != ERROR_SUCCESS) {
            continue;
        }
        const bool folders = mine.kind == EntryKind::Folder;
        if (folders && theirs.kind == EntryKind::Folder) {
            CountReplaced(*source, child, *destination, child, item);
        } else if (!folders && theirs.kind != EntryKind::Folder) {
            // A folder and a file of one name are no replacement: that copy fails.
            ++item.files;
            item.newerFiles += NewerThan(theirs, mine) ? 1 : 0;
            item.readOnlyFiles += theirs.kind != EntryKind::Link && ReadOnly(theirs) ? 1 : 0;
        }
    }
}

}  // namespace qs
