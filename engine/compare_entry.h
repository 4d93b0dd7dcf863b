// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Compares one source entry (a file or a folder) with its counterpart under the target
// and turns the outcome into at most one message: the target not found, the differences
// found, a file error or a system error (asked about with Abort, Retry and Skip unless
// quiet). An entry interrupted by Stop records nothing. Runs on the comparison thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/comparison_context.h"
#include "engine/entry_context.h"
#include "platform/file_system.h"
#include "platform/find_data.h"

namespace qs {

class ContentsComparer;  // engine/contents_comparer.h: the run's read buffers

inline constexpr std::size_t BLOCK_SIZE = 16384;

enum class EntryOutcome { Continue, LimitReached, Stop };

// Walk form: the entry `source` of the listing of `sourceFolder`, looked up under
// `targetFolder`.
struct WalkEntry {
    const std::string& sourceFolder;
    const std::string& targetFolder;
    const FindData& source;
    bool targetBehindLink = false;  // the target folder is reached through a link
    // The target folder opened for lookups and opens by name, or null to go by full path;
    // the source folder opened for opens by name, or null.
    LookupFolder* targetLookups = nullptr;
    LookupFolder* sourceLookups = nullptr;
};

// Pair form: two files named directly, both already looked up.
struct PairRecord {
    std::string sourcePath;
    std::string targetPath;
    FindData source;
    FindData target;
};

// Walk form: looks the entry up under the target folder, then compares.
EntryOutcome CompareEntry(ComparisonContext& ctx, ContentsComparer& comparer,
                          const WalkEntry& walk);

struct EntryWork;  // the working state of one entry

// A walk entry compared on a worker (ExamineEntry) and kept as data, for the comparison
// thread to apply in the walk's order (ApplyExamined). Move-only.
class ExaminedEntry {
  public:
    ExaminedEntry();
    ~ExaminedEntry();
    ExaminedEntry(ExaminedEntry&&) noexcept;
    ExaminedEntry& operator=(ExaminedEntry&&) noexcept;

    // Whether the examination ran to its end without a failure, a prompt or a Stop: only
    // then may it be applied; otherwise the comparison thread compares the entry itself.
    [[nodiscard]] bool Usable() const { return usable_; }

  private:
    friend ExaminedEntry ExamineEntry(EntryContext&, ContentsComparer&, const WalkEntry&);
    friend std::optional<EntryOutcome> ApplyExamined(ComparisonContext&, ExaminedEntry&);

    std::unique_ptr<EntryWork> work_;
    uint64_t bytesCompared_ = 0;            // the delta of ComparisonStats::bytesCompared
    uint64_t bytesRead_ = 0;                // the same without wrapping, for the status
    unsigned long long pausesAtStart_ = 0;  // the run's pause count as the work began
    bool directReadsRefused_ = false;
    bool usable_ = false;
};

// On a worker: looks the entry up and compares it as CompareEntry does, through
// `workerCtx`, the worker's own context (its copy of the run's record, its own progress and
// nobody to ask, so that any failure makes the outcome unusable); the flags are the run's,
// so that Stop and Pause hold the worker too. Only the file system calls reach anything
// shared.
[[nodiscard]] ExaminedEntry ExamineEntry(EntryContext& workerCtx, ContentsComparer& comparer,
                                         const WalkEntry& walk);

// On the comparison thread: applies a usable examined entry as if CompareEntry had just
// compared it: the status shows the entry, the counters and bytesCompared grow by what
// the worker counted, and its message goes through AddMessage with the message limit.
// Nothing is applied (nullopt) when the run was paused since the work began, since the
// target may have changed meanwhile: the caller compares the entry itself.
std::optional<EntryOutcome> ApplyExamined(ComparisonContext& ctx, ExaminedEntry& examined);

// Pair form: compares the two files of `pair` on the data they were looked up with.
EntryOutcome CompareEntry(ComparisonContext& ctx, ContentsComparer& comparer,
                          const PairRecord& pair);

// Compares two single files named as Source and Target.
void CompareFilePair(ComparisonContext& ctx, const std::string& sourcePath,
                     const std::string& targetPath);

// The text of a difference message for `flags` (" Size, Last Modification Time Different",
// " S, MT Different"); a folder has no contents or size piece.
[[nodiscard]] std::string DifferenceText(uint32_t flags, bool isFolder, bool abbreviated);

// folder + "/" (unless it already ends in "/") + name.
[[nodiscard]] std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace qs
