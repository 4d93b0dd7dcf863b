// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/real_listing.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/entry_stat.h"
#include "platform/unique_fd.h"
#include "platform/wildcard.h"

namespace qs {

namespace {

class RealListing final : public Listing {
  public:
    RealListing(DIR* dir, std::string pattern, bool foldersOnly)
        : dir_(dir), pattern_(std::move(pattern)), foldersOnly_(foldersOnly) {}
    ~RealListing() override { ::closedir(dir_); }
    RealListing(const RealListing&) = delete;
    RealListing& operator=(const RealListing&) = delete;

    ErrorCode Next(FindData& entry) override;

  private:
    // Reads the data of `name`; false when the entry has vanished since readdir.
    bool Fill(const char* name, FindData& entry, ErrorCode& code);
    // A folders-only listing passes over an entry that its data shows is not a folder.
    [[nodiscard]] bool PassedOver(const FindData& entry, ErrorCode code) const {
        return foldersOnly_ && code == ERROR_SUCCESS &&
               (entry.data.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    // The folder's next name that matches; nullptr with `code` at the end or on a failure.
    const char* ReadMatching(ErrorCode& code);

    DIR* dir_;
    std::string pattern_;
    bool foldersOnly_;
    // An entry whose data could not be read: the next call tries it again, so that a
    // retried listing does not lose it.
    std::string pending_;
};

bool IsDotOrDotDot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool RealListing::Fill(const char* name, FindData& entry, ErrorCode& code) {
    code = StatEntry(::dirfd(dir_), name, name, entry.data);
    if (code == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (code == ERROR_SUCCESS) {
        entry.name = name;
        pending_.clear();
    } else {
        pending_ = name;
    }
    return true;
}

const char* RealListing::ReadMatching(ErrorCode& code) {
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(dir_);
        if (item == nullptr) {
            code = errno == 0 ? ERROR_NO_MORE_FILES : ErrorCodeFromErrno(errno);
            return nullptr;
        }
        if (IsDotOrDotDot(item->d_name) || !MatchesWildcard(pattern_, item->d_name)) {
            continue;
        }
        if (foldersOnly_ && item->d_type != DT_DIR && item->d_type != DT_UNKNOWN) {
            continue;
        }
        return item->d_name;
    }
}

ErrorCode RealListing::Next(FindData& entry) {
    ErrorCode code = ERROR_SUCCESS;
    if (!pending_.empty()) {
        const std::string name = pending_;
        if (Fill(name.c_str(), entry, code) && !PassedOver(entry, code)) {
            return code;
        }
        pending_.clear();
    }
    for (;;) {
        const char* name = ReadMatching(code);
        if (name == nullptr) {
            return code;
        }
        if (Fill(name, entry, code) && !PassedOver(entry, code)) {
            return code;
        }
    }
}

}  // namespace

namespace {

// Opens `folder` for listing without changing its last-access time, which the next run
// compares; O_NOATIME is refused (EPERM) on a folder of another owner.
ErrorCode OpenFolder(const std::string& folder, DIR*& dir) {
    const char* path = folder.empty() ? "." : folder.c_str();
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    UniqueFd fd(::open(path, kFlags | O_NOATIME));
    if (!fd.Valid() && errno == EPERM) {
        fd = UniqueFd(::open(path, kFlags));
    }
    if (!fd.Valid()) {
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorCodeFromErrno(errno);
    }
    dir = ::fdopendir(fd.Get());
    if (dir == nullptr) {
        return ErrorCodeFromErrno(errno);
    }
    fd.Release();  // the DIR owns it now
    return ERROR_SUCCESS;
}

}  // namespace

ErrorCode ListRealNames(const std::string& folder, const std::string& pattern,
                        std::vector<std::string>& names) {
    names.clear();
    DIR* dir = nullptr;
    if (const ErrorCode code = OpenFolder(folder, dir); code != ERROR_SUCCESS) {
        return code;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (item == nullptr) {
            return errno == 0 ? ERROR_SUCCESS : ErrorCodeFromErrno(errno);
        }
        if (!IsDotOrDotDot(item->d_name) && MatchesWildcard(pattern, item->d_name)) {
            names.emplace_back(item->d_name);
        }
    }
}

ErrorCode OpenRealListing(const std::string& folder, const std::string& pattern, FindData& first,
                          std::unique_ptr<Listing>& listing, bool foldersOnly) {
    listing.reset();
    DIR* dir = nullptr;
    if (const ErrorCode code = OpenFolder(folder, dir); code != ERROR_SUCCESS) {
        return code;
    }
    auto opened = std::make_unique<RealListing>(dir, pattern, foldersOnly);
    const ErrorCode code = opened->Next(first);
    if (code == ERROR_NO_MORE_FILES) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (code != ERROR_SUCCESS) {
        return code;
    }
    listing = std::move(opened);
    return ERROR_SUCCESS;
}

}  // namespace qs
