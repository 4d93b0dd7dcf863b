// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A file system that shows one baseline as a folder, so that a target can be verified
// against the baseline alone with the comparison's own walk, messages and counters: below
// `root` (the baseline file's own absolute path, which no real folder can have) every
// listing and lookup comes from the baseline's entries, and a file opened there is known
// by its recorded SHA-256 alone (InputFile::RecordedDigest), so that the comparison reads
// only the target. Every other path goes to the file system underneath. Nothing below the
// root can be written or acted on.
//
// The entries do not change once made, so the object may be used from several threads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "baseline/baseline_store.h"
#include "platform/forwarding_file_system.h"

namespace qs {

class BaselineFileSystem final : public ForwardingFileSystem {
  public:
    BaselineFileSystem(FileSystem& inner, std::string root,
                       const std::vector<BaselineEntry>& entries);

    ErrorCode FindFirst(const std::string& folder, const std::string& pattern, FindData& first,
                        std::unique_ptr<Listing>& listing) override;
    ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                              std::unique_ptr<Listing>& listing) override;
    ErrorCode Lookup(const std::string& path, FindData& entry) override;
    // Below the root (or above it), lookups by name go by the joined paths, which the
    // baseline answers; elsewhere the file system beneath looks them up in its open folder.
    ErrorCode OpenLookupFolder(const std::string& folder,
                               std::unique_ptr<LookupFolder>& opened) override;
    ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override;
    ErrorCode FindNames(const std::string& folder, const std::string& pattern,
                        std::vector<std::string>& names) override;
    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override;
    ErrorCode OpenForReadingFromDisk(const std::string& path,
                                     std::unique_ptr<InputFile>& file) override;
    using FileSystem::OpenForWriting;
    ErrorCode OpenForWriting(const std::string& path, WriteMode mode, LinkOwner links,
                             std::unique_ptr<OutputFile>& file) override;
    ErrorCode ReplaceFile(const std::string& path, const std::string& contents) override;
    bool CanOpenForReading(const std::string& path) override;
    ErrorCode MakeWritable(const std::string& path) override;
    ErrorCode ResolveLinks(const std::string& path, std::string& resolved) override;
    ErrorCode OpenFolder(const std::string& path, std::unique_ptr<FolderHandle>& folder) override;
    ErrorCode StatusOf(const std::string& path, EntryStatus& status) override;

  private:
    // Whether `path` lies at or below the root; `relative` is then its path below it ("" for
    // the root itself), without a final "/" or "/.".
    bool Below(const std::string& path, std::string& relative, bool& own) const;
    // The entry's data; false when the baseline does not hold it.
    bool DataOf(const std::string& relative, FindData& data) const;
    ErrorCode List(const std::string& folder, const std::string* pattern, FindData& first,
                   std::unique_ptr<Listing>& listing);

    const std::string root_;
    std::map<std::string, BaselineEntry> entries_;
    // The entries of each folder (by its path below the root), in path order.
    std::map<std::string, std::vector<const BaselineEntry*>> folders_;
};

}  // namespace qs
