#include "platform/aside_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <string_view>

#include "platform/descriptor_calls.h"

namespace qs {

namespace {

constexpr std::size_t kTemporarySuffix = 6;
// A writer that holds no lock (a program of an older build) but still writes keeps its
// file's time fresh.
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

// Whether a writer still holds the file open for writing it: its lock cannot be had.
bool HeldByAWriter(int folder, const char* name) {
    const UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return !fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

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
    const int dirFd = ::dirfd(dir.get());
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTemporaryNameOf(entry->d_name, fileName)) {
            continue;
        }
        struct stat data {};
        if (::fstatat(dirFd, entry->d_name, &data, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(data.st_mode) && data.st_uid == ::geteuid() &&
            data.st_mtime <= now - kLeftOverAge && !HeldByAWriter(dirFd, entry->d_name)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
}

ErrorCode CreateAsideFile(const std::string& path, UniqueFd& fd, std::string& tempPath) {
    RemoveLeftOverTemporaries(path);
    tempPath = path + ".XXXXXX";
    fd.Reset(::mkostemp(tempPath.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        return LastError();
    }
    // A new file of this writer alone: the lock is always had, and keeps a clean-up by
    // another writer of the same name from taking it while it is written.
    static_cast<void>(::flock(fd.Get(), LOCK_EX | LOCK_NB));
    return ERROR_SUCCESS;
}

}  // namespace qs
