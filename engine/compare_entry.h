// Compares one source entry (a file or a folder) with its counterpart under the target
// and turns the outcome into at most one message: the target not found, the differences
// found, a file error or a system error (asked about with Abort, Retry and Skip unless
// quiet). An entry interrupted by Stop records nothing. Runs on the comparison thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/comparison_context.h"
#include "platform/find_data.h"

namespace qs {

class ContentsComparer;  // engine/contents_comparer.h: the run's read buffers
class TargetPrefetch;    // engine/target_prefetch.h: target work done ahead of the walk

inline constexpr std::size_t BLOCK_SIZE = 16384;

enum class EntryOutcome { Continue, LimitReached, Stop };

// Walk form: the entry `source` of the listing of `sourceFolder`, looked up under
// `targetFolder`.
struct WalkEntry {
    const std::string& sourceFolder;
    const std::string& targetFolder;
    const FindData& source;
    bool targetBehindLink = false;  // the target folder is reached through a link
    // What was looked up and opened ahead for the folder's entries, if anything.
    TargetPrefetch* prefetch = nullptr;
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
