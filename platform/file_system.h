// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The file-system interface everything above the platform layer uses. Paths are byte
// strings with "/" as separator; no path passes through a shell. Every call returns an
// ErrorCode (0 on success, otherwise a code of error_codes.h) and never throws.
//
// RealFileSystem (real_file_system.h) is the implementation on the running system;
// the tests wrap one in a fault-injecting file system (tests/support) to produce failures.
// An object may be used from one thread at a time per open handle; the file system object
// itself may be shared between threads. Every result says whether the call did what it was
// asked: a caller that drops one says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "platform/find_data.h"
#include "platform/sha256.h"

namespace qs {

// An open folder listing: the entries of one folder whose names match a pattern, in the
// order the file system lists them. Closing is destruction.
class Listing {
  public:
    virtual ~Listing() = default;
    // The next matching entry: 0, ERROR_NO_MORE_FILES at the end, or another code.
    [[nodiscard]] virtual ErrorCode Next(FindData& entry) = 0;
};

// A time to the nanosecond as the system keeps it: seconds since 1970 UTC (negative
// before) and the nanoseconds into that second. Every time a file system stores fits,
// also past 2262, where 64 bits of nanoseconds end.
struct EntryTime {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;

    bool operator==(const EntryTime&) const = default;
};

// What a file held when it was looked at: a write in between changes one of these.
struct FileStamp {
    uint64_t size = 0;
    EntryTime modified;  // last modification
    EntryTime changed;   // last status change

    bool operator==(const FileStamp&) const = default;
};

// What an entry is, from its own data (a symbolic link is a link, not what it leads to).
enum class EntryKind { File, Folder, Link, Other };

// The data that acting on an entry needs: lstat's view of it, times to the nanosecond.
struct EntryStatus {
    EntryKind kind = EntryKind::Other;
    uint32_t mode = 0;  // permission bits, mode & 07777
    uint64_t size = 0;
    uint64_t device = 0;  // the file system it lies on
    EntryTime access;
    EntryTime modified;
};

// A file opened for reading contents, sequentially.
class InputFile {
  public:
    virtual ~InputFile() = default;
    // Reads up to size bytes; bytesRead 0 means end of file. Never waits without end: a
    // file that would block is a read error like any other.
    [[nodiscard]] virtual ErrorCode Read(void* buffer, std::size_t size,
                                         std::size_t& bytesRead) = 0;
    // The current position.
    [[nodiscard]] virtual ErrorCode Tell(uint64_t& position) = 0;
    // Moves to an absolute position.
    [[nodiscard]] virtual ErrorCode Seek(uint64_t position) = 0;
    // Whether reading leaves the file's last-access time as it was. Only then may a read
    // come before a look at the file's data that compares that time.
    [[nodiscard]] virtual bool KeepsAccessTime() const { return false; }
    // Whether the reads so far came from the device, not from pages the cache held
    // before (see FileSystem::OpenForReadingFromDisk).
    [[nodiscard]] virtual bool ReadsFromDisk() const { return false; }
    // The SHA-256 of the contents, where the file is known by it alone (an entry of a
    // baseline): its bytes cannot be read, and a comparison goes by the digest. Null for
    // a file that is read.
    [[nodiscard]] virtual const Sha256Digest* RecordedDigest() const { return nullptr; }
    // The open file's size and change times now; a file that cannot change while it is
    // open gives the same stamp every time.
    [[nodiscard]] virtual ErrorCode Stamp(FileStamp& stamp) {
        stamp = FileStamp{};
        return ERROR_SUCCESS;
    }
    // Where the file's data lies from `position` on, so that a copy can keep its holes:
    // `dataStart` is the first byte of data at or after `position` (kNoData when only a
    // hole follows), `dataEnd` the end of that data, where the next hole begins. The read
    // position is left where it was. A file that cannot tell has no holes: its data runs
    // from `position` to kNoData.
    static constexpr uint64_t kNoData = UINT64_MAX;
    [[nodiscard]] virtual ErrorCode DataAt(uint64_t position, uint64_t& dataStart,
                                           uint64_t& dataEnd) {
        dataStart = position;
        dataEnd = kNoData;
        return ERROR_SUCCESS;
    }
};

// What copying a range of a file inside the file system did (OutputFile::CopyRangeFrom).
struct RangeCopy {
    ErrorCode code = ERROR_SUCCESS;  // ERROR_NOT_SUPPORTED: refused, nothing copied
    std::size_t copied = 0;
    bool targetFailed = false;  // the code is the written file's (a full disk), not the read's
};

// A regular file opened for writing. Opened exclusively: while one writer of this program
// holds it, another open for writing fails with ERROR_SHARING_VIOLATION.
class OutputFile {
  public:
    virtual ~OutputFile() = default;
    // Writes all of `data`; on a failure part of it may have been written.
    [[nodiscard]] virtual ErrorCode Write(const void* data, std::size_t size) = 0;
    [[nodiscard]] virtual ErrorCode SeekToEnd() = 0;
    // The current position.
    [[nodiscard]] virtual ErrorCode Tell(uint64_t& position) = 0;
    // Cuts the file to `length` bytes (the position is not moved).
    [[nodiscard]] virtual ErrorCode Truncate(uint64_t length) = 0;
    // Pushes the written data to the storage device.
    [[nodiscard]] virtual ErrorCode Flush() = 0;
    // Copies up to `size` bytes from the position of `input` to the position of this file
    // without passing them through the program, so that the file system may share the
    // blocks or its server copy them. Both positions move on by what was copied; nothing
    // copied with success is the end of `input` (or a file system that cannot tell).
    // ERROR_NOT_SUPPORTED where this pair of files cannot be copied so: the caller reads
    // and writes instead.
    [[nodiscard]] virtual RangeCopy CopyRangeFrom(InputFile& input, std::size_t size) {
        static_cast<void>(input);
        static_cast<void>(size);
        return RangeCopy{ERROR_NOT_SUPPORTED};
    }
    // Gives the file the permission bits and the access and modification times of `like`
    // (a file opened by FolderHandle::OpenCopy, before Commit).
    [[nodiscard]] virtual ErrorCode SetTimesAndMode(const EntryStatus& like) {
        static_cast<void>(like);
        return ERROR_NOT_SUPPORTED;
    }
    // Makes what was written the file's contents, synced to the device: for a file opened
    // with ReplaceOnCommit the written file is renamed into place, for the others it is a
    // Flush. Once per file, as its last call.
    [[nodiscard]] virtual ErrorCode Commit() = 0;
};

// An open folder that copy, move and delete act in: every call names an entry of this
// folder by a plain name (no "/") and acts relative to the open folder itself, never by a
// path from the root, so that a folder on the way swapped for a symbolic link after it was
// opened changes nothing. No call follows a link: a link is listed, looked at, read, made,
// renamed and removed as a link, and opening one as a folder or as a file fails. Closing
// is destruction.
class FolderHandle {
  public:
    virtual ~FolderHandle() = default;

    // The path the folder was reached by, for messages and for the paths of its entries;
    // no call goes by it.
    [[nodiscard]] virtual const std::string& Path() const = 0;
    // The path of the entry `name` of this folder.
    [[nodiscard]] std::string PathOf(const std::string& name) const {
        const std::string& path = Path();
        return path.ends_with('/') ? path + name : path + "/" + name;
    }

    // The names of the folder's entries in listing order ("." and ".." left out).
    [[nodiscard]] virtual ErrorCode Names(std::vector<std::string>& names) = 0;
    // The folder's own data.
    [[nodiscard]] virtual ErrorCode OwnStatus(EntryStatus& status) = 0;
    // The data of the entry `name`, as it is (a link is a link).
    [[nodiscard]] virtual ErrorCode StatusOf(const std::string& name, EntryStatus& status) = 0;
    // Opens the subfolder `name`; a link or anything but a folder there is refused with
    // ERROR_ACCESS_DENIED.
    [[nodiscard]] virtual ErrorCode OpenFolder(const std::string& name,
                                               std::unique_ptr<FolderHandle>& folder) = 0;
    // Opens the regular file `name` for reading as FileSystem::OpenForReading does; a link
    // or anything but a regular file there is refused with ERROR_ACCESS_DENIED.
    [[nodiscard]] virtual ErrorCode OpenForReading(const std::string& name,
                                                   std::unique_ptr<InputFile>& file) = 0;
    // A file for copying into place: written to a new, unnamed file in this folder (a
    // temporary name where the file system has no unnamed files, which first removes what
    // killed writers of `name` left, platform/aside_file.h), which Commit links in at
    // `name`. Without `replace` Commit fails with ERROR_FILE_EXISTS when something stands
    // there by then; with it, Commit syncs the file to the device and renames it over
    // whatever stands there (a link is replaced, never followed), so that a crash leaves
    // the old file or the new one. Nothing is ever written in place; a file not committed
    // leaves no trace. A hole is kept by a Truncate past the end and a SeekToEnd.
    [[nodiscard]] virtual ErrorCode OpenCopy(const std::string& name, bool replace,
                                             std::unique_ptr<OutputFile>& file) = 0;
    // Creates the folder `name` with the permission bits `mode` (less the creation mask);
    // ERROR_FILE_EXISTS when anything stands there.
    [[nodiscard]] virtual ErrorCode CreateFolder(const std::string& name, uint32_t mode) = 0;
    // Renames `name` to `newName` in `to` (a folder of the same file system object, or
    // this one). With `replace` a file or link standing there is replaced (an empty folder
    // by a folder); without it, ERROR_FILE_EXISTS when anything stands there.
    // ERROR_NOT_SAME_DEVICE when the two lie on different file systems.
    [[nodiscard]] virtual ErrorCode Rename(const std::string& name, FolderHandle& to,
                                           const std::string& newName, bool replace) = 0;
    // Removes the file or link `name` (never what it leads to), or an empty folder.
    [[nodiscard]] virtual ErrorCode Remove(const std::string& name) = 0;
    // The text of the link `name`, byte for byte.
    [[nodiscard]] virtual ErrorCode ReadLink(const std::string& name, std::string& text) = 0;
    // Makes `name` a link holding `text`; ERROR_FILE_EXISTS when anything stands there.
    [[nodiscard]] virtual ErrorCode CreateLink(const std::string& text,
                                               const std::string& name) = 0;
    // Gives `name` the access and modification times of `like` and, unless it is a link,
    // its permission bits.
    [[nodiscard]] virtual ErrorCode SetTimesAndMode(const std::string& name,
                                                    const EntryStatus& like) = 0;
    // The same for the folder itself.
    [[nodiscard]] virtual ErrorCode SetOwnTimesAndMode(const EntryStatus& like) = 0;
    // Makes everything written on the file system that holds the folder durable.
    [[nodiscard]] virtual ErrorCode SyncFileSystem() = 0;
};

// A folder opened for looking its entries up and opening them by name: each call is made
// relative to the open folder rather than by resolving the folder's whole path again. Closing is
// destruction. One thread at a time.
class LookupFolder {
  public:
    virtual ~LookupFolder() = default;
    // As FileSystem::Lookup of the folder's path joined with `name` (which may hold a "/":
    // "sub/." gives the folder sub's own data, named ".").
    [[nodiscard]] virtual ErrorCode Lookup(const std::string& name, FindData& entry) = 0;
    // Opens the entry `name` as FileSystem::OpenForReading of the joined path does (with
    // `fromDisk`, as OpenForReadingFromDisk does).
    [[nodiscard]] virtual ErrorCode OpenForReading(const std::string& name, bool fromDisk,
                                                   std::unique_ptr<InputFile>& file) = 0;
};

enum class WriteMode {
    OpenAlways,    // create when missing, keep the contents, position 0
    CreateAlways,  // create when missing, truncate
    // Written aside, to a new file in the same folder, which Commit renames over the file
    // (keeping the old file's permissions). Until then the file keeps its old contents;
    // a file not committed is removed when closed, so a failed write leaves no trace. In a
    // folder that takes no new file, an existing file is truncated and written in place.
    // The temporary files that writers of the same file left when they were killed are
    // removed first (platform/aside_file.h), here and in every mode below that uses a
    // temporary name.
    ReplaceOnCommit,
    // ReplaceOnCommit without the writing in place: in a folder that takes no new file the
    // open fails, so the file keeps its old contents whatever happens (a file the user
    // named in a save dialog).
    ReplaceWholeOnCommit,
};

// Whose symbolic link a file opened for writing may be reached through.
enum class LinkOwner {
    // A file the user named: a link at its path is followed wherever it leads.
    Anyone,
    // A file at a fixed name in a folder others may share (the error and dump files, a
    // log at a relative path): a link at its path is followed only when it belongs to the
    // user the program runs as, as another user's link could lead the writes into any
    // file of the user's own.
    OwnOnly,
};

// Whether a file holds what the user the program runs as put there: a file that another
// user owns, or that others may write, may hold someone else's choices.
enum class FileTrust {
    OwnFile,         // that user's, through a link of that user's if any; nobody else may write it
    OtherOwner,      // the file, or the link that names it, belongs to another user
    OthersMayWrite,  // everyone, or a group with others in it, may write it
};

// What a contents comparison of two files found when a file system compared them ahead
// of need (an archive read once, front to back, against the files of the other side).
struct KnownContents {
    enum class Kind {
        Equal,
        Differs,          // both hold a byte at `offset`, and the two bytes differ
        TargetEndsEarly,  // the target ends at `offset`, the source goes on
        TargetRunsOn,     // the source ends at `offset`, the target goes on
        ReadError,        // `code` met reading the file at `errorPath`
    };
    Kind kind = Kind::Equal;
    uint64_t offset = 0;
    ErrorCode code = ERROR_SUCCESS;
    std::string errorPath;
    // Where asked for, the SHA-256 of both files, each read to its end.
    bool digestsKnown = false;
    Sha256Digest sourceDigest{};
    Sha256Digest targetDigest{};
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Whether work may be done ahead of need on another thread (a lookup or an open whose
    // result may go unused). A file system whose calls are counted or failed by number, as
    // in tests, says no, so that every call it sees is one the comparison asked for.
    [[nodiscard]] virtual bool AllowsSpeculation() const { return false; }

    // Starts a listing of the entries of `folder` whose names match the wildcard `pattern`
    // (matching as in wildcard.h; the folder part is never a pattern) and fills `first`
    // with the first match. ERROR_FILE_NOT_FOUND when nothing matches; ERROR_PATH_NOT_FOUND
    // or another code when the folder cannot be listed. Entries are not followed through
    // symbolic links; "." and ".." are not listed.
    [[nodiscard]] virtual ErrorCode FindFirst(const std::string& folder, const std::string& pattern,
                                              FindData& first,
                                              std::unique_ptr<Listing>& listing) = 0;

    // The same listing with the pattern "*", passing over every entry that is not a folder,
    // so that the walk's pass over the subfolders need not read the data of every file:
    // where the folder's listing tells an entry's kind, only folders are looked at.
    [[nodiscard]] virtual ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                                                    std::unique_ptr<Listing>& listing) = 0;

    // The data of exactly the entry `path` names (no pattern matching, no link followed;
    // "dir/." gives the folder's own data, named "."). ERROR_FILE_NOT_FOUND or
    // ERROR_PATH_NOT_FOUND when it is not there.
    [[nodiscard]] virtual ErrorCode Lookup(const std::string& path, FindData& entry) = 0;

    // Opens `folder` for lookups by name (links on the way to it followed, as a lookup of
    // an entry's full path follows them). Here, and wherever the folder cannot be opened,
    // every lookup goes by the joined path through Lookup, so that its results are those
    // of Lookup; a file system that can look up relative to an open folder does so.
    [[nodiscard]] virtual ErrorCode OpenLookupFolder(const std::string& folder,
                                                     std::unique_ptr<LookupFolder>& opened);

    // The attribute word of `path`, following symbolic links (as a path check does).
    [[nodiscard]] virtual ErrorCode GetAttributes(const std::string& path,
                                                  uint32_t& attributes) = 0;

    // Opens a regular file for sequential reading: read-only, close-on-exec, without
    // updating its last-access time where the owner allows it (the file's KeepsAccessTime
    // tells), with the sequential hint.
    // A FIFO, socket or device is refused with ERROR_ACCESS_DENIED, never opened.
    [[nodiscard]] virtual ErrorCode OpenForReading(const std::string& path,
                                                   std::unique_ptr<InputFile>& file) = 0;

    // OpenForReading with reads that come from the device, not from the page cache: past
    // the cache (O_DIRECT with aligned buffers, positions and sizes), or through it once
    // the file was written back and none of its pages stayed cached. Where neither can be
    // had, at the open or at a read, the file is read through the cache and its
    // ReadsFromDisk says so. A file system without such reads opens as OpenForReading.
    [[nodiscard]] virtual ErrorCode OpenForReadingFromDisk(const std::string& path,
                                                           std::unique_ptr<InputFile>& file) {
        return OpenForReading(path, file);
    }

    // The names of the entries of `folder` that match `pattern` (as FindFirst), in listing
    // order, without reading their data: `names` may be empty. ERROR_PATH_NOT_FOUND or
    // another code when the folder cannot be listed. Here through FindFirst; a file system
    // that can list names alone does so.
    [[nodiscard]] virtual ErrorCode FindNames(const std::string& folder, const std::string& pattern,
                                              std::vector<std::string>& names) {
        names.clear();
        FindData entry;
        std::unique_ptr<Listing> listing;
        ErrorCode code = FindFirst(folder, pattern, entry, listing);
        while (code == ERROR_SUCCESS) {
            names.push_back(entry.name);
            code = listing->Next(entry);
        }
        return (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) ? ERROR_SUCCESS : code;
    }

    // What comparing the contents of `sourcePath` with those of `targetPath` finds, when
    // this file system compared them itself (waiting until it has); false when it did not
    // or cannot, and the caller reads the two files. Asked once per pair: a Retry after a
    // ReadError reads the files.
    [[nodiscard]] virtual bool ContentsKnown(const std::string& sourcePath,
                                             const std::string& targetPath, KnownContents& known) {
        static_cast<void>(sourcePath);
        static_cast<void>(targetPath);
        static_cast<void>(known);
        return false;
    }

    // The step of the modification times its entries record, in 100 ns ticks: 1 for a
    // file system that keeps them whole; an archive that keeps whole seconds gives a
    // second, and times are compared at that step.
    [[nodiscard]] virtual uint64_t TimeTicks() const { return 1; }

    // The file system's own words for why `code` was met at `path` (the library's text for
    // an archive it cannot decode), shown beside the system's text of the code; empty when
    // it has none, as the system's text says all there is.
    [[nodiscard]] virtual std::string ErrorDetails(const std::string& path, ErrorCode code) const {
        static_cast<void>(path);
        static_cast<void>(code);
        return {};
    }

    // Opens (creating when missing) a regular file for exclusive writing. Anything else
    // standing at `path` (a FIFO, socket, device or folder) is refused with
    // ERROR_ACCESS_DENIED without waiting for a peer, and so is a link that `links` does
    // not let the file be reached through.
    [[nodiscard]] virtual ErrorCode OpenForWriting(const std::string& path, WriteMode mode,
                                                   LinkOwner links,
                                                   std::unique_ptr<OutputFile>& file) = 0;
    // A file the user named, reached through any link.
    [[nodiscard]] ErrorCode OpenForWriting(const std::string& path, WriteMode mode,
                                           std::unique_ptr<OutputFile>& file) {
        return OpenForWriting(path, mode, LinkOwner::Anyone, file);
    }

    // Reads a whole file into `contents` (used for small files such as the INI file).
    [[nodiscard]] virtual ErrorCode ReadWholeFile(const std::string& path,
                                                  std::string& contents) = 0;

    // Reads at most `maxBytes` of a regular file (links followed, as ReadWholeFile) when it
    // is the user's own (`trust` OwnFile); otherwise reads nothing, leaves `contents`
    // empty and returns 0 with `trust` saying why. The file checked is the file read (one
    // open descriptor), so a file swapped in between cannot slip through. A FIFO, socket
    // or device is refused with ERROR_ACCESS_DENIED without being opened.
    [[nodiscard]] virtual ErrorCode ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                                std::string& contents, FileTrust& trust) = 0;

    // Replaces `path` with `contents` atomically: a temporary file in the same folder is
    // written, synced and renamed over the old one, so a crash leaves the old or the new
    // file, never a part of one. Temporary files that earlier replacements of the same file
    // left when they were killed (at least a minute old) are removed.
    [[nodiscard]] virtual ErrorCode ReplaceFile(const std::string& path,
                                                const std::string& contents) = 0;

    // True when `path` names an existing file that can be opened for reading.
    [[nodiscard]] virtual bool CanOpenForReading(const std::string& path) = 0;

    // Clears read-only on an existing file (gives the owner the write bit); 0 when the
    // file does not exist.
    [[nodiscard]] virtual ErrorCode MakeWritable(const std::string& path) = 0;

    // The directory relative paths are resolved against: the process's current directory,
    // which the program never changes (it reads it once, at start-up).
    [[nodiscard]] virtual ErrorCode GetCurrentDirectory(std::string& path) = 0;

    // The full path of `path`: relative paths are joined to the current directory, "."
    // and ".." are resolved lexically and repeated separators folded; no link is followed
    // and the path need not exist. ERROR_FILENAME_EXCED_RANGE past the path limit.
    [[nodiscard]] virtual ErrorCode FullPath(const std::string& path, std::string& full) = 0;

    // The absolute path of what `path` leads to, every symbolic link in it followed.
    // ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when a link leads nowhere.
    [[nodiscard]] virtual ErrorCode ResolveLinks(const std::string& path,
                                                 std::string& resolved) = 0;

    // Mount points of mounted iso9660 and udf file systems, in mount order (often none).
    [[nodiscard]] virtual std::vector<std::string> OpticalDiscRoots() = 0;

    // The calls that copy, move and delete act through; a file system that cannot change
    // anything refuses them with ERROR_NOT_SUPPORTED.

    // Opens the folder `path` to act in through its FolderHandle. Links on the way to it
    // are followed: this is how a compared root is reached, the way the run reached it;
    // everything below is reached through the handle.
    [[nodiscard]] virtual ErrorCode OpenFolder(const std::string& path,
                                               std::unique_ptr<FolderHandle>& folder) {
        static_cast<void>(path);
        folder.reset();
        return ERROR_NOT_SUPPORTED;
    }
    // The entry `path` names, as it is (lstat). ERROR_FILE_NOT_FOUND or
    // ERROR_PATH_NOT_FOUND when it is not there.
    [[nodiscard]] virtual ErrorCode StatusOf(const std::string& path, EntryStatus& status) {
        static_cast<void>(path);
        static_cast<void>(status);
        return ERROR_NOT_SUPPORTED;
    }
};

// Lookups by name made as lookups of the joined path.
class PathLookupFolder final : public LookupFolder {
  public:
    PathLookupFolder(FileSystem& fs, std::string folder) : fs_(fs), folder_(std::move(folder)) {
        if (!folder_.ends_with('/')) {
            folder_ += '/';
        }
    }
    [[nodiscard]] ErrorCode Lookup(const std::string& name, FindData& entry) override {
        path_.assign(folder_).append(name);
        return fs_.Lookup(path_, entry);
    }
    [[nodiscard]] ErrorCode OpenForReading(const std::string& name, bool fromDisk,
                                           std::unique_ptr<InputFile>& file) override {
        path_.assign(folder_).append(name);
        return fromDisk ? fs_.OpenForReadingFromDisk(path_, file) : fs_.OpenForReading(path_, file);
    }

  private:
    FileSystem& fs_;
    std::string folder_;  // with its final "/"
    std::string path_;    // the last path looked up, kept for its room
};

inline ErrorCode FileSystem::OpenLookupFolder(const std::string& folder,
                                              std::unique_ptr<LookupFolder>& opened) {
    opened = std::make_unique<PathLookupFolder>(*this, folder);
    return ERROR_SUCCESS;
}

}  // namespace qs
