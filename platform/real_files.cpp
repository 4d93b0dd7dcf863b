#include "platform/real_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/unique_fd.h"

namespace qs {

static_assert(sizeof(off_t) == 8, "64-bit file offsets are required");

namespace {

// Files up to this size are read without the sequential-scan hint.
constexpr off_t kSequentialHintMinimum = 128 * 1024;

ErrorCode LastError() {
    return ErrorCodeFromErrno(errno);
}

class FdInputFile final : public InputFile {
  public:
    explicit FdInputFile(UniqueFd fd) : fd_(std::move(fd)) {}

    ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        bytesRead = 0;
        for (;;) {
            const ssize_t got = ::read(fd_.Get(), buffer, size);
            if (got >= 0) {
                bytesRead = static_cast<std::size_t>(got);
                return ERROR_SUCCESS;
            }
            if (errno == EAGAIN && !blocking_) {
                // A file system that honours O_NONBLOCK on regular files: wait from now on.
                if (const ErrorCode code = MakeBlocking(); code != ERROR_SUCCESS) {
                    return code;
                }
                continue;
            }
            if (errno != EINTR) {
                return LastError();
            }
        }
    }
    ErrorCode Tell(uint64_t& position) override {
        const off_t at = ::lseek(fd_.Get(), 0, SEEK_CUR);
        if (at < 0) {
            return LastError();
        }
        position = static_cast<uint64_t>(at);
        return ERROR_SUCCESS;
    }
    ErrorCode Seek(uint64_t position) override {
        if (position > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
            return ERROR_INVALID_PARAMETER;
        }
        return ::lseek(fd_.Get(), static_cast<off_t>(position), SEEK_SET) < 0 ? LastError()
                                                                              : ERROR_SUCCESS;
    }

  private:
    ErrorCode MakeBlocking() {
        const int flags = ::fcntl(fd_.Get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            return LastError();
        }
        blocking_ = true;
        return ERROR_SUCCESS;
    }

    UniqueFd fd_;
    bool blocking_ = false;  // O_NONBLOCK, set for the open, has been cleared
};

// A symbolic link read as its own data: the bytes of its text.
class LinkInputFile final : public InputFile {
  public:
    explicit LinkInputFile(std::string text) : text_(std::move(text)) {}

    ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        bytesRead = 0;
        if (position_ < text_.size()) {
            bytesRead = std::min<std::size_t>(size, text_.size() - position_);
            std::memcpy(buffer, text_.data() + position_, bytesRead);
            position_ += bytesRead;
        }
        return ERROR_SUCCESS;
    }
    ErrorCode Tell(uint64_t& position) override {
        position = position_;
        return ERROR_SUCCESS;
    }
    ErrorCode Seek(uint64_t position) override {
        position_ = position;
        return ERROR_SUCCESS;
    }

  private:
    std::string text_;
    uint64_t position_ = 0;
};

ErrorCode WriteFully(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return ERROR_SUCCESS;
}

class FdOutputFile final : public OutputFile {
  public:
    explicit FdOutputFile(UniqueFd fd) : fd_(std::move(fd)) {}

    ErrorCode Write(const void* data, std::size_t size) override {
        return WriteFully(fd_.Get(), static_cast<const char*>(data), size);
    }
    ErrorCode SeekToEnd() override {
        return ::lseek(fd_.Get(), 0, SEEK_END) < 0 ? LastError() : ERROR_SUCCESS;
    }
    ErrorCode Flush() override { return ::fdatasync(fd_.Get()) != 0 ? LastError() : ERROR_SUCCESS; }

  private:
    UniqueFd fd_;
};

ErrorCode ReadLinkText(const std::string& path, std::string& text) {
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

// Opens without following a final link and without waiting on a FIFO; keeps the access
// time unchanged where this user may ask for that.
int OpenNoFollow(const std::string& path) {
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.c_str(), kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM) {
        fd = ::open(path.c_str(), kFlags);
    }
    return fd;
}

// Refuses anything but a regular file. O_NONBLOCK stays set: it changes nothing for a
// regular file on local file systems, and clearing it would cost two calls per file.
ErrorCode CheckRegular(int fd, off_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return LastError();
    }
    if (!S_ISREG(info.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    size = info.st_size;
    return ERROR_SUCCESS;
}

ErrorCode ReadAll(int fd, std::string& contents) {
    contents.clear();
    bool blocking = false;  // O_NONBLOCK, set for the open, has been cleared
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN && !blocking) {
                // As FdInputFile::Read: wait from now on.
                const int flags = ::fcntl(fd, F_GETFL);
                if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                    return LastError();
                }
                blocking = true;
                continue;
            }
            return LastError();
        }
        if (got == 0) {
            return ERROR_SUCCESS;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

// Makes a finished rename durable; a failure here loses nothing already renamed.
void SyncParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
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

}  // namespace

ErrorCode OpenRealInput(const std::string& path, std::unique_ptr<InputFile>& file) {
    file.reset();
    UniqueFd fd(OpenNoFollow(path));
    if (!fd.Valid()) {
        const int openError = errno;
        struct stat info {};
        if (openError == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            std::string text;
            const ErrorCode code = ReadLinkText(path, text);
            if (code == ERROR_SUCCESS) {
                file = std::make_unique<LinkInputFile>(std::move(text));
            }
            return code;
        }
        return ErrorCodeFromErrno(openError);
    }
    off_t size = 0;
    if (const ErrorCode code = CheckRegular(fd.Get(), size); code != ERROR_SUCCESS) {
        return code;
    }
    // The kernel's first read-ahead already covers a smaller file; the hint would only
    // cost a call per file.
    if (size > kSequentialHintMinimum) {
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    file = std::make_unique<FdInputFile>(std::move(fd));
    return ERROR_SUCCESS;
}

ErrorCode OpenRealOutput(const std::string& path, WriteMode mode,
                         std::unique_ptr<OutputFile>& file) {
    file.reset();
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.Valid()) {
        return LastError();
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : LastError();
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

namespace {

// The temporary names below: the file's name, ".", and six letters or digits.
constexpr std::size_t kTemporarySuffix = 6;
// A replacement running in another process at the same moment keeps its temporary file.
constexpr std::time_t kLeftOverAge = 60;

bool IsTemporaryNameOf(std::string_view name, std::string_view fileName) {
    if (name.size() != fileName.size() + 1 + kTemporarySuffix || !name.starts_with(fileName) ||
        name[fileName.size()] != '.') {
        return false;
    }
    return std::all_of(name.end() - kTemporarySuffix, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A replacement killed between creating its temporary file and renaming it leaves that
// file behind; the next replacement of the same file removes such files: regular files
// of this user, untouched for a while, whose names follow the pattern exactly.
void RemoveLeftOverTemporaries(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string_view fileName =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    struct CloseDir {
        void operator()(DIR* open) const { ::closedir(open); }
    };
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTemporaryNameOf(entry->d_name, fileName)) {
            continue;
        }
        struct stat data {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &data, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(data.st_mode) && data.st_uid == ::geteuid() &&
            data.st_mtime <= now - kLeftOverAge) {
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
        }
    }
}

}  // namespace

ErrorCode ReplaceRealFile(const std::string& linkOrPath, const std::string& contents) {
    // A settings file kept elsewhere and linked into place stays linked: the file the link
    // leads to is the one replaced. A link that leads nowhere is replaced itself.
    std::string path = linkOrPath;
    struct stat own {};
    if (::lstat(linkOrPath.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> real(
            ::realpath(linkOrPath.c_str(), nullptr), &std::free);
        if (real) {
            path = real.get();
        }
    }
    RemoveLeftOverTemporaries(path);
    std::string temp = path + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        return LastError();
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
