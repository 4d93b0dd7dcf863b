// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/real_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/entry_stat.h"
#include "platform/full_path.h"
#include "platform/mount_table.h"
#include "platform/own_file.h"
#include "platform/real_entry_actions.h"
#include "platform/real_files.h"
#include "platform/real_listing.h"
#include "platform/unique_fd.h"

namespace qs {

namespace {

// The last component of a path, ignoring trailing separators ("/" for the root itself).
std::string_view LastComponent(std::string_view path) {
    // Stops at one character so that "///" ends as "/" and not as nothing. "/a/b//" is cut to
    // "/a/b" and gives "b". The result points into the caller's string and must not outlive it.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    if (path == "/") {
        return path;
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name that decides the hidden bit: for "dir/." the folder's own name "dir", as the
// attribute word describes the folder itself; unknown (not hidden) when the path does not
// say it.
std::string_view OwnName(std::string_view path, std::string_view name) {
    if (name != "." && name != "..") {
        return name;
    }
    // A path of "." alone has no folder name in front of it to use.
    if (name == ".." || path.size() < 2) {
        return {};
    }
    // Cutting the final dot turns ".git/." into ".git/", whose last component is ".git". "/."
    // leaves "/", which names no folder and counts as unknown.
    const std::string_view parent = LastComponent(path.substr(0, path.size() - 1));
    return (parent == "." || parent == ".." || parent == "/") ? std::string_view() : parent;
}

// Lookups relative to one descriptor of the folder, opened with O_PATH: nothing of the
// folder is read by the open.
class RealLookupFolder final : public LookupFolder {
  public:
    explicit RealLookupFolder(UniqueFd fd) : fd_(std::move(fd)) {}
    [[nodiscard]] ErrorCode Lookup(const std::string& name, FindData& entry) override {
        const std::string_view own = LastComponent(name);
        const ErrorCode code = StatEntry(fd_.Get(), name.c_str(), OwnName(name, own), entry.data);
        if (code == ERROR_SUCCESS) {
            entry.name = own;
        }
        return code;
    }
    [[nodiscard]] ErrorCode OpenForReading(const std::string& name, bool fromDisk,
                                           std::unique_ptr<InputFile>& file) override {
        return OpenRealInputAt(fd_.Get(), name, file, fromDisk);
    }

  private:
    UniqueFd fd_;
};

}  // namespace

ErrorCode RealFileSystem::OpenLookupFolder(const std::string& folder,
                                           std::unique_ptr<LookupFolder>& opened) {
    // O_PATH needs no read permission on the folder itself. An empty name skips the open and takes
    // the fallback below.
    UniqueFd fd(folder.empty() ? -1 : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        // Every lookup below fails as a lookup of its full path fails, with its own code.
        return FileSystem::OpenLookupFolder(folder, opened);
    }
    opened = std::make_unique<RealLookupFolder>(std::move(fd));
    return ERROR_SUCCESS;
}

ErrorCode RealFileSystem::FindFirst(const std::string& folder, const std::string& pattern,
                                    FindData& first, std::unique_ptr<Listing>& listing) {
    return OpenRealListing(folder, pattern, first, listing);
}

ErrorCode RealFileSystem::FindFirstFolder(const std::string& folder, FindData& first,
                                          std::unique_ptr<Listing>& listing) {
    return OpenRealListing(folder, "*", first, listing, true);
}

ErrorCode RealFileSystem::Lookup(const std::string& path, FindData& entry) {
    const std::string_view name = LastComponent(path);
    // AT_FDCWD makes a relative path start at the process's current directory. The name in `entry`
    // is set only on success.
    const ErrorCode code = StatEntry(AT_FDCWD, path.c_str(), OwnName(path, name), entry.data);
    if (code == ERROR_SUCCESS) {
        entry.name = name;
    }
    return code;
}

ErrorCode RealFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
    const std::string_view name = LastComponent(path);
    // The name comes from the path as written, so for a link the hidden bit goes by the link's own
    // name, while the rest is read from what it leads to.
    return StatFollowing(path.c_str(), OwnName(path, name), attributes);
}

ErrorCode RealFileSystem::OpenForReading(const std::string& path,
                                         std::unique_ptr<InputFile>& file) {
    return OpenRealInput(path, file);
}

ErrorCode RealFileSystem::OpenForReadingFromDisk(const std::string& path,
                                                 std::unique_ptr<InputFile>& file) {
    return OpenRealInput(path, file, true);
}

ErrorCode RealFileSystem::FindNames(const std::string& folder, const std::string& pattern,
                                    std::vector<std::string>& names) {
    return ListRealNames(folder, pattern, names);
}

ErrorCode RealFileSystem::OpenForWriting(const std::string& path, WriteMode mode, LinkOwner links,
                                         std::unique_ptr<OutputFile>& file) {
    // A file locked by another writer fails at once with ERROR_SHARING_VIOLATION; the open does
    // not wait for the lock.
    return OpenRealOutput(path, mode, links, file);
}

ErrorCode RealFileSystem::ReadWholeFile(const std::string& path, std::string& contents) {
    return ReadRealFile(path, contents);
}

ErrorCode RealFileSystem::ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                      std::string& contents, FileTrust& trust) {
    return ReadRealOwnFile(path, maxBytes, contents, trust);
}

ErrorCode RealFileSystem::ReplaceFile(const std::string& path, const std::string& contents) {
    // The contents go to a temporary file that is synced and then renamed, so a failed write
    // leaves the old file whole.
    return ReplaceRealFile(path, contents);
}

bool RealFileSystem::CanOpenForReading(const std::string& path) {
    struct stat info {};
    // The type is checked before the open because opening a device can have effects of its own.
    // O_NONBLOCK covers a FIFO put there between the two calls, which would otherwise hold up the
    // open.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.Valid();
}

ErrorCode RealFileSystem::MakeWritable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // With no file there, nothing stands in the way of writing, so this counts as success.
        return (errno == ENOENT || errno == ENOTDIR) ? ERROR_SUCCESS : ErrorCodeFromErrno(errno);
    }
    if ((info.st_mode & S_IWUSR) != 0) {
        return ERROR_SUCCESS;
    }
    // Only the owner's write bit is added and the other bits stay: 0444 becomes 0644.
    return ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0 ? ErrorCodeFromErrno(errno)
                                                                        : ERROR_SUCCESS;
}

ErrorCode RealFileSystem::GetCurrentDirectory(std::string& path) {
    // The size must include the closing null. A path of 300 bytes fails with ERANGE at 256 and
    // fits at 512.
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            // Cuts the buffer to the text; otherwise the padding nulls would count as part of the
            // path.
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            path = std::move(buffer);
            return ERROR_SUCCESS;
        }
        if (errno != ERANGE) {
            return ErrorCodeFromErrno(errno);
        }
        buffer.resize(buffer.size() * 2);
    }
}

ErrorCode RealFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) {
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorCodeFromErrno(errno);
    }
    resolved = real.get();
    return ERROR_SUCCESS;
}

ErrorCode RealFileSystem::FullPath(const std::string& path, std::string& full) {
    // `path` and `full` must be different strings, as this would empty the input too.
    full.clear();
    std::string current;
    if (!path.empty() && path.front() != '/') {
        if (const ErrorCode code = GetCurrentDirectory(current); code != ERROR_SUCCESS) {
            return code;
        }
    }
    return LexicalFullPath(current, path, full);
}

std::vector<std::string> RealFileSystem::OpticalDiscRoots() {
    std::string table;
    // The second table is read only when the first cannot be, not when the first lists no disc.
    // ReadRealFile reads to the end whatever size is reported, which /proc files need because
    // theirs is 0, and it clears `table` first, so nothing of a failed read is left. An empty
    // result can also mean that neither table was readable.
    if (ReadRealFile("/proc/self/mountinfo", table) == ERROR_SUCCESS) {
        return OpticalMountPointsFromMountInfo(table);
    }
    if (ReadRealFile("/proc/mounts", table) == ERROR_SUCCESS) {
        return OpticalMountPointsFromMounts(table);
    }
    return {};
}

ErrorCode RealFileSystem::OpenFolder(const std::string& path,
                                     std::unique_ptr<FolderHandle>& folder) {
    return OpenRealFolder(path, folder);
}

ErrorCode RealFileSystem::StatusOf(const std::string& path, EntryStatus& status) {
    // Uses lstat, so a link is reported as a link, where GetAttributes describes its target.
    return RealStatusOf(path, status);
}

}  // namespace qs
