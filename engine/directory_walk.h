// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The walk of two folders: lists the source folder's entries that match the filter,
// compares each with its target counterpart and, with UseSubDirs, descends depth first
// into every subfolder. One WalkLevel per depth; memory grows with depth only.
// Runs on the comparison thread.
#pragma once

#include <memory>
#include <string>

#include "engine/comparison_context.h"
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
