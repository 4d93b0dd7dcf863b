// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Helpers for the tests of comparing entries and walking folders: the run's copies of the
// switches, report switches that look at contents only, and one entry compared the way
// the walk compares it (its data taken from the source folder as a listing gives it).
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/compare_entry.h"
#include "engine/contents_comparer.h"
#include "engine_fixture.h"
#include "support/forwarding_file_system.h"

namespace qs::test {

// Bytes that repeat no short run, the same for the same size and seed.
inline std::string Pattern(uint64_t size, uint32_t seed = 12345) {
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A socket for tests: bound to a path and closed again, which leaves the entry behind.
inline void MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// What RunComparison copies into the run's record before anything is compared.
inline void CopyRunSwitches(EngineFixture& fixture) {
    const ReportFlags& report = fixture.settings.report;
    ComparisonStats& stats = fixture.stats;
    stats.UseSubDirs = fixture.settings.UseSubDirs;
    stats.report.CheckFilesDifferent = report.CheckFilesDifferent;
    stats.report.CheckFileSize = report.CheckFileSize;
    stats.report.CheckFileAttributes = report.CheckFileAttributes;
    stats.report.CheckFileCreationTime = report.CheckFileCreationTime;
    stats.report.CheckFileAccessTime = report.CheckFileAccessTime;
    stats.report.CheckFileModTime = report.CheckFileModTime;
    stats.report.CheckFileNotFound = report.CheckFileNotFound;
    stats.report.CheckDirNotFound = report.CheckDirNotFound;
    stats.report.CheckDirAttributes = report.CheckDirAttributes;
    stats.report.CheckDirCreationTime = report.CheckDirCreationTime;
    stats.report.CheckDirAccessTime = report.CheckDirAccessTime;
    stats.report.CheckDirModTime = report.CheckDirModTime;
}

// Files written one after the other never share their times; these switches leave only
// contents, size (when asked) and the not-found checks.
inline void ContentsOnly(Settings& settings, bool checkSize = false) {
    settings.report = ReportFlags{};
    settings.report.CheckFileSize = checkSize ? 1 : 0;
    settings.report.CheckFileAttributes = 0;
    settings.report.CheckFileCreationTime = 0;
    settings.report.CheckFileAccessTime = 0;
    settings.report.CheckFileModTime = 0;
    settings.report.CheckDirAttributes = 0;
    settings.report.CheckDirCreationTime = 0;
    settings.report.CheckDirAccessTime = 0;
    settings.report.CheckDirModTime = 0;
}

// Two trees built the same way differ in their birth times (which cannot be set) and may
// differ in access times that listing a folder updates; everything else is compared.
inline void NoCreationOrAccessTimes(Settings& settings) {
    settings.report.CheckFileCreationTime = 0;
    settings.report.CheckFileAccessTime = 0;
    settings.report.CheckDirCreationTime = 0;
    settings.report.CheckDirAccessTime = 0;
}

// Compares `sourceFolder`/`name` with `targetFolder`/`name` in walk form.
inline EntryOutcome CompareOne(EngineFixture& fixture, ContentsComparer& comparer,
                               const std::string& sourceFolder, const std::string& targetFolder,
                               const std::string& name) {
    FindData entry;
    EXPECT_EQ(fixture.realFs.Lookup(JoinPath(sourceFolder, name), entry), ERROR_SUCCESS);
    CopyRunSwitches(fixture);
    const WalkEntry walk{sourceFolder, targetFolder, entry};
    return CompareEntry(fixture.ctx, comparer, walk);
}

// A file system over another one whose lookups of chosen exact paths report chosen data
// (the entry's name is kept), so that a test can give an entry times the file system
// cannot be made to hold, such as a creation time. Everything else is passed through.
class LookupOverride final : public ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;

    void Override(const std::string& path, const EntryData& data) { overrides_[path] = data; }

    ErrorCode Lookup(const std::string& path, FindData& entry) override {
        const ErrorCode code = inner_.Lookup(path, entry);
        const auto found = overrides_.find(path);
        if (code == ERROR_SUCCESS && found != overrides_.end()) {
            entry.data = found->second;
        }
        return code;
    }

  private:
    std::map<std::string, EntryData> overrides_;
};

}  // namespace qs::test
