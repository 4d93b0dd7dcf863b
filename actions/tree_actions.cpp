#include "actions/tree_actions.h"

#include <algorithm>
#include <utility>

#include "actions/path_parts.h"

namespace qs {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr uint64_t kProgressEvery = 1024 * 1024;

std::string Child(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

}  // namespace

void TreeActions::KeepFolderTimes(const std::string& path) {
    const std::string folder = ParentFolder(path);
    if (folder.empty() || ownFolders_.contains(folder) || folderTimes_.contains(folder)) {
        return;
    }
    EntryStatus status;
    if (fs_.StatusOf(folder, status) == ERROR_SUCCESS && status.kind == EntryKind::Folder) {
        folderTimes_.emplace(folder, status);
    }
}

void TreeActions::MadeFolder(const std::string& folder) {
    ownFolders_.insert(folder);
    folderTimes_.erase(folder);
}

void TreeActions::RestoreFolderTimes() {
    // Only the times are at stake, and the entries themselves are done: a folder that
    // refuses them (or has gone) is left as it is.
    for (const auto& [folder, status] : folderTimes_) {
        static_cast<void>(fs_.SetTimesAndMode(folder, status));
    }
    folderTimes_.clear();
}

TreeActions::TreeActions(FileSystem& fs, FileOperationUi& ui, std::string action)
    : fs_(fs), ui_(ui), action_(std::move(action)), buffer_(kBufferSize) {}

ErrorCode TreeActions::Fail(const std::string& path, ErrorCode code, const char* reason) {
    if (code != kCancelled) {
        ui_.ReportError(OperationError{action_, path, code, reason});
    }
    return code;
}

bool TreeActions::Children(const std::string& folder, std::vector<std::string>& names) {
    const ErrorCode code = fs_.FindNames(folder, "*", names);
    if (code != ERROR_SUCCESS) {
        Fail(folder, code);
        return false;
    }
    return true;
}

ErrorCode TreeActions::Copy(const std::string& from, const EntryStatus& status,
                            const std::string& to, bool replace) {
    if (ui_.Cancelled()) {
        return kCancelled;
    }
    progress.current = from;
    ui_.ShowProgress(progress);
    switch (status.kind) {
        case EntryKind::File:
            return CopyFile(from, status, to, replace);
        case EntryKind::Link:
            return CopyLink(from, status, to, replace);
        case EntryKind::Folder:
            return CopyFolder(from, status, to, replace);
        case EntryKind::Other:
            break;
    }
    // A FIFO, socket or device has no contents to copy.
    return Fail(from, ERROR_NOT_SUPPORTED);
}

ErrorCode TreeActions::CopyFile(const std::string& from, const EntryStatus& status,
                                const std::string& to, bool replace) {
    // Without leave to replace there is no need to look: the new file is linked in only
    // where nothing stands (ERROR_FILE_EXISTS otherwise).
    bool replacing = false;
    if (replace) {
        EntryStatus existing;
        const ErrorCode there = fs_.StatusOf(to, existing);
        if (there == ERROR_SUCCESS && existing.kind == EntryKind::Folder) {
            return Fail(to, ERROR_FILE_EXISTS);
        }
        replacing = there == ERROR_SUCCESS;
    }
    std::unique_ptr<InputFile> input;
    if (const ErrorCode code = fs_.OpenForReading(from, input); code != ERROR_SUCCESS) {
        return Fail(from, code);
    }
    KeepFolderTimes(to);
    std::unique_ptr<OutputFile> output;
    const WriteMode mode = replacing ? WriteMode::CopyReplace : WriteMode::CopyNew;
    if (const ErrorCode code = fs_.OpenForWriting(to, mode, output); code != ERROR_SUCCESS) {
        return Fail(to, code);
    }
    const uint64_t started = progress.bytesDone;
    for (;;) {
        if (ui_.Cancelled()) {
            return kCancelled;
        }
        // Reading stops at the size the source had; one that grew since is caught below.
        const uint64_t left = status.size - (progress.bytesDone - started);
        if (left == 0) {
            break;
        }
        std::size_t got = 0;
        if (const ErrorCode code = input->Read(
                buffer_.data(), static_cast<std::size_t>(std::min<uint64_t>(buffer_.size(), left)),
                got);
            code != ERROR_SUCCESS) {
            return Fail(from, code);
        }
        if (got == 0) {
            break;
        }
        if (const ErrorCode code = output->Write(buffer_.data(), got); code != ERROR_SUCCESS) {
            return Fail(to, code);
        }
        progress.bytesDone += got;
        sinceProgress_ += got;
        if (sinceProgress_ >= kProgressEvery) {
            sinceProgress_ = 0;
            ui_.ShowProgress(progress);
        }
    }
    // Looked at again after reading: a source that changed meanwhile gives a copy that is
    // neither its old nor its new contents, and it must not look like a good copy. Its
    // access time is taken now, as reading may have set it.
    EntryStatus after;
    if (const ErrorCode code = fs_.StatusOf(from, after); code != ERROR_SUCCESS) {
        return Fail(from, code);
    }
    if (after.kind != EntryKind::File || after.size != status.size ||
        after.modified != status.modified || progress.bytesDone - started != status.size) {
        return Fail(from, ERROR_INVALID_DATA, kSourceChanged);
    }
    if (const ErrorCode code = output->SetTimesAndMode(after); code != ERROR_SUCCESS) {
        return Fail(to, code);
    }
    if (const ErrorCode code = output->Commit(); code != ERROR_SUCCESS) {
        return Fail(to, code);
    }
    wroteNew_ = wroteNew_ || !replacing;
    ++progress.entriesDone;
    return ERROR_SUCCESS;
}

ErrorCode TreeActions::CopyLink(const std::string& from, const EntryStatus& status,
                                const std::string& to, bool replace) {
    std::string text;
    if (const ErrorCode code = fs_.ReadLink(from, text); code != ERROR_SUCCESS) {
        return Fail(from, code);
    }
    EntryStatus existing;
    const ErrorCode there = fs_.StatusOf(to, existing);
    if (there == ERROR_SUCCESS && (!replace || existing.kind == EntryKind::Folder)) {
        return Fail(to, ERROR_FILE_EXISTS);
    }
    // A link that replaces another entry is made beside it and renamed over it.
    const std::string made = there == ERROR_SUCCESS ? to + ".qs-link" : to;
    KeepFolderTimes(to);
    if (const ErrorCode code = fs_.CreateLink(text, made); code != ERROR_SUCCESS) {
        return Fail(to, code);
    }
    if (made != to) {
        if (const ErrorCode code = fs_.RenameEntry(made, to, true); code != ERROR_SUCCESS) {
            static_cast<void>(fs_.RemoveEntry(made));
            return Fail(to, code);
        }
    }
    // Reading the link sets its access time: the copy takes the one it has now.
    EntryStatus after = status;
    static_cast<void>(fs_.StatusOf(from, after));
    if (const ErrorCode code = fs_.SetTimesAndMode(to, after); code != ERROR_SUCCESS) {
        return Fail(to, code);
    }
    ++progress.entriesDone;
    return ERROR_SUCCESS;
}

ErrorCode TreeActions::CopyFolder(const std::string& from, const EntryStatus& status,
                                  const std::string& to, bool replace) {
    EntryStatus existing;
    const ErrorCode there = fs_.StatusOf(to, existing);
    if (there == ERROR_SUCCESS && (!replace || existing.kind != EntryKind::Folder)) {
        return Fail(to, ERROR_FILE_EXISTS);
    }
    if (there != ERROR_SUCCESS) {
        // Owner-writable while it is filled; its own bits come last.
        KeepFolderTimes(to);
        if (const ErrorCode code = fs_.CreateFolder(to, 0700); code != ERROR_SUCCESS) {
            return Fail(to, code);
        }
    }
    // Its times come from the source below, after its contents.
    MadeFolder(to);
    std::vector<std::string> names;
    if (!Children(from, names)) {
        return ERROR_ACCESS_DENIED;
    }
    ErrorCode first = ERROR_SUCCESS;
    for (const std::string& name : names) {
        EntryStatus child;
        ErrorCode code = fs_.StatusOf(Child(from, name), child);
        code = code != ERROR_SUCCESS ? Fail(Child(from, name), code)
                                     : Copy(Child(from, name), child, Child(to, name), true);
        if (code == kCancelled) {
            return code;
        }
        if (first == ERROR_SUCCESS) {
            first = code;
        }
    }
    // Listing the source may have set its access time: the copy takes the one it has now.
    EntryStatus after = status;
    static_cast<void>(fs_.StatusOf(from, after));
    if (const ErrorCode code = fs_.SetTimesAndMode(to, after); code != ERROR_SUCCESS) {
        return first == ERROR_SUCCESS ? Fail(to, code) : first;
    }
    ++progress.entriesDone;
    return first;
}

bool TreeActions::SameTree(const std::string& from, const std::string& to) {
    EntryStatus source;
    EntryStatus copy;
    if (fs_.StatusOf(from, source) != ERROR_SUCCESS || fs_.StatusOf(to, copy) != ERROR_SUCCESS ||
        source.kind != copy.kind) {
        return false;
    }
    switch (source.kind) {
        case EntryKind::File:
            return source.size == copy.size && source.modified == copy.modified;
        case EntryKind::Link: {
            std::string a;
            std::string b;
            return fs_.ReadLink(from, a) == ERROR_SUCCESS && fs_.ReadLink(to, b) == ERROR_SUCCESS &&
                   a == b;
        }
        case EntryKind::Folder:
            break;
        case EntryKind::Other:
            return false;
    }
    std::vector<std::string> names;
    if (fs_.FindNames(from, "*", names) != ERROR_SUCCESS) {
        return false;
    }
    for (const std::string& name : names) {
        if (!SameTree(Child(from, name), Child(to, name))) {
            return false;
        }
    }
    return true;
}

ErrorCode TreeActions::Delete(const std::string& path) {
    if (ui_.Cancelled()) {
        return kCancelled;
    }
    EntryStatus status;
    if (const ErrorCode code = fs_.StatusOf(path, status); code != ERROR_SUCCESS) {
        return IsNotFound(code) ? ERROR_SUCCESS : Fail(path, code);
    }
    progress.current = path;
    ui_.ShowProgress(progress);
    if (status.kind == EntryKind::Folder) {
        std::vector<std::string> names;
        if (!Children(path, names)) {
            return ERROR_ACCESS_DENIED;
        }
        for (const std::string& name : names) {
            if (const ErrorCode code = Delete(Child(path, name)); code != ERROR_SUCCESS) {
                // A folder that keeps an entry cannot go either.
                return code;
            }
        }
    }
    KeepFolderTimes(path);
    if (const ErrorCode code = fs_.RemoveEntry(path); code != ERROR_SUCCESS) {
        return Fail(path, code);
    }
    ++progress.entriesDone;
    return ERROR_SUCCESS;
}

void TreeActions::Count(const std::string& path, uint64_t& files, uint64_t& folders) {
    std::vector<std::string> names;
    if (fs_.FindNames(path, "*", names) != ERROR_SUCCESS) {
        return;
    }
    for (const std::string& name : names) {
        EntryStatus status;
        if (fs_.StatusOf(Child(path, name), status) != ERROR_SUCCESS) {
            continue;
        }
        if (status.kind == EntryKind::Folder) {
            ++folders;
            Count(Child(path, name), files, folders);
        } else {
            ++files;
        }
    }
}

}  // namespace qs
