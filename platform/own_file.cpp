// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/own_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/descriptor_calls.h"
#include "platform/path_parts.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"

namespace qs {

namespace {

// Calls a getpwuid_r-style lookup with a buffer that grows until the entry fits; false
// when there is no such entry or it cannot be had.
template <typename Entry, typename Lookup>
bool LookUpEntry(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
    buffer.resize(1024);
    for (;;) {
        Entry* found = nullptr;
        const int code = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (code == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return code == 0 && found != nullptr;
    }
}

// A group that only the user can be in: the user's primary group, named after the user,
// with no other member (as systems make one group per user). Its write bit lets nobody
// else write, so that a user whose files are group-writable by habit keeps them.
bool IsPrivateGroupOfUser(gid_t group, uid_t user) {
    struct passwd account {};
    std::vector<char> accountText;
    if (!LookUpEntry(account, accountText, [user](passwd* e, char* b, std::size_t n, passwd** r) {
            return ::getpwuid_r(user, e, b, n, r);
        })) {
        return false;
    }
    if (account.pw_gid != group) {
        return false;
    }
    struct group entry {};
    std::vector<char> groupText;
    if (!LookUpEntry(entry, groupText,
                     [group](struct group* e, char* b, std::size_t n, struct group** r) {
                         return ::getgrgid_r(group, e, b, n, r);
                     })) {
        return false;
    }
    if (std::strcmp(entry.gr_name, account.pw_name) != 0) {
        return false;
    }
    for (char** member = entry.gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, account.pw_name) != 0) {
            return false;
        }
    }
    return true;
}

FileTrust TrustOf(const struct stat& info) {
    const uid_t user = ::geteuid();
    if (info.st_uid != user) {
        return FileTrust::OtherOwner;
    }
    if ((info.st_mode & S_IWOTH) != 0 ||
        ((info.st_mode & S_IWGRP) != 0 && !IsPrivateGroupOfUser(info.st_gid, user))) {
        return FileTrust::OthersMayWrite;
    }
    return FileTrust::OwnFile;
}

}  // namespace

ErrorCode ReachThroughOwnLink(const std::string& path, std::string& reached, bool& followLink) {
    reached = path;
    followLink = false;
    struct stat before {};
    // Anything but a link is for the open to judge, a missing file too.
    if (::lstat(path.c_str(), &before) != 0 || !S_ISLNK(before.st_mode)) {
        return ERROR_SUCCESS;
    }
    const uid_t user = ::geteuid();
    if (before.st_uid != user) {
        return ERROR_ACCESS_DENIED;
    }
    std::string text;
    if (const ErrorCode code = ReadLinkAt(AT_FDCWD, path, text); code != ERROR_SUCCESS) {
        return code;
    }
    // The text read is the checked link's only while that link still stands there: in a
    // folder others may write, another user may have put a link of theirs in its place.
    struct stat after {};
    if (::lstat(path.c_str(), &after) != 0 || !S_ISLNK(after.st_mode) || after.st_uid != user ||
        after.st_ino != before.st_ino || after.st_dev != before.st_dev) {
        return ERROR_ACCESS_DENIED;
    }
    reached = text.starts_with('/') ? text : FolderPart(path) + text;
    followLink = true;
    return ERROR_SUCCESS;
}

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
        if (const ErrorCode code = ReadDescriptor(fd.Get(), buffer, wanted, got);
            code != ERROR_SUCCESS) {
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
