// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "support/fault_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

namespace qs {

namespace {

// Puts a fault check in front of a real file system, so that a test can make one call fail, cut a
// read or write short, or change the disk under the code being tested. A checked call goes through
// FaultFileSystem::Check, which runs the hook, makes a due swap, counts the call and looks for a
// rule; it reaches the wrapped object only if the answer is ERROR_SUCCESS. Listings, files and
// folders are handed out inside wrappers that call back into the same FaultFileSystem, which
// therefore has to outlive them. Rules, counts, limits and pending changes live there under one
// mutex, keyed by path rather than by open object.
class FaultListing final : public Listing {
  public:
    FaultListing(FaultFileSystem& faults, std::string folder, std::unique_ptr<Listing> inner)
        : faults_(faults), folder_(std::move(folder)), inner_(std::move(inner)) {}

    // The count belongs to the folder's path, so two listings of one folder share it: if the first
    // has made 3 FindNext calls, the second one's first call is number 4.
    [[nodiscard]] ErrorCode Next(FindData& entry) override {
        if (const ErrorCode code = faults_.Check(FsOp::FindNext, folder_); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->Next(entry);
    }

  private:
    FaultFileSystem& faults_;
    std::string folder_;
    std::unique_ptr<Listing> inner_;
};

// Tracks its own read position beside the wrapped file's, because a read limit is an offset in the
// file and has to be compared with where the next read begins.
class FaultInputFile final : public InputFile {
  public:
    FaultInputFile(FaultFileSystem& faults, std::string path, std::unique_ptr<InputFile> inner)
        : faults_(faults),
          path_(std::move(path)),
          inner_(std::move(inner)),
          touchesAccessTime_(faults.RefusesNoAccessTime()) {}

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        // Cleared before the check, so that a call refused here, or stopped at the read limit,
        // does not leave an earlier count in the caller's variable.
        bytesRead = 0;
        if (const ErrorCode code = faults_.Check(FsOp::Read, path_); code != ERROR_SUCCESS) {
            return code;
        }
        uint64_t limit = 0;
        ErrorCode limitCode = ERROR_SUCCESS;
        // Looked up on each read, so a limit set or cleared while the file is open counts from the
        // next read on.
        if (faults_.ReadLimit(path_, limit, limitCode)) {
            // With a limit of 100 and the position at 90, a read of 32 bytes is cut to 10 and
            // succeeds; the next one starts at 100 and fails with the limit's code. If that code
            // is ERROR_SUCCESS, the reads from there on bring 0 bytes and no error.
            if (position_ >= limit) {
                return limitCode;
            }
            size = static_cast<std::size_t>(std::min<uint64_t>(size, limit - position_));
        }
        const ErrorCode code = inner_->Read(buffer, size, bytesRead);
        // Moves by the bytes really read, not by those asked for, so that a short read keeps the
        // position in step with the wrapped file.
        position_ += bytesRead;
        if (code == ERROR_SUCCESS && touchesAccessTime_) {
            // What the kernel does on a read without O_NOATIME.
            const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
            // UTIME_OMIT leaves the modification time alone, and AT_SYMLINK_NOFOLLOW sets the time
            // of a link found at the path rather than its target's. A failure here becomes the
            // result of the read, although the bytes are already in the buffer and the position
            // has moved.
            if (::utimensat(AT_FDCWD, path_.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
                return ErrorCodeFromErrno(errno);
            }
        }
        return code;
    }
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        if (const ErrorCode code = faults_.Check(FsOp::Tell, path_); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->Tell(position);
    }
    [[nodiscard]] ErrorCode Seek(uint64_t position) override {
        if (const ErrorCode code = faults_.Check(FsOp::Seek, path_); code != ERROR_SUCCESS) {
            return code;
        }
        const ErrorCode code = inner_->Seek(position);
        // A failed seek leaves the position as it was; taking over the new one would apply the
        // read limit at the wrong offset.
        if (code == ERROR_SUCCESS) {
            position_ = position;
        }
        return code;
    }
    // False as soon as either side says no: a file opened while access times were refused never
    // claims to keep them, whatever the wrapped file answers.
    [[nodiscard]] bool KeepsAccessTime() const override {
        return !touchesAccessTime_ && inner_->KeepsAccessTime();
    }
    // Passed on without a check: the call is not counted, no rule can fail it, and the read limit
    // does not change the answer. The same holds for ReadsFromDisk and Stamp below.
    [[nodiscard]] ErrorCode DataAt(uint64_t position, uint64_t& dataStart,
                                   uint64_t& dataEnd) override {
        return inner_->DataAt(position, dataStart, dataEnd);
    }
    [[nodiscard]] bool ReadsFromDisk() const override { return inner_->ReadsFromDisk(); }
    [[nodiscard]] ErrorCode Stamp(FileStamp& stamp) override { return inner_->Stamp(stamp); }

    // A copy inside the file system from this file into `target` (the unwrapped file open
    // for writing at `targetPath`): a Read of this file and a Write of that one, each
    // checked, and within the read limit and the room on the disk, as Read and Write are.
    [[nodiscard]] RangeCopy CopyInto(OutputFile& target, const std::string& targetPath,
                                     std::size_t size) {
        // The source is checked and limited before the target, so a copy stopped on the reading
        // side neither counts as a Write nor takes any room on the disk.
        if (const ErrorCode code = faults_.Check(FsOp::Read, path_); code != ERROR_SUCCESS) {
            return RangeCopy{code};
        }
        uint64_t limit = 0;
        ErrorCode limitCode = ERROR_SUCCESS;
        if (faults_.ReadLimit(path_, limit, limitCode)) {
            if (position_ >= limit) {
                return RangeCopy{limitCode};
            }
            size = static_cast<std::size_t>(std::min<uint64_t>(size, limit - position_));
        }
        if (const ErrorCode code = faults_.Check(FsOp::Write, targetPath); code != ERROR_SUCCESS) {
            // The third value is true for results that come from the writing side, a refused Write
            // or a full disk; failures of the source are returned without it.
            return RangeCopy{code, 0, true};
        }
        // Asks for room only for what the read limit left. With size 100, a limit 80 bytes ahead
        // and 50 bytes of disk left, size becomes 80 and allowed 50.
        const std::size_t allowed = faults_.WriteAllowance(targetPath, size);
        // Stops a copy that has no room at all before it reaches the wrapped file. A copy of size
        // 0 goes on, since it needs no room.
        if (allowed == 0 && size > 0) {
            return RangeCopy{ERROR_DISK_FULL, 0, true};
        }
        // Both ends are the wrapped files here, so this copy does not pass through the wrappers'
        // own checks and is not counted a second time.
        RangeCopy range = target.CopyRangeFrom(*inner_, allowed);
        // The room was taken before the copy's length was known. If 50 bytes were allowed and 20
        // copied, 30 go back, so that a later write can still use them.
        faults_.ReturnAllowance(targetPath, allowed - range.copied);
        position_ += range.copied;
        // A copy reads the source just as Read does, so it sets the access time too, but only once
        // it has moved some bytes.
        if (range.code == ERROR_SUCCESS && range.copied > 0 && touchesAccessTime_) {
            const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
            if (::utimensat(AT_FDCWD, path_.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
                return RangeCopy{ErrorCodeFromErrno(errno), range.copied};
            }
        }
        // The disk is full only if the copy used its whole allowance and wanted more: 50 of 50
        // copied with size 80 gives ERROR_DISK_FULL and a count of 50. A copy that stopped
        // earlier, say after 20, is returned as the wrapped file reported it.
        if (range.code == ERROR_SUCCESS && range.copied == allowed && allowed < size) {
            return RangeCopy{ERROR_DISK_FULL, range.copied, true};
        }
        return range;
    }

  private:
    FaultFileSystem& faults_;
    std::string path_;
    std::unique_ptr<InputFile> inner_;
    // Taken once, when the file is opened, so a later RefuseNoAccessTime does not change files
    // that are already open.
    bool touchesAccessTime_;
    uint64_t position_ = 0;  // where the next read begins, for a read limit
};

// Adds the disk limit to the checks: Write takes its room from the allowance of the path, which
// all files open for writing on that path share.
class FaultOutputFile final : public OutputFile {
  public:
    FaultOutputFile(FaultFileSystem& faults, std::string path, std::unique_ptr<OutputFile> inner)
        : faults_(faults), path_(std::move(path)), inner_(std::move(inner)) {}

    [[nodiscard]] ErrorCode Write(const void* data, std::size_t size) override {
        if (const ErrorCode code = faults_.Check(FsOp::Write, path_); code != ERROR_SUCCESS) {
            return code;
        }
        // With 30 bytes left, a write of 100 passes the first 30 on and returns ERROR_DISK_FULL;
        // the next passes on 0 bytes and fails too. A write of size 0 still succeeds, as 0 is not
        // less than 0.
        const std::size_t allowed = faults_.WriteAllowance(path_, size);
        if (const ErrorCode code = inner_->Write(data, allowed); code != ERROR_SUCCESS) {
            return code;
        }
        return allowed < size ? ERROR_DISK_FULL : ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode SeekToEnd() override {
        if (const ErrorCode code = faults_.Check(FsOp::SeekToEnd, path_); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->SeekToEnd();
    }
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        if (const ErrorCode code = faults_.Check(FsOp::Tell, path_); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->Tell(position);
    }
    [[nodiscard]] ErrorCode Truncate(uint64_t length) override {
        if (const ErrorCode code = faults_.Check(FsOp::Truncate, path_); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->Truncate(length);
    }
    [[nodiscard]] ErrorCode Flush() override {
        if (const ErrorCode code = faults_.Check(FsOp::Flush, path_); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->Flush();
    }
    [[nodiscard]] ErrorCode SetTimesAndMode(const EntryStatus& like) override {
        if (const ErrorCode code = faults_.Check(FsOp::SetTimesAndMode, path_);
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->SetTimesAndMode(like);
    }
    [[nodiscard]] RangeCopy CopyRangeFrom(InputFile& input, std::size_t size) override {
        // A rule on CopyRange ends the call before the source or the disk limit is looked at, so
        // neither a Read nor a Write is counted for it.
        if (const ErrorCode code = faults_.Check(FsOp::CopyRange, path_); code != ERROR_SUCCESS) {
            return RangeCopy{code};
        }
        // A source wrapped here has to be unwrapped for the real copy and have its read limit
        // applied, which CopyInto does. Any other source goes straight to the wrapped file, and
        // then only the CopyRange check applies, without the disk limit.
        auto* source = dynamic_cast<FaultInputFile*>(&input);
        return source != nullptr ? source->CopyInto(*inner_, path_, size)
                                 : inner_->CopyRangeFrom(input, size);
    }
    [[nodiscard]] ErrorCode Commit() override {
        if (const ErrorCode code = faults_.Check(FsOp::Commit, path_); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->Commit();
    }

  private:
    FaultFileSystem& faults_;
    std::string path_;
    std::unique_ptr<OutputFile> inner_;
};

// Carries the checks over to work done relative to an open folder. Names are turned into paths
// with PathOf, so a rule or count on a path covers an entry whether it is reached through a folder
// or by its full path.
class FaultFolder final : public FolderHandle {
  public:
    FaultFolder(FaultFileSystem& faults, std::unique_ptr<FolderHandle> inner)
        : faults_(faults), inner_(std::move(inner)) {}

    [[nodiscard]] const std::string& Path() const override { return inner_->Path(); }
    [[nodiscard]] ErrorCode Names(std::vector<std::string>& names) override {
        if (const ErrorCode code = faults_.Check(FsOp::FindFirst, Path()); code != ERROR_SUCCESS) {
            // A refused listing gives an empty list, so names from an earlier call cannot be taken
            // for this folder's.
            names.clear();
            return code;
        }
        return inner_->Names(names);
    }
    [[nodiscard]] ErrorCode OwnStatus(EntryStatus& status) override {
        if (const ErrorCode code = faults_.Check(FsOp::StatusOf, Path()); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->OwnStatus(status);
    }
    [[nodiscard]] ErrorCode StatusOf(const std::string& name, EntryStatus& status) override {
        if (const ErrorCode code = faults_.Check(FsOp::StatusOf, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->StatusOf(name, status);
    }
    [[nodiscard]] ErrorCode OpenFolder(const std::string& name,
                                       std::unique_ptr<FolderHandle>& folder) override {
        folder.reset();
        if (const ErrorCode code = faults_.Check(FsOp::OpenFolder, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        std::unique_ptr<FolderHandle> inner;
        const ErrorCode code = inner_->OpenFolder(name, inner);
        // Wraps whatever the wrapped folder handed out, whatever the code. On a refusal or a
        // failed open without a handle the caller gets null, since the pointer was reset at the
        // start.
        if (inner) {
            folder = std::make_unique<FaultFolder>(faults_, std::move(inner));
        }
        return code;
    }
    [[nodiscard]] ErrorCode OpenForReading(const std::string& name,
                                           std::unique_ptr<InputFile>& file) override {
        file.reset();
        // The path is kept because it is used twice: as the key of this open, and as the key of
        // the later reads of the file.
        const std::string path = PathOf(name);
        if (const ErrorCode code = faults_.Check(FsOp::OpenForReading, path);
            code != ERROR_SUCCESS) {
            return code;
        }
        std::unique_ptr<InputFile> inner;
        const ErrorCode code = inner_->OpenForReading(name, inner);
        if (inner) {
            file = std::make_unique<FaultInputFile>(faults_, path, std::move(inner));
        }
        return code;
    }
    [[nodiscard]] ErrorCode OpenCopy(const std::string& name, bool replace,
                                     std::unique_ptr<OutputFile>& file) override {
        file.reset();
        const std::string path = PathOf(name);
        if (const ErrorCode code = faults_.Check(FsOp::OpenForWriting, path);
            code != ERROR_SUCCESS) {
            return code;
        }
        std::unique_ptr<OutputFile> inner;
        const ErrorCode code = inner_->OpenCopy(name, replace, inner);
        if (inner) {
            file = std::make_unique<FaultOutputFile>(faults_, path, std::move(inner));
        }
        return code;
    }
    [[nodiscard]] ErrorCode CreateFolder(const std::string& name, uint32_t mode) override {
        if (const ErrorCode code = faults_.Check(FsOp::CreateFolder, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->CreateFolder(name, mode);
    }
    // Keyed by the path renamed from; the destination is unwrapped for the inner folder.
    [[nodiscard]] ErrorCode Rename(const std::string& name, FolderHandle& to,
                                   const std::string& newName, bool replace) override {
        if (const ErrorCode code = faults_.Check(FsOp::RenameEntry, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        // A destination that is not a FaultFolder is passed on as it is. Only the source's path is
        // checked, so a rule on the new name does not stop the rename.
        auto* wrapped = dynamic_cast<FaultFolder*>(&to);
        return inner_->Rename(name, wrapped != nullptr ? *wrapped->inner_ : to, newName, replace);
    }
    [[nodiscard]] ErrorCode Remove(const std::string& name) override {
        if (const ErrorCode code = faults_.Check(FsOp::RemoveEntry, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->Remove(name);
    }
    [[nodiscard]] ErrorCode ReadLink(const std::string& name, std::string& text) override {
        if (const ErrorCode code = faults_.Check(FsOp::ReadLink, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->ReadLink(name, text);
    }
    [[nodiscard]] ErrorCode CreateLink(const std::string& text, const std::string& name) override {
        if (const ErrorCode code = faults_.Check(FsOp::CreateLink, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->CreateLink(text, name);
    }
    [[nodiscard]] ErrorCode SetTimesAndMode(const std::string& name,
                                            const EntryStatus& like) override {
        if (const ErrorCode code = faults_.Check(FsOp::SetTimesAndMode, PathOf(name));
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->SetTimesAndMode(name, like);
    }
    [[nodiscard]] ErrorCode SetOwnTimesAndMode(const EntryStatus& like) override {
        if (const ErrorCode code = faults_.Check(FsOp::SetTimesAndMode, Path());
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->SetOwnTimesAndMode(like);
    }
    [[nodiscard]] ErrorCode SyncFileSystem() override {
        if (const ErrorCode code = faults_.Check(FsOp::SyncFileSystem, Path());
            code != ERROR_SUCCESS) {
            return code;
        }
        return inner_->SyncFileSystem();
    }

  private:
    FaultFileSystem& faults_;
    std::unique_ptr<FolderHandle> inner_;
};

}  // namespace

// The nth call is counted from the creation of the FaultFileSystem, not from the moment the rule
// is added. After 2 reads of a path, a rule with nth 3 hits the next read, while one with nth 2
// can no longer fire.
void FaultFileSystem::FailCall(FsOp op, std::string path, int nth, ErrorCode code) {
    const std::lock_guard<std::mutex> lock(mutex_);
    rules_.push_back(Rule{op, std::move(path), nth, code});
}

// Pending swaps, the number of swaps made and the hook stay in force as well as the counts, so a
// rule added afterwards still has to allow for the calls already made.
void FaultFileSystem::ClearRules() {
    const std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
    readFailures_.clear();
    resizes_.clear();
    diskSpace_.clear();
}

// A second call for the same path replaces the earlier limit, so a path has one at most.
void FaultFileSystem::FailReadsFrom(std::string path, uint64_t offset, ErrorCode code) {
    const std::lock_guard<std::mutex> lock(mutex_);
    readFailures_[std::move(path)] = ReadFailure{offset, code};
}

// Offset and code are copied out under the lock and left untouched if the path has no limit.
bool FaultFileSystem::ReadLimit(const std::string& path, uint64_t& offset, ErrorCode& code) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = readFailures_.find(path);
    if (found == readFailures_.end()) {
        return false;
    }
    offset = found->second.offset;
    code = found->second.code;
    return true;
}

void FaultFileSystem::ResizeBeforeOpen(std::string path, uint64_t newSize) {
    const std::lock_guard<std::mutex> lock(mutex_);
    resizes_[std::move(path)] = newSize;
}

// The limit belongs to this one path, not to a disk shared by several files. Calling it again sets
// what is left to the new number instead of adding to it.
void FaultFileSystem::FillDiskAfter(std::string path, uint64_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    diskSpace_[std::move(path)] = bytes;
}

// Looking up and subtracting happen under one lock, so two threads cannot spend the same bytes.
// With 50 left, a request for 80 gets 50; the entry then stays at 0 and gives later requests
// nothing. A path without a limit gets its full size.
std::size_t FaultFileSystem::WriteAllowance(const std::string& path, std::size_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = diskSpace_.find(path);
    if (found == diskSpace_.end()) {
        return size;
    }
    const auto allowed = static_cast<std::size_t>(std::min<uint64_t>(found->second, size));
    found->second -= allowed;
    return allowed;
}

void FaultFileSystem::ReturnAllowance(const std::string& path, std::size_t unused) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A path without a limit has no entry and must not gain one here, because an entry is itself a
    // limit.
    if (const auto found = diskSpace_.find(path); found != diskSpace_.end()) {
        found->second += unused;
    }
}

// Each swap is good for one use: SwapIfDue takes it out of the list when it comes due. Asking for
// two swaps takes two calls, and they are tried in the order added.
void FaultFileSystem::SwapForLinkBefore(FsOp op, std::string path, std::string folder,
                                        std::string aside, std::string linkText) {
    const std::lock_guard<std::mutex> lock(mutex_);
    swaps_.push_back(
        Swap{op, std::move(path), std::move(folder), std::move(aside), std::move(linkText)});
}

int FaultFileSystem::SwapsMade() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return swapsMade_;
}

void FaultFileSystem::SwapIfDue(FsOp op, const std::string& path) {
    Swap due;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = std::find_if(swaps_.begin(), swaps_.end(), [&](const Swap& swap) {
            // The added slash keeps the match to whole path parts: a swap on /a/b is set off by
            // /a/b and /a/b/c, but not by /a/bc.
            return swap.op == op && (path == swap.path || path.starts_with(swap.path + "/"));
        });
        if (found == swaps_.end()) {
            return;
        }
        // Taken out of the list under the lock, so that no other thread can make the same swap
        // again. It is gone even if the rename below fails; there is no second try.
        due = std::move(*found);
        swaps_.erase(found);
    }
    // Runs without the mutex and reports no error to the caller. Only a swap whose rename and link
    // both succeeded is counted, so a test has SwapsMade to tell whether it took place.
    if (::rename(due.folder.c_str(), due.aside.c_str()) == 0 &&
        ::symlink(due.linkText.c_str(), due.folder.c_str()) == 0) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++swapsMade_;
    }
}

// Replaces the hook set before; an empty function turns it off, since Check calls only a hook that
// is set.
void FaultFileSystem::OnCall(std::function<void(FsOp, const std::string&)> hook) {
    const std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

int FaultFileSystem::Calls(FsOp op, const std::string& path) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Searches instead of indexing, so that asking about a call never made adds no entry and gives
    // 0.
    const auto found = calls_.find({op, path});
    return found == calls_.end() ? 0 : found->second;
}

// The order matters: the hook comes first and may add a rule that hits this very call, then the
// swap changes the disk, and only then is the call counted and judged. Calls asked from within the
// hook therefore does not include the current call yet.
ErrorCode FaultFileSystem::Check(FsOp op, const std::string& path) {
    std::function<void(FsOp, const std::string&)> hook;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Copied so that it can run without the mutex: std::mutex is not recursive, and a hook
        // that calls FailCall would otherwise lock it twice. The copy also stays valid if another
        // thread replaces the hook meanwhile.
        hook = hook_;
    }
    if (hook) {
        hook(op, path);
    }
    // Made even if a rule then refuses the call, because the rules are looked at afterwards.
    SwapIfDue(op, path);
    const std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the rules are compared, which makes the first call number 1 and includes the
    // failed ones.
    const int count = ++calls_[{op, path}];
    // The order of adding decides. With a rule for call 2 giving A, followed by one for every call
    // giving B, calls 1, 2 and 3 return B, A and B; added the other way round, all three return B.
    // A rule whose code is ERROR_SUCCESS lets its call through and hides the later rules.
    for (const Rule& rule : rules_) {
        if (rule.op == op && rule.path == path && (rule.nth == 0 || rule.nth == count)) {
            return rule.code;
        }
    }
    return ERROR_SUCCESS;
}

// Used by OpenInput alone, so a file opened through a folder handle leaves the pending resize
// waiting.
ErrorCode FaultFileSystem::ApplyResize(const std::string& path) {
    uint64_t newSize = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = resizes_.find(path);
        if (found == resizes_.end()) {
            return ERROR_SUCCESS;
        }
        newSize = found->second;
        // Removed before the file is touched, so the resize happens at one open only, even if
        // truncate fails.
        resizes_.erase(found);
    }
    // off_t is signed and may not hold a larger size, so this has to be ruled out before the cast.
    if (newSize > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return ERROR_INVALID_PARAMETER;
    }
    return ::truncate(path.c_str(), static_cast<off_t>(newSize)) != 0 ? ErrorCodeFromErrno(errno)
                                                                      : ERROR_SUCCESS;
}

ErrorCode FaultFileSystem::FindFirst(const std::string& folder, const std::string& pattern,
                                     FindData& first, std::unique_ptr<Listing>& listing) {
    listing.reset();
    // The key is the folder alone: listings of one folder with different patterns add to the same
    // count and meet the same rules.
    if (const ErrorCode code = Check(FsOp::FindFirst, folder); code != ERROR_SUCCESS) {
        return code;
    }
    std::unique_ptr<Listing> inner;
    const ErrorCode code = inner_.FindFirst(folder, pattern, first, inner);
    // The listing is wrapped so that its later Next calls are checked too; handing out the wrapped
    // one directly would let them pass uncounted.
    if (inner) {
        listing = std::make_unique<FaultListing>(*this, folder, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::FindFirstFolder(const std::string& folder, FindData& first,
                                           std::unique_ptr<Listing>& listing) {
    listing.reset();
    if (const ErrorCode code = Check(FsOp::FindFirst, folder); code != ERROR_SUCCESS) {
        return code;
    }
    std::unique_ptr<Listing> inner;
    const ErrorCode code = inner_.FindFirstFolder(folder, first, inner);
    if (inner) {
        listing = std::make_unique<FaultListing>(*this, folder, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::Lookup(const std::string& path, FindData& entry) {
    if (const ErrorCode code = Check(FsOp::Lookup, path); code != ERROR_SUCCESS) {
        return code;
    }
    return inner_.Lookup(path, entry);
}

ErrorCode FaultFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
    if (const ErrorCode code = Check(FsOp::GetAttributes, path); code != ERROR_SUCCESS) {
        return code;
    }
    return inner_.GetAttributes(path, attributes);
}

// Both ways of opening share this path and differ only in the callable, which opens the wrapped
// file into the pointer it is given.
template <typename InnerOpen>
ErrorCode FaultFileSystem::OpenInput(const std::string& path, std::unique_ptr<InputFile>& file,
                                     InnerOpen open) {
    file.reset();
    if (const ErrorCode code = Check(FsOp::OpenForReading, path); code != ERROR_SUCCESS) {
        return code;
    }
    // Comes after the check and before the real open: an open refused by a rule keeps the resize
    // for the next try, and an open that goes ahead finds the new size. If the resize fails, its
    // code is returned and nothing is opened.
    if (const ErrorCode code = ApplyResize(path); code != ERROR_SUCCESS) {
        return code;
    }
    std::unique_ptr<InputFile> inner;
    const ErrorCode code = open(inner);
    if (inner) {
        file = std::make_unique<FaultInputFile>(*this, path, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::OpenForReading(const std::string& path,
                                          std::unique_ptr<InputFile>& file) {
    return OpenInput(path, file, [&](std::unique_ptr<InputFile>& inner) {
        return inner_.OpenForReading(path, inner);
    });
}

ErrorCode FaultFileSystem::OpenForReadingFromDisk(const std::string& path,
                                                  std::unique_ptr<InputFile>& file) {
    return OpenInput(path, file, [&](std::unique_ptr<InputFile>& inner) {
        return inner_.OpenForReadingFromDisk(path, inner);
    });
}

ErrorCode FaultFileSystem::OpenForWriting(const std::string& path, WriteMode mode, LinkOwner links,
                                          std::unique_ptr<OutputFile>& file) {
    // Reset first, so that a refused open does not leave the caller with a file from an earlier
    // call.
    file.reset();
    if (const ErrorCode code = Check(FsOp::OpenForWriting, path); code != ERROR_SUCCESS) {
        return code;
    }
    std::unique_ptr<OutputFile> inner;
    const ErrorCode code = inner_.OpenForWriting(path, mode, links, inner);
    if (inner) {
        file = std::make_unique<FaultOutputFile>(*this, path, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::ReadWholeFile(const std::string& path, std::string& contents) {
    if (const ErrorCode code = Check(FsOp::ReadWholeFile, path); code != ERROR_SUCCESS) {
        // Emptied on refusal, so that a caller cannot go on with the text of an earlier read.
        contents.clear();
        return code;
    }
    return inner_.ReadWholeFile(path, contents);
}

ErrorCode FaultFileSystem::ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                       std::string& contents, FileTrust& trust) {
    if (const ErrorCode code = Check(FsOp::ReadOwnFile, path); code != ERROR_SUCCESS) {
        // Only the text is emptied on a refusal; the trust value keeps what the caller put there.
        contents.clear();
        return code;
    }
    return inner_.ReadOwnFile(path, maxBytes, contents, trust);
}

ErrorCode FaultFileSystem::ReplaceFile(const std::string& path, const std::string& contents) {
    if (const ErrorCode code = Check(FsOp::ReplaceFile, path); code != ERROR_SUCCESS) {
        return code;
    }
    return inner_.ReplaceFile(path, contents);
}

// Goes straight to the wrapped file system: no hook, no count, and no rule on OpenForReading
// changes the answer. OpticalDiscRoots is passed on in the same way.
bool FaultFileSystem::CanOpenForReading(const std::string& path) {
    return inner_.CanOpenForReading(path);
}

ErrorCode FaultFileSystem::MakeWritable(const std::string& path) {
    if (const ErrorCode code = Check(FsOp::MakeWritable, path); code != ERROR_SUCCESS) {
        return code;
    }
    return inner_.MakeWritable(path);
}

ErrorCode FaultFileSystem::GetCurrentDirectory(std::string& path) {
    if (const ErrorCode code = Check(FsOp::GetCurrentDirectory, ""); code != ERROR_SUCCESS) {
        return code;
    }
    return inner_.GetCurrentDirectory(path);
}

ErrorCode FaultFileSystem::FullPath(const std::string& path, std::string& full) {
    if (const ErrorCode code = Check(FsOp::FullPath, path); code != ERROR_SUCCESS) {
        full.clear();
        return code;
    }
    return inner_.FullPath(path, full);
}

ErrorCode FaultFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    if (const ErrorCode code = Check(FsOp::ResolveLinks, path); code != ERROR_SUCCESS) {
        return code;
    }
    return inner_.ResolveLinks(path, resolved);
}

std::vector<std::string> FaultFileSystem::OpticalDiscRoots() {
    return inner_.OpticalDiscRoots();
}

ErrorCode FaultFileSystem::OpenFolder(const std::string& path,
                                      std::unique_ptr<FolderHandle>& folder) {
    folder.reset();
    if (const ErrorCode code = Check(FsOp::OpenFolder, path); code != ERROR_SUCCESS) {
        return code;
    }
    std::unique_ptr<FolderHandle> inner;
    const ErrorCode code = inner_.OpenFolder(path, inner);
    if (inner) {
        // Wrapped with the same FaultFileSystem, so rules and counts go on applying to folders and
        // files opened from this one, at any depth.
        folder = std::make_unique<FaultFolder>(*this, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::StatusOf(const std::string& path, EntryStatus& status) {
    if (const ErrorCode code = Check(FsOp::StatusOf, path); code != ERROR_SUCCESS) {
        return code;
    }
    return inner_.StatusOf(path, status);
}

}  // namespace qs
