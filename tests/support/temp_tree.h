// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Temporary folders and small trees for tests: each TempDir is a fresh folder under the
// system's temporary directory, removed with everything in it on destruction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's absolute path, without a trailing "/".
    [[nodiscard]] const std::string& Path() const { return path_; }
    // Path() + "/" + relative.
    [[nodiscard]] std::string operator/(std::string_view relative) const;

    // Creates the file (and its parent folders) with exactly these bytes.
    void WriteFile(std::string_view relative, std::string_view contents) const;
    // Creates a folder and its parents.
    void MakeDir(std::string_view relative) const;
    void Symlink(std::string_view target, std::string_view relative) const;
    void MakeFifo(std::string_view relative) const;
    // Sets access and modification times (seconds and nanoseconds since 1970) without
    // following a link.
    void SetTimes(std::string_view relative, int64_t accessSeconds, int64_t modSeconds,
                  long nanoseconds = 0) const;
    void Chmod(std::string_view relative, unsigned mode) const;

    // Builds a tree from lines: "dir/" makes a folder, "name=contents" a file with those
    // bytes, "name" an empty file. Parents are created as needed.
    void Build(std::string_view description) const;

  private:
    std::string path_;
};

// Copies every file's times and modes from one tree to another of the same shape, so that
// two trees built the same way compare equal.
void CopyTimesAndModes(const std::string& from, const std::string& to);

// The names in `folder` ("." and ".." left out), sorted.
[[nodiscard]] std::vector<std::string> SortedNamesIn(const std::string& folder);

}  // namespace qs::test
