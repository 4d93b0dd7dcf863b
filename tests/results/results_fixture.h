// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Report and error file tests: an engine session whose start directory is a fresh
// temporary folder (the process's current directory is left alone, so every relative name
// must be resolved against the start directory), and small readers of what landed on disk;
// a relative path given to them means a file in that folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/engine_fixture.h"
#include "support/temp_tree.h"

namespace qs::test {

// The fixture folder, made before the session that starts in it.
struct FixtureFolder {
    TempDir dir;
};

class ResultsFixture : public FixtureFolder, public EngineFixture {
  public:
    explicit ResultsFixture(FileSystemKind kind = FileSystemKind::Real)
        : EngineFixture(kind, dir.Path()) {}

    // `path`, with a relative one taken in the fixture folder.
    std::string InFolder(const std::string& path) const {
        return path.empty() || path.front() == '/' ? path : dir.Path() + "/" + path;
    }

    // The bytes of a file, or "<missing>" when it cannot be read.
    std::string Contents(const std::string& path) {
        std::string text;
        return realFs.ReadWholeFile(InFolder(path), text) == 0 ? text : std::string("<missing>");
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
        return realFs.Lookup(InFolder(path), entry) == 0;
    }
    // One error file entry as it is written at the fixture clock's time.
    static std::string Entry(const std::string& text, const std::string& detail) {
        return "\r\nFriday, 3 May 2024 05:14:30 PM\r\n" + text + detail;
    }
};

}  // namespace qs::test
