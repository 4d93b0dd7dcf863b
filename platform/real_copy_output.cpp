// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/real_copy_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/aside_file.h"
#include "platform/descriptor_calls.h"
#include "platform/real_entry_actions.h"
#include "platform/unique_fd.h"

namespace qs {

namespace {

// Renames without replacing; where the file system has no such rename, a hard link fails
// when the name is taken, and only then is the old name removed.
ErrorCode RenameNoReplace(int folderFd, const std::string& from, const std::string& to) {
    if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) {
        return ERROR_SUCCESS;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return LastError();
    }
    if (::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0) {
        return LastError();
    }
    return ::unlinkat(folderFd, from.c_str(), 0) != 0 ? LastError() : ERROR_SUCCESS;
}

class CopyOutputFile final : public DescriptorOutputFile {
  public:
    CopyOutputFile(UniqueFd folder, UniqueFd fd, std::string name, std::string tempName,
                   bool replace)
        : folder_(std::move(folder)),
          fd_(std::move(fd)),
          name_(std::move(name)),
          tempName_(std::move(tempName)),
          replace_(replace) {}
    ~CopyOutputFile() override {
        if (!committed_ && !tempName_.empty()) {
            ::unlinkat(folder_.Get(), tempName_.c_str(), 0);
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
    // From a file of the real file system only; the kernel picks the way (a shared
    // extent, a server-side copy, or its own copy of the pages).
    [[nodiscard]] RangeCopy CopyRangeFrom(InputFile& input, std::size_t size) override {
        const auto* source = dynamic_cast<const DescriptorInputFile*>(&input);
        const int from = source != nullptr ? source->CopyableFd() : -1;
        if (!Usable()) {
            return RangeCopy{ERROR_INVALID_HANDLE, 0, true};
        }
        if (from < 0) {
            return RangeCopy{ERROR_NOT_SUPPORTED};
        }
        return CopyFileRange(from, fd_.Get(), size);
    }
    [[nodiscard]] ErrorCode Commit() override {
        if (!Usable()) {
            return ERROR_INVALID_HANDLE;
        }
        // A file that replaces another is on the device before the old one goes.
        if (replace_ && ::fsync(fd_.Get()) != 0) {
            return LastError();
        }
        const ErrorCode code = tempName_.empty() ? LinkUnnamed() : RenameNamed();
        if (code != ERROR_SUCCESS) {
            return code;
        }
        committed_ = true;
        fd_.Reset();
        if (replace_) {
            ::fsync(folder_.Get());
        }
        return ERROR_SUCCESS;
    }

  private:
    [[nodiscard]] bool Usable() const { return fd_.Valid() && !committed_; }
    [[nodiscard]] int WrittenFd() const override { return Usable() ? fd_.Get() : -1; }

    ErrorCode LinkUnnamed() {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
        const int folder = folder_.Get();
        if (!replace_) {
            return ::linkat(AT_FDCWD, self.c_str(), folder, name_.c_str(), AT_SYMLINK_FOLLOW) != 0
                       ? LastError()
                       : ERROR_SUCCESS;
        }
        // Linked in under a temporary name first, as a file written aside: a writer killed
        // before the rename leaves a name that the next one removes.
        for (unsigned attempt = 0;; ++attempt) {
            const std::string spare = NewTemporaryName(name_);
            if (::linkat(AT_FDCWD, self.c_str(), folder, spare.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                if (errno == EEXIST && attempt < 100) {
                    continue;
                }
                return LastError();
            }
            if (::renameat(folder, spare.c_str(), folder, name_.c_str()) != 0) {
                const ErrorCode code = LastError();
                ::unlinkat(folder, spare.c_str(), 0);
                return code;
            }
            return ERROR_SUCCESS;
        }
    }

    ErrorCode RenameNamed() {
        if (replace_) {
            return ::renameat(folder_.Get(), tempName_.c_str(), folder_.Get(), name_.c_str()) != 0
                       ? LastError()
                       : ERROR_SUCCESS;
        }
        return RenameNoReplace(folder_.Get(), tempName_, name_);
    }

    UniqueFd folder_;
    UniqueFd fd_;
    std::string name_;
    std::string tempName_;  // empty for an unnamed file
    bool replace_;
    bool committed_ = false;
};

}  // namespace

ErrorCode OpenRealCopyOutput(int folderFd, const std::string& name, bool replace,
                             std::unique_ptr<OutputFile>& file, CopyFileForm form) {
    file.reset();
    UniqueFd folder(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    if (!folder.Valid()) {
        return LastError();
    }
    // Linking an unnamed file in goes through /proc; without it, a temporary name. Whether
    // /proc is there does not change while the program runs.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    const bool unnamed = procMounted && form == CopyFileForm::UnnamedWherePossible;
    UniqueFd fd(unnamed ? ::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
    if (fd.Valid()) {
        // Held like any file written aside, so that its temporary name, while it has one,
        // is never taken for a killed writer's.
        static_cast<void>(::flock(fd.Get(), LOCK_EX | LOCK_NB));
        file = std::make_unique<CopyOutputFile>(std::move(folder), std::move(fd), name,
                                                std::string(), replace);
        return ERROR_SUCCESS;
    }
    if (unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return LastError();
    }
    std::string temp;
    if (const ErrorCode code = CreateAsideFileIn(folder.Get(), name, fd, temp);
        code != ERROR_SUCCESS) {
        return code;
    }
    file = std::make_unique<CopyOutputFile>(std::move(folder), std::move(fd), name, std::move(temp),
                                            replace);
    return ERROR_SUCCESS;
}

}  // namespace qs
