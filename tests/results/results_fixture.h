// Report and error file tests: an engine context whose current directory is a fresh
// temporary folder (restored on destruction, so no test leaks its directory change), with
// StartDirectory pointing there too, and small readers of what landed on disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/engine_fixture.h"
#include "support/temp_tree.h"

namespace qs::test {

// Makes `dir` current and restores the previous current directory on destruction.
class ScopedCurrentDirectory {
  public:
    ScopedCurrentDirectory(FileSystem& fs, const std::string& dir) : fs_(fs) {
        EXPECT_EQ(fs_.GetCurrentDirectory(previous_), 0u);
        EXPECT_EQ(fs_.SetCurrentDirectory(dir), 0u);
    }
    ~ScopedCurrentDirectory() { EXPECT_EQ(fs_.SetCurrentDirectory(previous_), 0u); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

  private:
    FileSystem& fs_;
    std::string previous_;
};

class ResultsFixture : public EngineFixture {
  public:
    explicit ResultsFixture(FileSystemKind kind = FileSystemKind::Real)
        : EngineFixture(kind), cwd(realFs, dir.Path()) {
        settings.StartDirectory = dir.Path();
    }

    // The bytes of a file, or "<missing>" when it cannot be read.
    std::string Contents(const std::string& path) {
        std::string text;
        return realFs.ReadWholeFile(path, text) == 0 ? text : std::string("<missing>");
    }
    // The names in the fixture folder, sorted: what a test has left there.
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    bool Exists(const std::string& path) {
        FindData entry;
        return realFs.Lookup(path, entry) == 0;
    }
    // One error file entry as it is written at the fixture clock's time.
    static std::string Entry(const std::string& text, const std::string& detail) {
        return "\r\nFriday, 3 May 2024 05:14:30 PM\r\n" + text + detail;
    }

    TempDir dir;
    ScopedCurrentDirectory cwd;
};

}  // namespace qs::test
