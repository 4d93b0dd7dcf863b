#include "platform/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/descriptor_calls.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"

namespace qs {

namespace {

FileTrust TrustOf(const struct stat& info) {
    if (info.st_uid != ::geteuid()) {
        return FileTrust::OtherOwner;
    }
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? FileTrust::OthersMayWrite
                                                     : FileTrust::OwnFile;
}

}  // namespace

ErrorCode ReadRealOwnFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                          FileTrust& trust) {
    contents.clear();
    trust = FileTrust::OwnFile;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return LastError();
    }
    const bool link = S_ISLNK(own.st_mode);
    // Whoever made the link chose the file it names, though that file be the user's.
    if (link && own.st_uid != ::geteuid()) {
        trust = FileTrust::OtherOwner;
        return ERROR_SUCCESS;
    }
    // What the path reaches must be a regular file before it is opened: opening a device
    // may act on it.
    struct stat reached = own;
    if (link && ::stat(path.c_str(), &reached) != 0) {
        return LastError();
    }
    if (!S_ISREG(reached.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    // Not through a link the check did not see.
    const UniqueFd fd(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (link ? 0 : O_NOFOLLOW)));
    if (!fd.Valid()) {
        return errno == ELOOP ? ERROR_ACCESS_DENIED : LastError();
    }
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0) {
        return LastError();
    }
    if (!S_ISREG(opened.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    trust = TrustOf(opened);
    if (trust != FileTrust::OwnFile) {
        return ERROR_SUCCESS;
    }
    char buffer[65536];
    while (contents.size() < maxBytes) {
        std::size_t got = 0;
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - contents.size());
        if (const ErrorCode code = ReadDescriptor(fd.Get(), buffer, wanted, got)) {
            contents.clear();
            return code;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, got);
    }
    return ERROR_SUCCESS;
}

}  // namespace qs
