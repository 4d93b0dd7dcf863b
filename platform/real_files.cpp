// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/real_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/aside_file.h"
#include "platform/descriptor_calls.h"
#include "platform/entry_stat.h"
#include "platform/own_file.h"
#include "platform/page_cache.h"
#include "platform/path_parts.h"
#include "platform/unique_fd.h"

namespace qs {

static_assert(sizeof(off_t) == 8, "64-bit file offsets are required");

ErrorCode ReadDescriptor(int fd, void* buffer, std::size_t size, std::size_t& bytesRead) {
    bytesRead = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) {
            bytesRead = static_cast<std::size_t>(got);
            return ERROR_SUCCESS;
        }
        if (errno != EINTR) {
            return ErrorCodeFromErrno(errno);
        }
    }
}

namespace {

// Files up to this size are read without the sequential-scan hint.
constexpr off_t kSequentialHintMinimum = 128 * 1024;

// Reads past the page cache need the buffer, the size and the file position aligned to
// the device's block; this covers every block size in use.
constexpr uintptr_t kDirectAlignment = 4096;

FileStamp StampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modified = EntryTimeOf(info.st_mtim);
    stamp.changed = EntryTimeOf(info.st_ctim);
    return stamp;
}

// Sets or clears O_DIRECT on an open descriptor; false when the file system refuses it.
bool SetDirect(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? (flags | O_DIRECT) : (flags & ~O_DIRECT)) == 0;
}

class FdInputFile final : public DescriptorInputFile {
  public:
    // `openedAt`: the file's stamp at the open. `droppedAt`: the file's pages were dropped
    // from the page cache after it showed this stamp, and it is read through the cache
    // (not O_DIRECT).
    FdInputFile(UniqueFd fd, bool keepsAccessTime, bool direct, const FileStamp& openedAt,
                std::optional<FileStamp> droppedAt = std::nullopt)
        : fd_(std::move(fd)),
          keepsAccessTime_(keepsAccessTime),
          direct_(direct),
          dropped_(droppedAt.has_value()),
          droppedAt_(droppedAt),
          unread_(openedAt) {}

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        unread_.reset();
        if (droppedAt_) {
            ConfirmDrop();
        }
        if (direct_ && (reinterpret_cast<uintptr_t>(buffer) % kDirectAlignment != 0 ||
                        size % kDirectAlignment != 0)) {
            StopDirect();
        }
        const ErrorCode code = ReadDescriptor(fd_.Get(), buffer, size, bytesRead);
        // A file system may refuse a read past the cache only when it comes (EINVAL), and a
        // position off the block after a short read is refused the same way.
        if (code == ERROR_INVALID_PARAMETER && direct_) {
            StopDirect();
            return ReadDescriptor(fd_.Get(), buffer, size, bytesRead);
        }
        return code;
    }
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        const off_t at = ::lseek(fd_.Get(), 0, SEEK_CUR);
        if (at < 0) {
            return LastError();
        }
        position = static_cast<uint64_t>(at);
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode Seek(uint64_t position) override {
        if (position > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
            return ERROR_INVALID_PARAMETER;
        }
        return ::lseek(fd_.Get(), static_cast<off_t>(position), SEEK_SET) < 0 ? LastError()
                                                                              : ERROR_SUCCESS;
    }
    [[nodiscard]] bool KeepsAccessTime() const override { return keepsAccessTime_; }
    [[nodiscard]] bool ReadsFromDisk() const override { return direct_ || dropped_; }
    // A file read from the disk keeps to Read, which sees to it that the device is read.
    [[nodiscard]] int CopyableFd() const override { return direct_ || dropped_ ? -1 : fd_.Get(); }
    [[nodiscard]] ErrorCode DataAt(uint64_t position, uint64_t& dataStart,
                                   uint64_t& dataEnd) override {
        dataStart = position;
        dataEnd = kNoData;
        if (position > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
            return ERROR_INVALID_PARAMETER;
        }
        const off_t at = ::lseek(fd_.Get(), 0, SEEK_CUR);
        if (at < 0) {
            return LastError();
        }
        const off_t data = ::lseek(fd_.Get(), static_cast<off_t>(position), SEEK_DATA);
        const int dataError = errno;
        const off_t hole = data < 0 ? -1 : ::lseek(fd_.Get(), data, SEEK_HOLE);
        const int holeError = errno;
        if (::lseek(fd_.Get(), at, SEEK_SET) < 0) {
            return LastError();
        }
        if (data < 0) {
            if (dataError == ENXIO) {  // nothing but a hole from here to the end
                dataStart = kNoData;
                return ERROR_SUCCESS;
            }
            // A file system that cannot tell: the file is all data.
            return dataError == EINVAL || dataError == EOPNOTSUPP ? ERROR_SUCCESS
                                                                  : ErrorCodeFromErrno(dataError);
        }
        if (hole < 0) {
            return ErrorCodeFromErrno(holeError);
        }
        dataStart = static_cast<uint64_t>(data);
        dataEnd = static_cast<uint64_t>(hole);
        return ERROR_SUCCESS;
    }
    // Until the first read, the stamp of the open: a change since then shows in a stamp
    // taken after the reads all the same, and the call is saved.
    [[nodiscard]] ErrorCode Stamp(FileStamp& stamp) override {
        if (unread_) {
            stamp = *unread_;
            return ERROR_SUCCESS;
        }
        struct stat info {};
        if (::fstat(fd_.Get(), &info) != 0) {
            return LastError();
        }
        stamp = StampOf(info);
        return ERROR_SUCCESS;
    }

  private:
    // From here on through the page cache.
    void StopDirect() {
        static_cast<void>(SetDirect(fd_.Get(), false));
        direct_ = false;
    }

    // A write between the drop and the first read may have left pages in the cache that
    // the device does not hold yet (a write after the first read is the caller's to see in
    // the stamps it takes around the reads): such a file is read past the cache.
    void ConfirmDrop() {
        struct stat info {};
        const bool still = ::fstat(fd_.Get(), &info) == 0 && StampOf(info) == *droppedAt_;
        droppedAt_.reset();
        if (!still) {
            dropped_ = false;
            direct_ = SetDirect(fd_.Get(), true);
        }
    }

    UniqueFd fd_;
    bool keepsAccessTime_;  // opened with O_NOATIME
    bool direct_;           // reads go past the page cache (O_DIRECT)
    bool dropped_;          // the cache held none of the file's pages when reading began
    std::optional<FileStamp> droppedAt_;  // until the first read: the stamp before the drop
    std::optional<FileStamp> unread_;     // until the first read: the stamp of the open
};

// A symbolic link read as its own data: the bytes of its text, read whole at the open.
class LinkInputFile final : public InputFile {
  public:
    explicit LinkInputFile(std::string text) : text_(std::move(text)) {}

    // The text was read from the link itself, not from a cached copy of file data.
    [[nodiscard]] bool ReadsFromDisk() const override { return true; }

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        bytesRead = 0;
        if (position_ < text_.size()) {
            bytesRead = std::min<std::size_t>(size, text_.size() - position_);
            std::memcpy(buffer, text_.data() + position_, bytesRead);
            position_ += bytesRead;
        }
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        position = position_;
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode Seek(uint64_t position) override {
        position_ = position;
        return ERROR_SUCCESS;
    }

  private:
    std::string text_;
    uint64_t position_ = 0;
};

// A file written where it stands.
class FdOutputFile final : public DescriptorOutputFile {
  public:
    explicit FdOutputFile(UniqueFd fd) : fd_(std::move(fd)) {}

    [[nodiscard]] ErrorCode Commit() override { return Flush(); }

  private:
    [[nodiscard]] int WrittenFd() const override { return fd_.Get(); }

    UniqueFd fd_;
};

void SyncParentFolder(const std::string& path);
mode_t CurrentUmask();

// A file written aside under a temporary name and renamed over `path` by Commit. The old
// file stays open and locked meanwhile, so that other writers of this program are kept out.
class AsideOutputFile final : public DescriptorOutputFile {
  public:
    AsideOutputFile(UniqueFd lock, UniqueFd temp, std::string tempPath, std::string path,
                    mode_t mode)
        : lock_(std::move(lock)),
          temp_(std::move(temp)),
          tempPath_(std::move(tempPath)),
          path_(std::move(path)),
          mode_(mode) {}
    ~AsideOutputFile() override {
        if (!committed_) {
            ::unlink(tempPath_.c_str());
        }
    }
    AsideOutputFile(const AsideOutputFile&) = delete;
    AsideOutputFile& operator=(const AsideOutputFile&) = delete;

    [[nodiscard]] ErrorCode Commit() override {
        if (!Usable()) {
            return ERROR_INVALID_HANDLE;
        }
        if (::fchmod(temp_.Get(), mode_) != 0 || ::fsync(temp_.Get()) != 0 ||
            ::close(temp_.Release()) != 0) {
            return LastError();
        }
        if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
            return LastError();
        }
        committed_ = true;
        SyncParentFolder(path_);
        return ERROR_SUCCESS;
    }

  private:
    [[nodiscard]] bool Usable() const { return temp_.Valid() && !committed_; }
    [[nodiscard]] int WrittenFd() const override { return Usable() ? temp_.Get() : -1; }

    UniqueFd lock_;
    UniqueFd temp_;
    std::string tempPath_;
    std::string path_;
    mode_t mode_;
    bool committed_ = false;
};

// Opens without following a final link and without waiting on a FIFO; keeps the access
// time unchanged where this user may ask for that, and says in `keepsAccessTime` whether
// it could.
int OpenNoFollow(const std::string& path, bool& keepsAccessTime, int extraFlags = 0,
                 int folderFd = AT_FDCWD) {
    const int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | extraFlags;
    keepsAccessTime = true;
    int fd = ::openat(folderFd, path.c_str(), kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM) {
        keepsAccessTime = false;
        fd = ::openat(folderFd, path.c_str(), kFlags);
    }
    return fd;
}

// Refuses anything but a regular file. O_NONBLOCK stays set: it changes nothing for a
// regular file on local file systems, and clearing it would cost two calls per file.
ErrorCode CheckRegular(int fd, struct stat& info) {
    if (::fstat(fd, &info) != 0) {
        return LastError();
    }
    return S_ISREG(info.st_mode) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

ErrorCode CheckRegular(int fd, off_t& size) {
    struct stat info {};
    const ErrorCode code = CheckRegular(fd, info);
    size = info.st_size;
    return code;
}

ErrorCode ReadAll(int fd, std::string& contents) {
    contents.clear();
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if (const ErrorCode code = ReadDescriptor(fd, buffer, sizeof buffer, got);
            code != ERROR_SUCCESS) {
            return code;
        }
        if (got == 0) {
            return ERROR_SUCCESS;
        }
        contents.append(buffer, got);
    }
}

// Makes a finished rename durable; a failure here loses nothing already renamed.
void SyncParentFolder(const std::string& path) {
    const std::string folder = FolderOf(path);
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) {
        ::fsync(dir.Get());
    }
}

// The creation mask, read without changing it (umask() itself would set it, racing with
// other threads). 077 when it cannot be read, the safe choice.
mode_t CurrentUmask() {
    std::string status;
    if (ReadRealFile("/proc/self/status", status) == ERROR_SUCCESS) {
        const std::size_t at = status.find("\nUmask:");
        if (at != std::string::npos) {
            return static_cast<mode_t>(std::strtoul(status.c_str() + at + 7, nullptr, 8));
        }
    }
    return 077;
}

// Opens `path` for writing (creating it when `create` says so) only when it is a regular
// file. O_NONBLOCK keeps the open itself from waiting for a FIFO's reader (with none, the
// open fails at once); the type is then checked on the descriptor, so nothing that changed
// in between can slip through, and the flag is cleared for the writes.
// Without `followLink` a link at `path` is refused like anything but a regular file.
ErrorCode OpenRegularForWriting(const std::string& path, bool create, bool followLink,
                                UniqueFd& fd) {
    const int flags =
        O_WRONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0) | (followLink ? 0 : O_NOFOLLOW);
    fd.Reset(::open(path.c_str(), flags, 0666));
    if (!fd.Valid()) {
        return errno == ENXIO || (errno == ELOOP && !followLink) ? ERROR_ACCESS_DENIED
                                                                 : LastError();
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        return LastError();
    }
    if (!S_ISREG(info.st_mode)) {
        fd.Reset();
        return ERROR_ACCESS_DENIED;
    }
    const int status = ::fcntl(fd.Get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        return LastError();
    }
    return ERROR_SUCCESS;
}

// The path a replacement goes to: a settings or log file kept elsewhere and linked into
// place stays linked, so the file the link leads to is the one replaced. A link that
// leads nowhere is replaced itself.
std::string ReplacedPath(const std::string& linkOrPath) {
    struct stat own {};
    if (::lstat(linkOrPath.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> real(
            ::realpath(linkOrPath.c_str(), nullptr), &std::free);
        if (real) {
            return real.get();
        }
    }
    return linkOrPath;
}

// Starts a replacement of `path` (held open and locked in `old`, when it exists): a new
// file beside it, with the old file's permissions or the usual ones for a new file.
// `inPlace` lets an existing file in a folder that takes no new file be written in place.
// Without `followLink` a link at `path`, planted since it was opened, is replaced itself.
ErrorCode OpenAside(const std::string& path, UniqueFd old, bool inPlace, bool followLink,
                    std::unique_ptr<OutputFile>& file) {
    const std::string target = followLink ? ReplacedPath(path) : path;
    struct stat info {};
    const mode_t mode = old.Valid() && ::fstat(old.Get(), &info) == 0 ? (info.st_mode & 07777)
                                                                      : (0666 & ~CurrentUmask());
    std::string temp;
    UniqueFd fd;
    if (const ErrorCode code = CreateAsideFile(target, fd, temp); code != ERROR_SUCCESS) {
        if ((errno != EACCES && errno != EPERM) || !old.Valid() || !inPlace) {
            return code;
        }
        // A writable file in a folder that takes no new file is written in place, as
        // before: its writer cuts it back should the writing fail.
        if (::ftruncate(old.Get(), 0) != 0) {
            return LastError();
        }
        file = std::make_unique<FdOutputFile>(std::move(old));
        return ERROR_SUCCESS;
    }
    file = std::make_unique<AsideOutputFile>(std::move(old), std::move(fd), std::move(temp), target,
                                             mode);
    return ERROR_SUCCESS;
}

}  // namespace

ErrorCode OpenRealInput(const std::string& path, std::unique_ptr<InputFile>& file, bool fromDisk) {
    return OpenRealInputAt(AT_FDCWD, path, file, fromDisk);
}

ErrorCode OpenRealInputAt(int folderFd, const std::string& path, std::unique_ptr<InputFile>& file,
                          bool fromDisk) {
    file.reset();
    bool keepsAccessTime = false;
    bool direct = fromDisk;
    UniqueFd fd(OpenNoFollow(path, keepsAccessTime, direct ? O_DIRECT : 0, folderFd));
    if (!fd.Valid() && direct && errno == EINVAL) {
        // The file system takes no reads past the cache.
        direct = false;
        fd = UniqueFd(OpenNoFollow(path, keepsAccessTime, 0, folderFd));
    }
    if (!fd.Valid()) {
        const int openError = errno;
        struct stat info {};
        if (openError == ELOOP &&
            ::fstatat(folderFd, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode)) {
            std::string text;
            const ErrorCode code = ReadLinkAt(folderFd, path, text);
            if (code == ERROR_SUCCESS) {
                file = std::make_unique<LinkInputFile>(std::move(text));
            }
            return code;
        }
        return ErrorCodeFromErrno(openError);
    }
    struct stat info {};
    if (const ErrorCode code = CheckRegular(fd.Get(), info); code != ERROR_SUCCESS) {
        return code;
    }
    const off_t size = info.st_size;
    // From the disk, a larger file (and any file where O_DIRECT is refused) is written back
    // and dropped from the page cache, then read through it: the kernel's read-ahead gets
    // more from the device than O_DIRECT does. Where a page stays cached, the file is read
    // as before.
    std::optional<FileStamp> droppedAt;
    if (fromDisk && (!direct || static_cast<uint64_t>(size) >= kDropThenReadMinimum) &&
        DropCachedPages(fd.Get(), static_cast<uint64_t>(size)) &&
        (!direct || SetDirect(fd.Get(), false))) {
        droppedAt = StampOf(info);
        direct = false;
    }
    // The kernel's first read-ahead already covers a smaller file; the hint would only
    // cost a call per file.
    if (size > kSequentialHintMinimum && !direct) {
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    file = std::make_unique<FdInputFile>(std::move(fd), keepsAccessTime, direct, StampOf(info),
                                         droppedAt);
    return ERROR_SUCCESS;
}

ErrorCode OpenRealInputIn(int folderFd, const std::string& name, std::unique_ptr<InputFile>& file) {
    file.reset();
    bool keepsAccessTime = false;
    UniqueFd fd(OpenNoFollow(name, keepsAccessTime, 0, folderFd));
    if (!fd.Valid()) {
        return errno == ELOOP ? ERROR_ACCESS_DENIED : LastError();
    }
    struct stat info {};
    if (const ErrorCode code = CheckRegular(fd.Get(), info); code != ERROR_SUCCESS) {
        return code;
    }
    if (info.st_size > kSequentialHintMinimum) {
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    file = std::make_unique<FdInputFile>(std::move(fd), keepsAccessTime, false, StampOf(info));
    return ERROR_SUCCESS;
}

ErrorCode OpenRealOutput(const std::string& linkOrPath, WriteMode mode, LinkOwner links,
                         std::unique_ptr<OutputFile>& file) {
    file.reset();
    std::string path = linkOrPath;
    bool followLink = true;
    if (links == LinkOwner::OwnOnly) {
        if (const ErrorCode code = ReachThroughOwnLink(linkOrPath, path, followLink);
            code != ERROR_SUCCESS) {
            return code;
        }
    }
    const bool aside =
        mode == WriteMode::ReplaceOnCommit || mode == WriteMode::ReplaceWholeOnCommit;
    // A file replaced aside is created by the rename, not before it.
    UniqueFd fd;
    const ErrorCode openCode = OpenRegularForWriting(path, !aside, followLink, fd);
    if (openCode != ERROR_SUCCESS && !(aside && openCode == ERROR_FILE_NOT_FOUND)) {
        return openCode;
    }
    if (fd.Valid() && ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : LastError();
    }
    if (aside) {
        return OpenAside(path, std::move(fd), mode == WriteMode::ReplaceOnCommit, followLink, file);
    }
    // Truncating only once the lock is held leaves another writer's file intact.
    if (mode == WriteMode::CreateAlways && ::ftruncate(fd.Get(), 0) != 0) {
        return LastError();
    }
    file = std::make_unique<FdOutputFile>(std::move(fd));
    return ERROR_SUCCESS;
}

ErrorCode ReadRealFile(const std::string& path, std::string& contents) {
    contents.clear();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) {
        return LastError();
    }
    off_t size = 0;
    if (const ErrorCode code = CheckRegular(fd.Get(), size); code != ERROR_SUCCESS) {
        return code;
    }
    return ReadAll(fd.Get(), contents);
}

ErrorCode ReplaceRealFile(const std::string& linkOrPath, const std::string& contents) {
    // A settings file kept elsewhere and linked into place stays linked: the file the link
    // leads to is the one replaced. A link that leads nowhere is replaced itself.
    const std::string path = ReplacedPath(linkOrPath);
    std::string temp;
    UniqueFd fd;
    if (const ErrorCode code = CreateAsideFile(path, fd, temp); code != ERROR_SUCCESS) {
        return code;
    }
    struct stat old {};
    const mode_t mode =
        ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    ErrorCode code = WriteFully(fd.Get(), contents.data(), contents.size());
    if (code == ERROR_SUCCESS && ::fchmod(fd.Get(), mode) != 0) {
        code = LastError();
    }
    if (code == ERROR_SUCCESS && ::fsync(fd.Get()) != 0) {
        code = LastError();
    }
    if (code == ERROR_SUCCESS && ::close(fd.Release()) != 0) {
        code = LastError();
    }
    if (code == ERROR_SUCCESS && ::rename(temp.c_str(), path.c_str()) != 0) {
        code = LastError();
    }
    if (code != ERROR_SUCCESS) {
        ::unlink(temp.c_str());
        return code;
    }
    SyncParentFolder(path);
    return ERROR_SUCCESS;
}

}  // namespace qs
