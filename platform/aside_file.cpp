// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/aside_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>

#include "platform/descriptor_calls.h"
#include "platform/path_parts.h"

namespace qs {

namespace {

constexpr std::size_t kTemporarySuffix = 6;
constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A writer that holds no lock (a program of an older build) but still writes keeps its
// file's time fresh.
constexpr std::time_t kLeftOverAge = 60;
// Each try draws a new name; so many names all taken means something else is wrong.
constexpr int kCreateAttempts = 100;

bool IsTemporaryNameOf(std::string_view name, std::string_view fileName) {
    if (name.size() != fileName.size() + 1 + kTemporarySuffix || !name.starts_with(fileName) ||
        name[fileName.size()] != '.') {
        return false;
    }
    return std::all_of(name.end() - kTemporarySuffix, name.end(),
                       [](char c) { return kSuffixLetters.find(c) != std::string_view::npos; });
}

// Whether a writer still holds the file open for writing it: its lock cannot be had.
bool HeldByAWriter(int folder, const char* name) {
    const UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return !fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

std::string NewTemporaryName(std::string_view name) {
    unsigned char bytes[kTemporarySuffix] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the system's random bytes (very early in boot) the clock still varies;
        // the exclusive create keeps even a repeated name safe.
        auto seed = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        seed ^= static_cast<unsigned long long>(::getpid()) << 32;
        for (unsigned char& byte : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string temp(name);
    temp += '.';
    for (const unsigned char byte : bytes) {
        temp += kSuffixLetters[byte % kSuffixLetters.size()];
    }
    return temp;
}

void RemoveLeftOverTemporariesIn(int folderFd, std::string_view name) {
    // A listing of its own: the caller's descriptor may be a path-only one, and its
    // position is not this listing's to move.
    UniqueFd listed(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed.Valid()) {
        return;
    }
    struct CloseDir {
        void operator()(DIR* open) const { ::closedir(open); }
    };
    const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(listed.Get()));
    if (!dir) {
        return;
    }
    const int dirFd = listed.Release();
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTemporaryNameOf(entry->d_name, name)) {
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

ErrorCode CreateAsideFileIn(int folderFd, std::string_view name, UniqueFd& fd,
                            std::string& tempName) {
    RemoveLeftOverTemporariesIn(folderFd, name);
    for (int attempt = 1;; ++attempt) {
        tempName = NewTemporaryName(name);
        fd.Reset(::openat(folderFd, tempName.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.Valid()) {
            break;
        }
        if (errno != EEXIST || attempt == kCreateAttempts) {
            return LastError();
        }
    }
    // A new file of this writer alone: the lock is always had, and keeps a clean-up by
    // another writer of the same name from taking it while it is written.
    static_cast<void>(::flock(fd.Get(), LOCK_EX | LOCK_NB));
    return ERROR_SUCCESS;
}

ErrorCode CreateAsideFile(const std::string& path, UniqueFd& fd, std::string& tempPath) {
    const std::string folder = FolderOf(path);
    // A folder that may not be listed may still take a new file.
    const UniqueFd folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.Valid()) {
        return LastError();
    }
    std::string tempName;
    const ErrorCode code = CreateAsideFileIn(folderFd.Get(), NamePart(path), fd, tempName);
    if (code != ERROR_SUCCESS) {
        return code;
    }
    tempPath = FolderPart(path) + tempName;
    return ERROR_SUCCESS;
}

}  // namespace qs
