#include "platform/real_entry_actions.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/aside_file.h"
#include "platform/descriptor_calls.h"
#include "platform/entry_stat.h"
#include "platform/unique_fd.h"

namespace qs {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

timespec TimespecOf(const EntryTime& time) {
    timespec converted{};
    converted.tv_sec = static_cast<time_t>(time.seconds);
    converted.tv_nsec = static_cast<long>(time.nanoseconds);
    return converted;
}

void SyncFolder(const std::string& folder) {
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) {
        ::fsync(dir.Get());
    }
}

// A name beside `path` that nothing holds yet, from the descriptor number and a counter.
std::string SpareName(const std::string& path, int fd, unsigned attempt) {
    return path + ".qs" + std::to_string(::getpid()) + "-" + std::to_string(fd) + "-" +
           std::to_string(attempt);
}

// The file written for a copy. Unnamed (O_TMPFILE) until Commit links it in; on a file
// system without unnamed files it has a temporary name, removed unless committed.
class CopyOutputFile final : public DescriptorOutputFile {
  public:
    CopyOutputFile(UniqueFd fd, std::string path, std::string tempPath, bool replace)
        : fd_(std::move(fd)),
          path_(std::move(path)),
          tempPath_(std::move(tempPath)),
          replace_(replace) {}
    ~CopyOutputFile() override {
        if (!committed_ && !tempPath_.empty()) {
            ::unlink(tempPath_.c_str());
        }
    }
    CopyOutputFile(const CopyOutputFile&) = delete;
    CopyOutputFile& operator=(const CopyOutputFile&) = delete;

    [[nodiscard]] ErrorCode SetTimesAndMode(const EntryStatus& like) override {
        if (!Usable()) {
            return ERROR_INVALID_HANDLE;
        }
        const timespec times[2] = {TimespecOf(like.access), TimespecOf(like.modified)};
        if (::fchmod(fd_.Get(), static_cast<mode_t>(like.mode & 07777)) != 0 ||
            ::futimens(fd_.Get(), times) != 0) {
            return LastError();
        }
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode Commit() override {
        if (!Usable()) {
            return ERROR_INVALID_HANDLE;
        }
        // A file that replaces another is on the device before the old one goes.
        if (replace_ && ::fsync(fd_.Get()) != 0) {
            return LastError();
        }
        const ErrorCode code = tempPath_.empty() ? LinkUnnamed() : RenameNamed();
        if (code != ERROR_SUCCESS) {
            return code;
        }
        committed_ = true;
        fd_.Reset();
        if (replace_) {
            SyncFolder(FolderOf(path_));
        }
        return ERROR_SUCCESS;
    }

  private:
    [[nodiscard]] bool Usable() const { return fd_.Valid() && !committed_; }
    [[nodiscard]] int WrittenFd() const override { return Usable() ? fd_.Get() : -1; }

    ErrorCode LinkUnnamed() {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
        if (!replace_) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) != 0
                       ? LastError()
                       : ERROR_SUCCESS;
        }
        for (unsigned attempt = 0;; ++attempt) {
            const std::string spare = SpareName(path_, fd_.Get(), attempt);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, spare.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                if (errno == EEXIST && attempt < 100) {
                    continue;
                }
                return LastError();
            }
            if (::rename(spare.c_str(), path_.c_str()) != 0) {
                const ErrorCode code = LastError();
                ::unlink(spare.c_str());
                return code;
            }
            return ERROR_SUCCESS;
        }
    }

    ErrorCode RenameNamed() {
        if (replace_) {
            return ::rename(tempPath_.c_str(), path_.c_str()) != 0 ? LastError() : ERROR_SUCCESS;
        }
        return RealRenameEntry(tempPath_, path_, false);
    }

    UniqueFd fd_;
    std::string path_;
    std::string tempPath_;  // empty for an unnamed file
    bool replace_;
    bool committed_ = false;
};

}  // namespace

ErrorCode RealStatusOf(const std::string& path, EntryStatus& status) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return LastError();
    }
    status = EntryStatus{};
    if (S_ISREG(info.st_mode)) {
        status.kind = EntryKind::File;
    } else if (S_ISDIR(info.st_mode)) {
        status.kind = EntryKind::Folder;
    } else if (S_ISLNK(info.st_mode)) {
        status.kind = EntryKind::Link;
    } else {
        status.kind = EntryKind::Other;
    }
    status.mode = static_cast<uint32_t>(info.st_mode & 07777);
    status.size = static_cast<uint64_t>(info.st_size);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.access = EntryTimeOf(info.st_atim);
    status.modified = EntryTimeOf(info.st_mtim);
    return ERROR_SUCCESS;
}

ErrorCode RealCreateFolder(const std::string& path, uint32_t mode) {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0 ? LastError()
                                                                         : ERROR_SUCCESS;
}

ErrorCode RealRenameEntry(const std::string& from, const std::string& to, bool replace) {
    if (replace) {
        return ::rename(from.c_str(), to.c_str()) != 0 ? LastError() : ERROR_SUCCESS;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return ERROR_SUCCESS;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return LastError();
    }
    // A file system without the no-replace rename: a hard link fails when the name is
    // taken, and only then is the old name removed.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return LastError();
    }
    return ::unlink(from.c_str()) != 0 ? LastError() : ERROR_SUCCESS;
}

ErrorCode RealRemoveEntry(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return LastError();
    }
    const int result = S_ISDIR(info.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    return result != 0 ? LastError() : ERROR_SUCCESS;
}

ErrorCode RealReadLink(const std::string& path, std::string& text) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return LastError();
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            text = std::move(buffer);
            return ERROR_SUCCESS;
        }
        buffer.resize(buffer.size() * 2);
    }
}

ErrorCode RealCreateLink(const std::string& text, const std::string& path) {
    return ::symlink(text.c_str(), path.c_str()) != 0 ? LastError() : ERROR_SUCCESS;
}

ErrorCode RealSetTimesAndMode(const std::string& path, const EntryStatus& like) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return LastError();
    }
    if (!S_ISLNK(info.st_mode) &&
        ::chmod(path.c_str(), static_cast<mode_t>(like.mode & 07777)) != 0) {
        return LastError();
    }
    const timespec times[2] = {TimespecOf(like.access), TimespecOf(like.modified)};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0 ? LastError()
                                                                                : ERROR_SUCCESS;
}

ErrorCode RealSyncFileSystem(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.Valid()) {
        fd.Reset(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!fd.Valid()) {
        return LastError();
    }
    return ::syncfs(fd.Get()) != 0 ? LastError() : ERROR_SUCCESS;
}

ErrorCode OpenRealCopyOutput(const std::string& path, bool replace,
                             std::unique_ptr<OutputFile>& file) {
    file.reset();
    const std::string folder = FolderOf(path);
    // Linking an unnamed file in goes through /proc; without it, a temporary name. Whether
    // /proc is there does not change while the program runs.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    UniqueFd fd(procMounted ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
    if (fd.Valid()) {
        file = std::make_unique<CopyOutputFile>(std::move(fd), path, std::string(), replace);
        return ERROR_SUCCESS;
    }
    if (procMounted && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return LastError();
    }
    std::string temp;
    if (const ErrorCode code = CreateAsideFile(path, fd, temp); code != ERROR_SUCCESS) {
        return code;
    }
    file = std::make_unique<CopyOutputFile>(std::move(fd), path, std::move(temp), replace);
    return ERROR_SUCCESS;
}

}  // namespace qs
