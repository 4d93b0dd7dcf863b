// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The baseline file: an SQLite database that holds one or more baselines, each the record
// of one run (its roots, filter, checks and time) with, for every source entry, its path
// below the root (the exact bytes), kind, size, mode, attribute word, modification time and
// the SHA-256 of its contents. A new baseline is written in one transaction, so that the
// file holds it whole or not at all, and a crash or a kill leaves the earlier baselines as
// they were; a second writer waits for the first (up to kBusyWaitMs) and is then refused.
//
// Errors: nothing is thrown; every call returns a BaselineOutcome that says what was wrong
// with the file. A file is refused before it is used when it is not a baseline, comes
// from a newer schema or is damaged.
// Threads: one reader or writer per thread; SQLite's locks keep processes apart.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "baseline/sqlite_database.h"
#include "platform/find_data.h"
#include "platform/sha256.h"

namespace qs {

inline constexpr int kBaselineSchema = 1;
inline constexpr int kBusyWaitMs = 5000;

enum class BaselineKind : int { File = 0, Folder = 1, Link = 2, Other = 3 };

struct BaselineEntry {
    std::string path;  // below the root, "/" between names; a file pair's file by its name
    BaselineKind kind = BaselineKind::File;
    uint64_t size = 0;
    uint32_t mode = 0;        // permission bits, mode & 07777
    uint32_t attributes = 0;  // the attribute word as a listing gives it
    FileTime writeTime = 0;
    bool hasDigest = false;  // a file whose contents could not be read has none
    Sha256Digest digest{};
};

struct BaselineInfo {
    int64_t id = 0;
    int64_t recordedAt = 0;  // seconds since 1970 UTC
    std::string sourceRoot;
    std::string targetRoot;
    std::string filter;
    std::string checks;  // the /D: letters of the run
    bool rootIsFolder = true;
};

enum class BaselineProblem {
    None,
    CannotOpen,    // missing, unreadable, or a folder that takes no new file
    NotABaseline,  // another kind of file, or an SQLite file of something else
    NewerSchema,   // written by a newer version of the program
    Damaged,       // the database's own check fails
    Empty,         // a baseline file that holds no baseline yet
    Busy,          // another run records into it
    CannotWrite,   // a full disk, a read-only folder, a write the system refused
};

struct BaselineOutcome {
    BaselineProblem problem = BaselineProblem::None;
    std::string detail;  // the database's own words, where it gave some

    [[nodiscard]] bool Ok() const { return problem == BaselineProblem::None; }
    // One line for the user: "FILE is not a baseline", ...
    [[nodiscard]] std::string Text(const std::string& file) const;
};

class BaselineReader {
  public:
    // Opens an existing baseline file read-only and checks it whole.
    [[nodiscard]] BaselineOutcome Open(const std::string& path);
    // The latest baseline and its entries, in path order.
    [[nodiscard]] BaselineOutcome Latest(BaselineInfo& info, std::vector<BaselineEntry>& entries);
    // For every path, its entry in the latest baseline that holds it.
    [[nodiscard]] BaselineOutcome Merged(std::unordered_map<std::string, BaselineEntry>& entries);

  private:
    SqliteDatabase database_;
};

class BaselineWriter {
  public:
    BaselineWriter() = default;
    ~BaselineWriter();  // rolls back what was not committed
    BaselineWriter(const BaselineWriter&) = delete;
    BaselineWriter& operator=(const BaselineWriter&) = delete;

    // Opens or creates the file and begins the new baseline, holding the file's write lock
    // until Commit or destruction.
    [[nodiscard]] BaselineOutcome Begin(const std::string& path, const BaselineInfo& info);
    [[nodiscard]] BaselineOutcome Add(const BaselineEntry& entry);
    // Gives the baseline the run's final description and makes it durable.
    [[nodiscard]] BaselineOutcome Commit(const BaselineInfo& info);

  private:
    SqliteDatabase database_;
    SqliteStatement insert_;
    int64_t id_ = 0;
    bool open_ = false;  // a transaction is in progress
};

}  // namespace qs
