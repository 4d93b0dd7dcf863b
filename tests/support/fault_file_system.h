// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A FileSystem for tests that wraps another one and makes chosen calls fail: the nth call
// (or every call) of an operation on one exact path returns a chosen code without reaching
// the wrapped file system. It also counts calls, can resize a file just before it is opened
// (a file that changed between listing and reading), fail a file's reads past an offset (a
// damaged block), fill the disk after a number of bytes written, refuse to keep access
// times on reads, and call a hook before every operation.
// Listings and open files it hands out are wrapped the same way, keyed by the folder
// listed or the path opened.
//
// All members may be called from any thread (one mutex guards the rules and counts); the
// hook runs outside that mutex, so it may itself add rules. Work ahead of need is refused
// unless a test allows it, so that the counts and the nth calls are the comparison's own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace qs {

enum class FsOp {
    FindFirst,
    FindNext,
    Lookup,
    GetAttributes,
    OpenForReading,
    Read,
    Tell,
    Seek,
    OpenForWriting,
    Write,
    SeekToEnd,
    Flush,
    Truncate,
    Commit,
    ReadWholeFile,
    ReadOwnFile,
    ReplaceFile,
    MakeWritable,
    GetCurrentDirectory,
    FullPath,
    ResolveLinks,
    OpenFolder,
    StatusOf,
    CreateFolder,
    RenameEntry,  // keyed by the path renamed from
    RemoveEntry,
    ReadLink,
    CreateLink,       // keyed by the link's path
    SetTimesAndMode,  // also the call of a file open for writing, keyed by its path
    SyncFileSystem,
    // A copy inside the file system into a file open for writing, keyed by its path: a code
    // of ERROR_NOT_SUPPORTED is a refusal, any other a failure of reading the source. Past
    // this check the copy also counts and fails as a Read of its source and a Write of the
    // file, within the source's read limit and the file's disk.
    CopyRange,
};

class FaultFileSystem final : public FileSystem {
  public:
    explicit FaultFileSystem(FileSystem& inner) : inner_(inner) {}

    // The nth call (1-based; 0 means every call) of `op` on exactly `path` fails with `code`.
    // GetCurrentDirectory's path is "". Several rules may be active; the first added that
    // applies decides.
    void FailCall(FsOp op, std::string path, int nth, ErrorCode code);
    // Removes every failure rule, read limit, pending resize and disk limit (counts are kept).
    void ClearRules();
    // Reads of `path` give its bytes before `offset` and fail
    // with `code` from there on, as a file whose later blocks the device cannot read: a read
    // that reaches across the offset comes back short with the bytes before it, and the next
    // one fails. After a Seek before the offset those bytes can be read again.
    void FailReadsFrom(std::string path, uint64_t offset, ErrorCode code);
    // The offset and code of the read limit of `path`, if it has one.
    [[nodiscard]] bool ReadLimit(const std::string& path, uint64_t& offset, ErrorCode& code) const;
    // The next OpenForReading of `path` first truncates or extends (with zeros) the real
    // file to `newSize`.
    void ResizeBeforeOpen(std::string path, uint64_t newSize);
    // Writes to `path` put at most `bytes` more bytes on the device: the write that would
    // pass the limit puts what fits and fails with ERROR_DISK_FULL, as on a full disk, and
    // so does every later one.
    void FillDiskAfter(std::string path, uint64_t bytes);
    // Files opened for reading from now on behave as opened by a user who may not keep
    // their access times: they say so, and each read sets the file's access time to now.
    void RefuseNoAccessTime(bool refused) { refuseNoAccessTime_.store(refused); }
    [[nodiscard]] bool RefusesNoAccessTime() const { return refuseNoAccessTime_.load(); }
    // How much of `size` bytes a write to `path` may put before the disk is full; the
    // allowance is used up by the call.
    [[nodiscard]] std::size_t WriteAllowance(const std::string& path, std::size_t size);
    // Gives back `unused` bytes of an allowance that nothing was written with.
    void ReturnAllowance(const std::string& path, std::size_t unused);
    // Before the first call of `op` on `path` or on anything below it, the real folder
    // `folder` is renamed to `aside` and a symbolic link holding `linkText` put in its
    // place: a folder that becomes a link while a batch runs.
    void SwapForLinkBefore(FsOp op, std::string path, std::string folder, std::string aside,
                           std::string linkText);
    // How many of those swaps were made.
    [[nodiscard]] int SwapsMade() const;
    // Called before each operation with the operation and its path.
    void OnCall(std::function<void(FsOp, const std::string&)> hook);
    // How many times `op` was called on `path`, failed calls included.
    [[nodiscard]] int Calls(FsOp op, const std::string& path) const;
    // Lets the comparison look up and open targets ahead on another thread (off at first).
    void AllowSpeculation(bool allowed) { speculation_.store(allowed); }
    [[nodiscard]] bool AllowsSpeculation() const override { return speculation_.load(); }

    // The fault check every wrapped call makes: runs the hook, counts the call and returns
    // the code of the rule that applies, or 0.
    [[nodiscard]] ErrorCode Check(FsOp op, const std::string& path);

    [[nodiscard]] ErrorCode FindFirst(const std::string& folder, const std::string& pattern,
                                      FindData& first, std::unique_ptr<Listing>& listing) override;
    // Counted and failed as a FindFirst of `folder`; its listing as any other.
    [[nodiscard]] ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                                            std::unique_ptr<Listing>& listing) override;
    [[nodiscard]] ErrorCode Lookup(const std::string& path, FindData& entry) override;
    [[nodiscard]] ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override;
    [[nodiscard]] ErrorCode OpenForReading(const std::string& path,
                                           std::unique_ptr<InputFile>& file) override;
    // Counted and failed as an OpenForReading of `path`; its file as any other.
    [[nodiscard]] ErrorCode OpenForReadingFromDisk(const std::string& path,
                                                   std::unique_ptr<InputFile>& file) override;
    using FileSystem::OpenForWriting;
    [[nodiscard]] ErrorCode OpenForWriting(const std::string& path, WriteMode mode, LinkOwner links,
                                           std::unique_ptr<OutputFile>& file) override;
    [[nodiscard]] ErrorCode ReadWholeFile(const std::string& path, std::string& contents) override;
    [[nodiscard]] ErrorCode ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                        std::string& contents, FileTrust& trust) override;
    [[nodiscard]] ErrorCode ReplaceFile(const std::string& path,
                                        const std::string& contents) override;
    [[nodiscard]] bool CanOpenForReading(const std::string& path) override;
    [[nodiscard]] ErrorCode MakeWritable(const std::string& path) override;
    [[nodiscard]] ErrorCode GetCurrentDirectory(std::string& path) override;
    [[nodiscard]] ErrorCode FullPath(const std::string& path, std::string& full) override;
    [[nodiscard]] ErrorCode ResolveLinks(const std::string& path, std::string& resolved) override;
    [[nodiscard]] std::vector<std::string> OpticalDiscRoots() override;
    // Counted and failed as OpenFolder of `path`. The folder handed out is wrapped: each of
    // its calls is counted and failed as the operation of the same name on the path of the
    // entry it names (its listing as FindFirst of the folder, its own status, times and
    // sync on the folder's path, opening a copy as OpenForWriting), and the files it opens
    // as any other.
    [[nodiscard]] ErrorCode OpenFolder(const std::string& path,
                                       std::unique_ptr<FolderHandle>& folder) override;
    [[nodiscard]] ErrorCode StatusOf(const std::string& path, EntryStatus& status) override;

  private:
    struct Rule {
        FsOp op;
        std::string path;
        int nth;
        ErrorCode code;
    };
    struct Swap {
        FsOp op;
        std::string path;
        std::string folder;
        std::string aside;
        std::string linkText;
    };
    // Makes the first pending swap that `op` on `path` sets off.
    void SwapIfDue(FsOp op, const std::string& path);
    struct ReadFailure {
        uint64_t offset;
        ErrorCode code;
    };
    // Applies a pending resize of `path`, if any.
    [[nodiscard]] ErrorCode ApplyResize(const std::string& path);
    // The open of either kind, with its checks and the wrapping of its file.
    template <typename InnerOpen>
    ErrorCode OpenInput(const std::string& path, std::unique_ptr<InputFile>& file, InnerOpen open);

    FileSystem& inner_;
    mutable std::mutex mutex_;
    std::vector<Rule> rules_;
    std::vector<Swap> swaps_;
    int swapsMade_ = 0;
    std::map<std::pair<FsOp, std::string>, int> calls_;
    std::map<std::string, uint64_t> resizes_;
    std::map<std::string, ReadFailure> readFailures_;
    std::map<std::string, uint64_t> diskSpace_;
    std::function<void(FsOp, const std::string&)> hook_;
    std::atomic<bool> speculation_{false};
    std::atomic<bool> refuseNoAccessTime_{false};
};

}  // namespace qs
