// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The walk of two folders: lists the source folder's entries that match the filter,
// compares each with its target counterpart and, with UseSubDirs, descends depth first
// into every subfolder. One WalkLevel per depth; memory grows with depth only.
// Runs on the comparison thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/comparison_context.h"
#include "engine/folder_pool.h"
#include "platform/file_system.h"

namespace qs {

inline constexpr int FILES_FIRST = 1;
inline constexpr int FILES_NEXT = 2;
inline constexpr int SUBDIRS_FIRST = 3;
inline constexpr int SUBDIRS_NEXT = 4;

struct WalkLevel {
    std::string sourceFolder;
    std::string targetFolder;
    std::unique_ptr<Listing> handle;
    int phase = FILES_FIRST;
    // The target folder, or one above it below the target root, is a symbolic link: what
    // lies behind it is not part of the target tree, so nothing below is found there.
    bool targetBehindLink = false;
    // With folder workers: the folder's place in the walk (child indices from the root),
    // its job while handed in, whether its target is still to be looked at for being a
    // link (the job does that), what a worker prepared once taken, the entries of each
    // listing the walk has been given so far, and the jobs of the subfolders handed ahead
    // (by prepared subfolder; those before handedUpTo were looked at for handing).
    std::vector<uint32_t> place;
    uint64_t job = 0;
    // Of a large folder taken in slices: its id with the folder workers, while its
    // listing goes on; and whether its subfolders have been handed (once listed).
    uint64_t stream = 0;
    bool subfoldersHanded = false;
    bool linkPending = false;
    std::unique_ptr<PreparedFolder> prepared;
    std::size_t filesGiven = 0;
    std::size_t subfoldersGiven = 0;
    std::vector<uint64_t> childJobs;
    std::size_t handedUpTo = 0;
    std::unique_ptr<WalkLevel> parent;
};

// Skipped: the listing failed and, as SkipOnError asks, was recorded and skipped; what it
// would have listed is passed over.
enum class FindOutcome { Found, NoMore, Stop, LimitReached, Skipped };

// How a walk ended: its whole way or stopped (Ended: the run's end follows), or cut short
// by a failed allocation, an over-long root search path or a quit (no end of run).
enum class WalkEnding { Ended, CutShort };

// The continuation of RunComparison for two validated folders.
[[nodiscard]] WalkEnding WalkDirectories(ComparisonContext& ctx, const std::string& sourceFolder,
                                         const std::string& targetFolder,
                                         const std::string& filter);

}  // namespace qs
