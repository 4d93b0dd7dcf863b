// Helpers for the tests of comparing entries and walking folders: the run's copies of the
// switches, report switches that look at contents only, and one entry compared the way
// the walk compares it (its data taken from the source folder as a listing gives it).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/compare_entry.h"
#include "engine/contents_comparer.h"
#include "engine_fixture.h"

namespace qs::test {

// What RunComparison copies into the run's record before anything is compared.
inline void CopyRunSwitches(EngineFixture& fixture) {
    const ReportFlags& report = fixture.settings.report;
    ComparisonStats& stats = fixture.stats;
    stats.UseSubDirs = fixture.settings.UseSubDirs;
    stats.CheckFilesDifferent = report.CheckFilesDifferent;
    stats.CheckFileSize = report.CheckFileSize;
    stats.CheckFileAttributes = report.CheckFileAttributes;
    stats.CheckFileCreationTime = report.CheckFileCreationTime;
    stats.CheckFileAccessTime = report.CheckFileAccessTime;
    stats.CheckFileModTime = report.CheckFileModTime;
    stats.CheckFileNotFound = report.CheckFileNotFound;
    stats.CheckDirNotFound = report.CheckDirNotFound;
    stats.CheckDirAttributes = report.CheckDirAttributes;
    stats.CheckDirCreationTime = report.CheckDirCreationTime;
    stats.CheckDirAccessTime = report.CheckDirAccessTime;
    stats.CheckDirModTime = report.CheckDirModTime;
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
    return CompareEntry(fixture.ctx, comparer, &walk, nullptr);
}

// A file system over another one whose lookups of chosen exact paths report chosen data
// (the entry's name is kept), so that a test can give an entry times the file system
// cannot be made to hold, such as a creation time. Everything else is passed through.
class LookupOverride final : public FileSystem {
  public:
    explicit LookupOverride(FileSystem& inner) : inner_(inner) {}

    void Override(const std::string& path, const EntryData& data) { overrides_[path] = data; }

    ErrorCode Lookup(const std::string& path, FindData& entry) override {
        const ErrorCode code = inner_.Lookup(path, entry);
        const auto found = overrides_.find(path);
        if (code == ERROR_SUCCESS && found != overrides_.end()) {
            entry.data = found->second;
        }
        return code;
    }
    ErrorCode FindFirst(const std::string& folder, const std::string& pattern, FindData& first,
                        std::unique_ptr<Listing>& listing) override {
        return inner_.FindFirst(folder, pattern, first, listing);
    }
    ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override {
        return inner_.GetAttributes(path, attributes);
    }
    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
        return inner_.OpenForReading(path, file);
    }
    ErrorCode OpenForWriting(const std::string& path, WriteMode mode,
                             std::unique_ptr<OutputFile>& file) override {
        return inner_.OpenForWriting(path, mode, file);
    }
    ErrorCode ReadWholeFile(const std::string& path, std::string& contents) override {
        return inner_.ReadWholeFile(path, contents);
    }
    ErrorCode ReplaceFile(const std::string& path, const std::string& contents) override {
        return inner_.ReplaceFile(path, contents);
    }
    bool CanOpenForReading(const std::string& path) override {
        return inner_.CanOpenForReading(path);
    }
    ErrorCode MakeWritable(const std::string& path) override { return inner_.MakeWritable(path); }
    ErrorCode SetCurrentDirectory(const std::string& path) override {
        return inner_.SetCurrentDirectory(path);
    }
    ErrorCode GetCurrentDirectory(std::string& path) override {
        return inner_.GetCurrentDirectory(path);
    }
    ErrorCode FullPath(const std::string& path, std::string& full) override {
        return inner_.FullPath(path, full);
    }
    std::vector<std::string> OpticalDiscRoots() override { return inner_.OpticalDiscRoots(); }

  private:
    FileSystem& inner_;
    std::map<std::string, EntryData> overrides_;
};

}  // namespace qs::test
