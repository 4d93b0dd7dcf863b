// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A file system that passes every call to another one: tests derive from it and override
// only the calls whose answers they choose. Work ahead of need is refused unless a test
// allows it, so that a test sees only the calls the comparison asked for; and the calls
// that a file system may answer through its own (lookups by name in an open folder, a
// listing of names, a read from the disk) are answered through this object's, so that a
// test that chooses a lookup's, a listing's or an open's answer chooses it for every way of
// asking.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/forwarding_file_system.h"

namespace qs::test {

class ForwardingFileSystem : public qs::ForwardingFileSystem {
  public:
    using qs::ForwardingFileSystem::ForwardingFileSystem;

    void AllowSpeculation(bool allowed) { speculation_.store(allowed); }
    // Answered from this object's own flag and not passed on, so allowing speculation on the
    // wrapped file system has no effect through this one.
    [[nodiscard]] bool AllowsSpeculation() const override { return speculation_.load(); }

    [[nodiscard]] ErrorCode OpenLookupFolder(const std::string& folder,
                                             std::unique_ptr<LookupFolder>& opened) override {
        return JoinedPathLookups(folder, opened);
    }
    [[nodiscard]] ErrorCode FindNames(const std::string& folder, const std::string& pattern,
                                      std::vector<std::string>& names) override {
        return NamesFromListing(folder, pattern, names);
    }
    [[nodiscard]] ErrorCode OpenForReadingFromDisk(const std::string& path,
                                                   std::unique_ptr<InputFile>& file) override {
        return OpenForReading(path, file);
    }
    // What a test's own answers would have the comparison read, it reads.
    [[nodiscard]] bool ContentsKnown(const std::string& sourcePath, const std::string& targetPath,
                                     KnownContents& known) override {
        static_cast<void>(sourcePath);
        static_cast<void>(targetPath);
        static_cast<void>(known);
        return false;
    }

  private:
    // Atomic, so a test may switch it while another thread is asking.
    std::atomic<bool> speculation_{false};
};

}  // namespace qs::test
