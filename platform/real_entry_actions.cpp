// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/real_entry_actions.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/descriptor_calls.h"
#include "platform/entry_stat.h"
#include "platform/real_copy_output.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"

namespace qs {

namespace {

// Carries out the steps of copy, move and delete inside one folder held open by descriptor.
// OpenRealFolder opens the first folder by path, and OpenFolder then steps down one name at a
// time, each handle owning its own descriptor. Entry names go to the system calls relative to that
// descriptor, so a folder higher up that is renamed or swapped for a link does not redirect the
// work. Methods that take an entry name check it with PlainName before their first system call.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A name of the folder itself: one component, and none that leads elsewhere.
bool PlainName(const std::string& name) {
    // An absolute name such as "/etc" would make openat ignore the folder's descriptor, and ".."
    // or "a/b" could lead out of the folder or through a link. Names such as ".profile" or "..."
    // are ordinary entries and pass.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

class RealFolder final : public FolderHandle {
  public:
    RealFolder(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

    [[nodiscard]] const std::string& Path() const override { return path_; }
    [[nodiscard]] int Descriptor() const { return fd_.Get(); }

    [[nodiscard]] ErrorCode Names(std::vector<std::string>& names) override {
        names.clear();
        // A listing of its own, so that this descriptor's position is never shared.
        UniqueFd listed(::openat(fd_.Get(), ".", kFolderFlags));
        if (!listed.Valid()) {
            return LastError();
        }
        const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(listed.Get()));
        if (!dir) {
            return LastError();
        }
        // The DIR now owns the descriptor and closedir closes it; without the release it would be
        // closed twice. The release waits for the check because a failed fdopendir leaves the
        // descriptor with its UniqueFd.
        static_cast<void>(listed.Release());
        for (;;) {
            // readdir returns null both at the end and on an error, and only errno tells them
            // apart. A value left from an earlier call would turn a complete listing into a
            // failure.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (entry == nullptr) {
                return errno != 0 ? LastError() : ERROR_SUCCESS;
            }
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.emplace_back(entry->d_name);
            }
        }
    }
    [[nodiscard]] ErrorCode OwnStatus(EntryStatus& status) override {
        struct stat info {};
        if (::fstat(fd_.Get(), &info) != 0) {
            return LastError();
        }
        status = EntryStatusFrom(info);
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode StatusOf(const std::string& name, EntryStatus& status) override {
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        struct stat info {};
        // A link is described as itself, so one whose target is gone still has a status.
        if (::fstatat(fd_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return LastError();
        }
        status = EntryStatusFrom(info);
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode OpenFolder(const std::string& name,
                                       std::unique_ptr<FolderHandle>& folder) override {
        // Emptied first, so that a failure leaves no older handle behind. The caller must not pass
        // the pointer that owns this very folder, as the reset would destroy it during the call.
        folder.reset();
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        UniqueFd fd(::openat(fd_.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
        if (!fd.Valid()) {
            // A link or a file where a folder was looked for leads nowhere this may go.
            return errno == ELOOP || errno == ENOTDIR ? ERROR_ACCESS_DENIED : LastError();
        }
        folder = std::make_unique<RealFolder>(std::move(fd), PathOf(name));
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode OpenForReading(const std::string& name,
                                           std::unique_ptr<InputFile>& file) override {
        file.reset();
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        // This opener answers ERROR_ACCESS_DENIED for a link, where OpenRealInputAt would give the
        // link's text as the data.
        return OpenRealInputIn(fd_.Get(), name, file);
    }
    [[nodiscard]] ErrorCode OpenCopy(const std::string& name, bool replace,
                                     std::unique_ptr<OutputFile>& file) override {
        file.reset();
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        return OpenRealCopyOutput(fd_.Get(), name, replace, file);
    }
    [[nodiscard]] ErrorCode CreateFolder(const std::string& name, uint32_t mode) override {
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        // The process's umask still applies: 0777 under a umask of 022 makes a 0755 folder. The
        // exact bits need SetTimesAndMode or SetOwnTimesAndMode afterwards, which the umask does
        // not touch.
        return ::mkdirat(fd_.Get(), name.c_str(), static_cast<mode_t>(mode & 07777)) != 0
                   ? LastError()
                   : ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode Rename(const std::string& name, FolderHandle& to,
                                   const std::string& newName, bool replace) override {
        // The rename needs the descriptors of both folders, so the destination must be a
        // RealFolder too; the pointer cast gives null for another kind.
        const auto* destination = dynamic_cast<RealFolder*>(&to);
        if (destination == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        if (!PlainName(name) || !PlainName(newName)) {
            return ERROR_INVALID_NAME;
        }
        const int toFd = destination->Descriptor();
        if (replace) {
            return ::renameat(fd_.Get(), name.c_str(), toFd, newName.c_str()) != 0 ? LastError()
                                                                                   : ERROR_SUCCESS;
        }
        if (::renameat2(fd_.Get(), name.c_str(), toFd, newName.c_str(), RENAME_NOREPLACE) == 0) {
            return ERROR_SUCCESS;
        }
        // Only a call or flag that is not supported goes on to the hard link. A taken name
        // (EEXIST) is returned at once.
        if (errno != EINVAL && errno != ENOSYS) {
            return LastError();
        }
        // A file system without the no-replace rename: a hard link fails when the name is
        // taken, and only then is the old name removed.
        if (::linkat(fd_.Get(), name.c_str(), toFd, newName.c_str(), 0) != 0) {
            return LastError();
        }
        return ::unlinkat(fd_.Get(), name.c_str(), 0) != 0 ? LastError() : ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode Remove(const std::string& name) override {
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        if (::unlinkat(fd_.Get(), name.c_str(), 0) == 0) {
            return ERROR_SUCCESS;
        }
        // Linux answers EISDIR when a folder is unlinked, so the kind is learnt from the removal
        // itself and not from an earlier look that could be out of date. The second call removes
        // only an empty folder; the contents have to go first.
        if (errno != EISDIR) {
            return LastError();
        }
        return ::unlinkat(fd_.Get(), name.c_str(), AT_REMOVEDIR) != 0 ? LastError() : ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode ReadLink(const std::string& name, std::string& text) override {
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        return ReadLinkAt(fd_.Get(), name, text);
    }
    [[nodiscard]] ErrorCode CreateLink(const std::string& text, const std::string& name) override {
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        // The text is stored as it is, whether or not it leads anywhere. A name already taken is
        // an error, not a replacement.
        return ::symlinkat(text.c_str(), fd_.Get(), name.c_str()) != 0 ? LastError()
                                                                       : ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode SetTimesAndMode(const std::string& name,
                                            const EntryStatus& like) override {
        if (!PlainName(name)) {
            return ERROR_INVALID_NAME;
        }
        // The entry is pinned first: a name looked at and then changed by name could meanwhile
        // have become a link, and a change of mode follows links.
        const UniqueFd entry(::openat(fd_.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        // fstat accepts an O_PATH descriptor but fchmod does not, hence the path through /proc
        // further down.
        if (!entry.Valid() || ::fstat(entry.Get(), &info) != 0) {
            return LastError();
        }
        const timespec times[2] = {TimespecOf(like.access), TimespecOf(like.modified)};
        if (S_ISLNK(info.st_mode)) {
            // Set on the link itself, by its name in this folder.
            return ::utimensat(fd_.Get(), name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0
                       ? LastError()
                       : ERROR_SUCCESS;
        }
        // The descriptor's own entry in /proc reaches exactly the pinned entry.
        const std::string self = "/proc/self/fd/" + std::to_string(entry.Get());
        if (::fchmodat(AT_FDCWD, self.c_str(), static_cast<mode_t>(like.mode & 07777), 0) != 0 ||
            ::utimensat(AT_FDCWD, self.c_str(), times, 0) != 0) {
            return LastError();
        }
        return ERROR_SUCCESS;
    }
    // Call this after the last change inside the folder: creating or removing an entry sets its
    // modification time anew.
    [[nodiscard]] ErrorCode SetOwnTimesAndMode(const EntryStatus& like) override {
        const timespec times[2] = {TimespecOf(like.access), TimespecOf(like.modified)};
        if (::fchmod(fd_.Get(), static_cast<mode_t>(like.mode & 07777)) != 0 ||
            ::futimens(fd_.Get(), times) != 0) {
            return LastError();
        }
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode SyncFileSystem() override {
        return ::syncfs(fd_.Get()) != 0 ? LastError() : ERROR_SUCCESS;
    }

  private:
    UniqueFd fd_;
    // The path as it was at the open; the system calls here go by fd_. After the folder is renamed
    // this text is out of date, while the methods still reach the same folder.
    std::string path_;
};

}  // namespace

timespec TimespecOf(const EntryTime& time) {
    timespec converted{};
    converted.tv_sec = static_cast<time_t>(time.seconds);
    converted.tv_nsec = static_cast<long>(time.nanoseconds);
    return converted;
}

EntryStatus EntryStatusFrom(const struct stat& info) {
    EntryStatus status;
    // The type is a value, not a set of flags: a link's 0120000 contains the bit of a regular
    // file's 0100000, so the macros compare the whole field.
    if (S_ISREG(info.st_mode)) {
        status.kind = EntryKind::File;
    } else if (S_ISDIR(info.st_mode)) {
        status.kind = EntryKind::Folder;
    } else if (S_ISLNK(info.st_mode)) {
        status.kind = EntryKind::Link;
    } else {
        status.kind = EntryKind::Other;
    }
    // Drops the type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644 and
    // 0104755 becomes 04755.
    status.mode = static_cast<uint32_t>(info.st_mode & 07777);
    status.size = static_cast<uint64_t>(info.st_size);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.access = EntryTimeOf(info.st_atim);
    status.modified = EntryTimeOf(info.st_mtim);
    return status;
}

ErrorCode RealStatusOf(const std::string& path, EntryStatus& status) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return LastError();
    }
    status = EntryStatusFrom(info);
    return ERROR_SUCCESS;
}

ErrorCode OpenRealFolder(const std::string& path, std::unique_ptr<FolderHandle>& folder) {
    folder.reset();
    // Without O_NOFOLLOW, unlike RealFolder::OpenFolder: a link given as the starting path is
    // followed, and only the steps below it refuse links.
    UniqueFd fd(::open(path.c_str(), kFolderFlags));
    if (!fd.Valid()) {
        return LastError();
    }
    folder = std::make_unique<RealFolder>(std::move(fd), path);
    return ERROR_SUCCESS;
}

}  // namespace qs
