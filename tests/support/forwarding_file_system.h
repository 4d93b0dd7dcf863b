// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A file system that passes every call to another one: tests derive from it and override
// only the calls whose answers they choose. Work ahead of need is refused unless a test
// allows it, so that a test sees only the calls the comparison asked for.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qs::test {

class ForwardingFileSystem : public FileSystem {
  public:
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

    void AllowSpeculation(bool allowed) { speculation_.store(allowed); }
    [[nodiscard]] bool AllowsSpeculation() const override { return speculation_.load(); }

    [[nodiscard]] ErrorCode FindFirst(const std::string& folder, const std::string& pattern,
                                      FindData& first, std::unique_ptr<Listing>& listing) override {
        return inner_.FindFirst(folder, pattern, first, listing);
    }
    [[nodiscard]] ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                                            std::unique_ptr<Listing>& listing) override {
        return inner_.FindFirstFolder(folder, first, listing);
    }
    [[nodiscard]] ErrorCode Lookup(const std::string& path, FindData& entry) override {
        return inner_.Lookup(path, entry);
    }
    [[nodiscard]] ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override {
        return inner_.GetAttributes(path, attributes);
    }
    [[nodiscard]] ErrorCode OpenForReading(const std::string& path,
                                           std::unique_ptr<InputFile>& file) override {
        return inner_.OpenForReading(path, file);
    }
    using FileSystem::OpenForWriting;
    [[nodiscard]] ErrorCode OpenForWriting(const std::string& path, WriteMode mode, LinkOwner links,
                                           std::unique_ptr<OutputFile>& file) override {
        return inner_.OpenForWriting(path, mode, links, file);
    }
    [[nodiscard]] ErrorCode ReadWholeFile(const std::string& path, std::string& contents) override {
        return inner_.ReadWholeFile(path, contents);
    }
    [[nodiscard]] ErrorCode ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                        std::string& contents, FileTrust& trust) override {
        return inner_.ReadOwnFile(path, maxBytes, contents, trust);
    }
    [[nodiscard]] ErrorCode ReplaceFile(const std::string& path,
                                        const std::string& contents) override {
        return inner_.ReplaceFile(path, contents);
    }
    [[nodiscard]] bool CanOpenForReading(const std::string& path) override {
        return inner_.CanOpenForReading(path);
    }
    [[nodiscard]] ErrorCode MakeWritable(const std::string& path) override {
        return inner_.MakeWritable(path);
    }
    [[nodiscard]] ErrorCode GetCurrentDirectory(std::string& path) override {
        return inner_.GetCurrentDirectory(path);
    }
    [[nodiscard]] ErrorCode FullPath(const std::string& path, std::string& full) override {
        return inner_.FullPath(path, full);
    }
    [[nodiscard]] ErrorCode ResolveLinks(const std::string& path, std::string& resolved) override {
        return inner_.ResolveLinks(path, resolved);
    }
    [[nodiscard]] std::vector<std::string> OpticalDiscRoots() override {
        return inner_.OpticalDiscRoots();
    }

    [[nodiscard]] ErrorCode OpenFolder(const std::string& path,
                                       std::unique_ptr<FolderHandle>& folder) override {
        return inner_.OpenFolder(path, folder);
    }
    [[nodiscard]] ErrorCode StatusOf(const std::string& path, EntryStatus& status) override {
        return inner_.StatusOf(path, status);
    }

  protected:
    FileSystem& inner_;

  private:
    std::atomic<bool> speculation_{false};
};

}  // namespace qs::test
