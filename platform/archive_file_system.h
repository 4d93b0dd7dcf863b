// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A file system that shows an archive as the folder it was made from: a path at or below
// an archive opened here (`/backups/home.tar.zst/docs/letter.txt`) is answered from the
// archive's member index, every other path by the file system beneath. Members are listed
// in the archive's order, with the data the archive records; nothing in an archive can be
// changed (ERROR_WRITE_PROTECT). Where the archive could not be read to its end, a path
// the index does not hold is that failure, never "not found": what lay behind the damage
// is unknown. The contents of the members are compared against the other side by one
// read of the archive that builds its index (ArchiveContentsPass).
//
// Threads: Open before the run, then any call from any thread, as for the file system
// beneath.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive_contents_pass.h"
#include "platform/archive_index.h"
#include "platform/forwarding_file_system.h"

namespace qs {

enum class ArchiveOpening { Opened, NotAnArchive, Failed };

class ArchiveDigests;
class ReaderPark;

class ArchiveFileSystem final : public ForwardingFileSystem {
  public:
    explicit ArchiveFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}
    ~ArchiveFileSystem() override;
    ArchiveFileSystem(const ArchiveFileSystem&) = delete;
    ArchiveFileSystem& operator=(const ArchiveFileSystem&) = delete;

    // With whom the archive's contents are compared while it is read: the folder of the
    // other side (or an archive opened here before), whether the archive is the source,
    // and what tells that the run goes on.
    struct Pairing {
        std::string otherRoot;
        bool archiveIsSource = false;
        std::function<bool()> keepGoing;
        // The other side is not open yet: only each member's digest is kept, for an archive
        // opened later to be compared with this one.
        bool digestsOnly = false;
        // Each verdict comes with the SHA-256 of both sides, each read to its end.
        bool digests = false;
    };
    // Reads the regular file at the full path `file` once: its headers and, with a
    // `pairing`, its members' contents against the other side's files. From then on `path`
    // (the name the run knows it by) is a folder. Failed (with `code`) when the file cannot
    // be read at all.
    [[nodiscard]] ArchiveOpening Open(const std::string& path, const std::string& file,
                                      ErrorCode& code, const Pairing* pairing = nullptr);
    // Whether `path` is an archive opened here or lies in one.
    [[nodiscard]] bool InArchive(const std::string& path) const;
    // How many times the archive opened as `path` was read from its top for its members'
    // data since it was opened.
    [[nodiscard]] uint32_t ReadsFromTheTop(const std::string& path) const;

    ErrorCode FindFirst(const std::string& folder, const std::string& pattern, FindData& first,
                        std::unique_ptr<Listing>& listing) override;
    ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                              std::unique_ptr<Listing>& listing) override;
    ErrorCode Lookup(const std::string& path, FindData& entry) override;
    // In an archive, a folder whose plain names are looked up in the index straight away;
    // elsewhere, the file system beneath looks them up.
    ErrorCode OpenLookupFolder(const std::string& folder,
                               std::unique_ptr<LookupFolder>& opened) override;
    ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override;
    ErrorCode FindNames(const std::string& folder, const std::string& pattern,
                        std::vector<std::string>& names) override;
    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override;
    ErrorCode OpenForReadingFromDisk(const std::string& path,
                                     std::unique_ptr<InputFile>& file) override;
    bool ContentsKnown(const std::string& sourcePath, const std::string& targetPath,
                       KnownContents& known) override;
    [[nodiscard]] uint64_t TimeTicks() const override;
    // In an archive: the library's text for a member it could not decode, or for where it
    // could read the archive no further.
    [[nodiscard]] std::string ErrorDetails(const std::string& path, ErrorCode code) const override;
    using FileSystem::OpenForWriting;
    ErrorCode OpenForWriting(const std::string& path, WriteMode mode, LinkOwner links,
                             std::unique_ptr<OutputFile>& file) override;
    ErrorCode ReadWholeFile(const std::string& path, std::string& contents) override;
    ErrorCode ReadOwnFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                          FileTrust& trust) override;
    ErrorCode ReplaceFile(const std::string& path, const std::string& contents) override;
    bool CanOpenForReading(const std::string& path) override;
    ErrorCode MakeWritable(const std::string& path) override;
    ErrorCode ResolveLinks(const std::string& path, std::string& resolved) override;
    ErrorCode OpenFolder(const std::string& path, std::unique_ptr<FolderHandle>& folder) override;
    ErrorCode StatusOf(const std::string& path, EntryStatus& status) override;

  private:
    class Peer;
    struct Archive {
        Archive();
        ~Archive();
        Archive(const Archive&) = delete;
        Archive& operator=(const Archive&) = delete;

        std::string path;
        std::string file;
        ArchiveIndex index;
        std::shared_ptr<ReaderPark> park;
        std::unique_ptr<ArchiveDigests> digests;
        // Declared before the pass, which uses it until it ends.
        std::unique_ptr<ArchivePeer> peer;
        std::unique_ptr<ArchiveContentsPass> pass;
    };
    // Where a path leads in an archive.
    struct Place {
        Archive* archive = nullptr;  // null: not in an archive
        std::string relative;
    };
    [[nodiscard]] Place Locate(std::string_view path) const;
    // The member at `place`, or the code a lookup of it gives.
    ErrorCode MemberAt(const Place& place, const ArchiveMember*& member) const;
    ErrorCode List(const std::string& folder, const std::string* pattern, FindData& first,
                   std::unique_ptr<Listing>& listing);

    std::vector<std::unique_ptr<Archive>> archives_;
};

}  // namespace qs
