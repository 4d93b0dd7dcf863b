// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A file system that resolves every relative path against a start directory fixed when it
// is made, and passes the call on to another file system. The program's relative paths
// (a Source typed as "photos", the log file "quillstead.log", the INI, error and dump
// files) are meant relative to the folder it was started in, whatever a file dialog or
// another library may do to the process's current directory later; nothing here changes
// that current directory. An absolute path passes through unchanged. Thread-safe as far as
// the inner file system is; the start directory never changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forwarding_file_system.h"

namespace qs {

class StartDirectoryFileSystem final : public ForwardingFileSystem {
  public:
    // `startDirectory` must be absolute.
    StartDirectoryFileSystem(FileSystem& inner, std::string startDirectory);

    [[nodiscard]] const std::string& StartDirectory() const { return start_; }
    // `path` as the inner file system is to see it.
    [[nodiscard]] std::string Resolve(const std::string& path) const;

    ErrorCode FindFirst(const std::string& folder, const std::string& pattern, FindData& first,
                        std::unique_ptr<Listing>& listing) override;
    ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                              std::unique_ptr<Listing>& listing) override;
    ErrorCode Lookup(const std::string& path, FindData& entry) override;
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
    // The start directory.
    ErrorCode GetCurrentDirectory(std::string& path) override;
    // Relative paths are joined to the start directory.
    ErrorCode FullPath(const std::string& path, std::string& full) override;
    ErrorCode ResolveLinks(const std::string& path, std::string& resolved) override;
    [[nodiscard]] ErrorCode OpenFolder(const std::string& path,
                                       std::unique_ptr<FolderHandle>& folder) override;
    [[nodiscard]] ErrorCode StatusOf(const std::string& path, EntryStatus& status) override;

  private:
    [[nodiscard]] std::string ResolveFolder(const std::string& folder) const;

    const std::string start_;
};

}  // namespace qs
