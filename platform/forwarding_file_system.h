// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A file system that passes every call on to another one, unchanged: the base of the file
// systems that show something of their own on top of another (an archive as a folder, a
// baseline as a folder, relative paths against the start directory), so that each of them
// overrides only the calls it answers differently, and a call it has no reason to change,
// such as a folder opened for lookups by name, reaches the file system beneath as it is.
// Thread-safe as far as the inner file system is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qs {

class ForwardingFileSystem : public FileSystem {
  public:
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

    [[nodiscard]] bool AllowsSpeculation() const override;
    [[nodiscard]] ErrorCode FindFirst(const std::string& folder, const std::string& pattern,
                                      FindData& first, std::unique_ptr<Listing>& listing) override;
    [[nodiscard]] ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                                            std::unique_ptr<Listing>& listing) override;
    [[nodiscard]] ErrorCode Lookup(const std::string& path, FindData& entry) override;
    [[nodiscard]] ErrorCode OpenLookupFolder(const std::string& folder,
                                             std::unique_ptr<LookupFolder>& opened) override;
    [[nodiscard]] ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override;
    [[nodiscard]] ErrorCode OpenForReading(const std::string& path,
                                           std::unique_ptr<InputFile>& file) override;
    [[nodiscard]] ErrorCode OpenForReadingFromDisk(const std::string& path,
                                                   std::unique_ptr<InputFile>& file) override;
    [[nodiscard]] ErrorCode FindNames(const std::string& folder, const std::string& pattern,
                                      std::vector<std::string>& names) override;
    [[nodiscard]] bool ContentsKnown(const std::string& sourcePath, const std::string& targetPath,
                                     KnownContents& known) override;
    [[nodiscard]] uint64_t TimeTicks() const override;
    [[nodiscard]] std::string ErrorDetails(const std::string& path, ErrorCode code) const override;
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
    [[nodiscard]] ErrorCode OpenFolder(const std::string& path,
                                       std::unique_ptr<FolderHandle>& folder) override;
    [[nodiscard]] ErrorCode StatusOf(const std::string& path, EntryStatus& status) override;

  protected:
    // As the plain file system answers them, through this object's own calls rather than
    // the inner file system's: for the paths only this one knows (below an archive or a
    // baseline), where the one beneath could not answer.
    // Lookups by name made as this object's lookups of the joined paths.
    [[nodiscard]] ErrorCode JoinedPathLookups(const std::string& folder,
                                              std::unique_ptr<LookupFolder>& opened);
    // The names from this object's own listing.
    [[nodiscard]] ErrorCode NamesFromListing(const std::string& folder, const std::string& pattern,
                                             std::vector<std::string>& names);

    FileSystem& inner_;
};

}  // namespace qs
