#include "support/fault_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace qs {

namespace {

class FaultListing final : public Listing {
  public:
    FaultListing(FaultFileSystem& faults, std::string folder, std::unique_ptr<Listing> inner)
        : faults_(faults), folder_(std::move(folder)), inner_(std::move(inner)) {}

    [[nodiscard]] ErrorCode Next(FindData& entry) override {
        if (const ErrorCode code = faults_.Check(FsOp::FindNext, folder_)) {
            return code;
        }
        return inner_->Next(entry);
    }
    // Looking ahead reads no entry's data, so it is neither counted nor failed.
    void Upcoming(std::size_t count, std::vector<std::string>& names) override {
        inner_->Upcoming(count, names);
    }

  private:
    FaultFileSystem& faults_;
    std::string folder_;
    std::unique_ptr<Listing> inner_;
};

class FaultInputFile final : public InputFile {
  public:
    FaultInputFile(FaultFileSystem& faults, std::string path, std::unique_ptr<InputFile> inner)
        : faults_(faults),
          path_(std::move(path)),
          inner_(std::move(inner)),
          touchesAccessTime_(faults.RefusesNoAccessTime()) {}

    [[nodiscard]] ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        bytesRead = 0;
        if (const ErrorCode code = faults_.Check(FsOp::Read, path_)) {
            return code;
        }
        const ErrorCode code = inner_->Read(buffer, size, bytesRead);
        if (code == ERROR_SUCCESS && touchesAccessTime_) {
            // What the kernel does on a read without O_NOATIME.
            const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
            if (::utimensat(AT_FDCWD, path_.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
                return ErrorCodeFromErrno(errno);
            }
        }
        return code;
    }
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        if (const ErrorCode code = faults_.Check(FsOp::Tell, path_)) {
            return code;
        }
        return inner_->Tell(position);
    }
    [[nodiscard]] ErrorCode Seek(uint64_t position) override {
        if (const ErrorCode code = faults_.Check(FsOp::Seek, path_)) {
            return code;
        }
        return inner_->Seek(position);
    }
    [[nodiscard]] bool KeepsAccessTime() const override {
        return !touchesAccessTime_ && inner_->KeepsAccessTime();
    }

  private:
    FaultFileSystem& faults_;
    std::string path_;
    std::unique_ptr<InputFile> inner_;
    bool touchesAccessTime_;
};

class FaultOutputFile final : public OutputFile {
  public:
    FaultOutputFile(FaultFileSystem& faults, std::string path, std::unique_ptr<OutputFile> inner)
        : faults_(faults), path_(std::move(path)), inner_(std::move(inner)) {}

    [[nodiscard]] ErrorCode Write(const void* data, std::size_t size) override {
        if (const ErrorCode code = faults_.Check(FsOp::Write, path_)) {
            return code;
        }
        const std::size_t allowed = faults_.WriteAllowance(path_, size);
        if (const ErrorCode code = inner_->Write(data, allowed); code != ERROR_SUCCESS) {
            return code;
        }
        return allowed < size ? ERROR_DISK_FULL : ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode SeekToEnd() override {
        if (const ErrorCode code = faults_.Check(FsOp::SeekToEnd, path_)) {
            return code;
        }
        return inner_->SeekToEnd();
    }
    [[nodiscard]] ErrorCode Tell(uint64_t& position) override {
        if (const ErrorCode code = faults_.Check(FsOp::Tell, path_)) {
            return code;
        }
        return inner_->Tell(position);
    }
    [[nodiscard]] ErrorCode Truncate(uint64_t length) override {
        if (const ErrorCode code = faults_.Check(FsOp::Truncate, path_)) {
            return code;
        }
        return inner_->Truncate(length);
    }
    [[nodiscard]] ErrorCode Flush() override {
        if (const ErrorCode code = faults_.Check(FsOp::Flush, path_)) {
            return code;
        }
        return inner_->Flush();
    }
    [[nodiscard]] ErrorCode SetTimesAndMode(const EntryStatus& like) override {
        if (const ErrorCode code = faults_.Check(FsOp::SetTimesAndMode, path_)) {
            return code;
        }
        return inner_->SetTimesAndMode(like);
    }
    [[nodiscard]] ErrorCode Commit() override {
        if (const ErrorCode code = faults_.Check(FsOp::Commit, path_)) {
            return code;
        }
        return inner_->Commit();
    }

  private:
    FaultFileSystem& faults_;
    std::string path_;
    std::unique_ptr<OutputFile> inner_;
};

}  // namespace

void FaultFileSystem::FailCall(FsOp op, std::string path, int nth, ErrorCode code) {
    const std::lock_guard<std::mutex> lock(mutex_);
    rules_.push_back(Rule{op, std::move(path), nth, code});
}

void FaultFileSystem::ClearRules() {
    const std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
    resizes_.clear();
    diskSpace_.clear();
}

void FaultFileSystem::ResizeBeforeOpen(std::string path, uint64_t newSize) {
    const std::lock_guard<std::mutex> lock(mutex_);
    resizes_[std::move(path)] = newSize;
}

void FaultFileSystem::FillDiskAfter(std::string path, uint64_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    diskSpace_[std::move(path)] = bytes;
}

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

void FaultFileSystem::OnCall(std::function<void(FsOp, const std::string&)> hook) {
    const std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

int FaultFileSystem::Calls(FsOp op, const std::string& path) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = calls_.find({op, path});
    return found == calls_.end() ? 0 : found->second;
}

ErrorCode FaultFileSystem::Check(FsOp op, const std::string& path) {
    std::function<void(FsOp, const std::string&)> hook;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        hook = hook_;
    }
    if (hook) {
        hook(op, path);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    const int count = ++calls_[{op, path}];
    for (const Rule& rule : rules_) {
        if (rule.op == op && rule.path == path && (rule.nth == 0 || rule.nth == count)) {
            return rule.code;
        }
    }
    return ERROR_SUCCESS;
}

ErrorCode FaultFileSystem::ApplyResize(const std::string& path) {
    uint64_t newSize = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = resizes_.find(path);
        if (found == resizes_.end()) {
            return ERROR_SUCCESS;
        }
        newSize = found->second;
        resizes_.erase(found);
    }
    if (newSize > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return ERROR_INVALID_PARAMETER;
    }
    return ::truncate(path.c_str(), static_cast<off_t>(newSize)) != 0 ? ErrorCodeFromErrno(errno)
                                                                      : ERROR_SUCCESS;
}

ErrorCode FaultFileSystem::FindFirst(const std::string& folder, const std::string& pattern,
                                     FindData& first, std::unique_ptr<Listing>& listing) {
    listing.reset();
    if (const ErrorCode code = Check(FsOp::FindFirst, folder)) {
        return code;
    }
    std::unique_ptr<Listing> inner;
    const ErrorCode code = inner_.FindFirst(folder, pattern, first, inner);
    if (inner) {
        listing = std::make_unique<FaultListing>(*this, folder, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::FindFirstFolder(const std::string& folder, FindData& first,
                                           std::unique_ptr<Listing>& listing) {
    listing.reset();
    if (const ErrorCode code = Check(FsOp::FindFirst, folder)) {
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
    if (const ErrorCode code = Check(FsOp::Lookup, path)) {
        return code;
    }
    return inner_.Lookup(path, entry);
}

ErrorCode FaultFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
    if (const ErrorCode code = Check(FsOp::GetAttributes, path)) {
        return code;
    }
    return inner_.GetAttributes(path, attributes);
}

ErrorCode FaultFileSystem::OpenForReading(const std::string& path,
                                          std::unique_ptr<InputFile>& file) {
    file.reset();
    if (const ErrorCode code = Check(FsOp::OpenForReading, path)) {
        return code;
    }
    if (const ErrorCode code = ApplyResize(path)) {
        return code;
    }
    std::unique_ptr<InputFile> inner;
    const ErrorCode code = inner_.OpenForReading(path, inner);
    if (inner) {
        file = std::make_unique<FaultInputFile>(*this, path, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::OpenForWriting(const std::string& path, WriteMode mode,
                                          std::unique_ptr<OutputFile>& file) {
    file.reset();
    if (const ErrorCode code = Check(FsOp::OpenForWriting, path)) {
        return code;
    }
    std::unique_ptr<OutputFile> inner;
    const ErrorCode code = inner_.OpenForWriting(path, mode, inner);
    if (inner) {
        file = std::make_unique<FaultOutputFile>(*this, path, std::move(inner));
    }
    return code;
}

ErrorCode FaultFileSystem::ReadWholeFile(const std::string& path, std::string& contents) {
    if (const ErrorCode code = Check(FsOp::ReadWholeFile, path)) {
        contents.clear();
        return code;
    }
    return inner_.ReadWholeFile(path, contents);
}

ErrorCode FaultFileSystem::ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                       std::string& contents, FileTrust& trust) {
    if (const ErrorCode code = Check(FsOp::ReadOwnFile, path)) {
        contents.clear();
        return code;
    }
    return inner_.ReadOwnFile(path, maxBytes, contents, trust);
}

ErrorCode FaultFileSystem::ReplaceFile(const std::string& path, const std::string& contents) {
    if (const ErrorCode code = Check(FsOp::ReplaceFile, path)) {
        return code;
    }
    return inner_.ReplaceFile(path, contents);
}

bool FaultFileSystem::CanOpenForReading(const std::string& path) {
    return inner_.CanOpenForReading(path);
}

ErrorCode FaultFileSystem::MakeWritable(const std::string& path) {
    if (const ErrorCode code = Check(FsOp::MakeWritable, path)) {
        return code;
    }
    return inner_.MakeWritable(path);
}

ErrorCode FaultFileSystem::GetCurrentDirectory(std::string& path) {
    if (const ErrorCode code = Check(FsOp::GetCurrentDirectory, "")) {
        return code;
    }
    return inner_.GetCurrentDirectory(path);
}

ErrorCode FaultFileSystem::FullPath(const std::string& path, std::string& full) {
    if (const ErrorCode code = Check(FsOp::FullPath, path)) {
        full.clear();
        return code;
    }
    return inner_.FullPath(path, full);
}

ErrorCode FaultFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    if (const ErrorCode code = Check(FsOp::ResolveLinks, path)) {
        return code;
    }
    return inner_.ResolveLinks(path, resolved);
}

std::vector<std::string> FaultFileSystem::OpticalDiscRoots() {
    return inner_.OpticalDiscRoots();
}

ErrorCode FaultFileSystem::StatusOf(const std::string& path, EntryStatus& status) {
    if (const ErrorCode code = Check(FsOp::StatusOf, path)) {
        return code;
    }
    return inner_.StatusOf(path, status);
}

ErrorCode FaultFileSystem::CreateFolder(const std::string& path, uint32_t mode) {
    if (const ErrorCode code = Check(FsOp::CreateFolder, path)) {
        return code;
    }
    return inner_.CreateFolder(path, mode);
}

ErrorCode FaultFileSystem::RenameEntry(const std::string& from, const std::string& to,
                                       bool replace) {
    if (const ErrorCode code = Check(FsOp::RenameEntry, from)) {
        return code;
    }
    return inner_.RenameEntry(from, to, replace);
}

ErrorCode FaultFileSystem::RemoveEntry(const std::string& path) {
    if (const ErrorCode code = Check(FsOp::RemoveEntry, path)) {
        return code;
    }
    return inner_.RemoveEntry(path);
}

ErrorCode FaultFileSystem::ReadLink(const std::string& path, std::string& text) {
    if (const ErrorCode code = Check(FsOp::ReadLink, path)) {
        return code;
    }
    return inner_.ReadLink(path, text);
}

ErrorCode FaultFileSystem::CreateLink(const std::string& text, const std::string& path) {
    if (const ErrorCode code = Check(FsOp::CreateLink, path)) {
        return code;
    }
    return inner_.CreateLink(text, path);
}

ErrorCode FaultFileSystem::SetTimesAndMode(const std::string& path, const EntryStatus& like) {
    if (const ErrorCode code = Check(FsOp::SetTimesAndMode, path)) {
        return code;
    }
    return inner_.SetTimesAndMode(path, like);
}

ErrorCode FaultFileSystem::SyncFileSystem(const std::string& path) {
    if (const ErrorCode code = Check(FsOp::SyncFileSystem, path)) {
        return code;
    }
    return inner_.SyncFileSystem(path);
}

}  // namespace qs
