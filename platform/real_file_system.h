// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The FileSystem on the running system (POSIX calls). Listings read each entry's data
// relative to the open folder; nothing follows a symbolic link except GetAttributes,
// CanOpenForReading, MakeWritable, ReadWholeFile, ReadOwnFile and OpenFolder, which act on
// what a path reaches (OpenFolder's handle then follows none below it).
// Errors are errno values mapped by ErrorCodeFromErrno. The object holds no state and may
// be shared between threads; the current directory is the process's own.
#pragma once

#include "platform/file_system.h"

namespace qs {

class RealFileSystem final : public FileSystem {
  public:
    [[nodiscard]] bool AllowsSpeculation() const override { return true; }
    [[nodiscard]] ErrorCode FindFirst(const std::string& folder, const std::string& pattern,
                                      FindData& first, std::unique_ptr<Listing>& listing) override;
    [[nodiscard]] ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                                            std::unique_ptr<Listing>& listing) override;
    [[nodiscard]] ErrorCode Lookup(const std::string& path, FindData& entry) override;
    [[nodiscard]] ErrorCode OpenLookupFolder(const std::string& folder,
                                             std::unique_ptr<LookupFolder>& opened) override;
    [[nodiscard]] ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override;
    [[nodiscard]] ErrorCode FindNames(const std::string& folder, const std::string& pattern,
                                      std::vector<std::string>& names) override;
    [[nodiscard]] ErrorCode OpenForReadingFromDisk(const std::string& path,
                                                   std::unique_ptr<InputFile>& file) override;
    [[nodiscard]] ErrorCode OpenForReading(const std::string& path,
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
    [[nodiscard]] ErrorCode OpenFolder(const std::string& path,
                                       std::unique_ptr<FolderHandle>& folder) override;
    [[nodiscard]] ErrorCode StatusOf(const std::string& path, EntryStatus& status) override;
};

}  // namespace qs
