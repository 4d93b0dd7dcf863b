#include <memory>

#include "engine/add_message.h"
#include "engine/compare_entry.h"
#include "engine/contents_comparer.h"
#include "engine/system_error.h"

namespace qs {
namespace {

// The exact entry `path` names. False when it could not be had and the failure was
// recorded; the run check skips the lookup once the run is no longer active.
bool LookUpNamedFile(ComparisonContext& ctx, const std::string& path, FindData& data,
                     bool countSource) {
    while (ctx.flags.RunCheck()) {
        const ErrorCode code = ctx.fs.Lookup(path, data);
        if (code == ERROR_SUCCESS) {
            if (countSource) {
                ++ctx.stats.sourceFilesFound;
            }
            return true;
        }
        const int answer = PromptSystemError(ctx, code, &path, false, PromptOwner::StatusWindow);
        if (answer != PromptRetry) {
            RecordSystemError(ctx, code, path, false, false);
            return false;
        }
    }
    return true;
}

}  // namespace

void CompareFilePair(ComparisonContext& ctx, const std::string& sourcePath,
                     const std::string& targetPath) {
    const bool minimised = ctx.host.WindowMinimised();
    if (!minimised) {
        ctx.status.ShowStatusWindow();
    }
    const std::unique_ptr<ContentsComparer> comparer = ContentsComparer::Create();
    if (!comparer) {
        if (minimised) {
            ctx.host.RestoreMainWindow();
        }
        return;
    }
    PairRecord pair{sourcePath, targetPath, FindData{}, FindData{}};
    ShowMessageCount(ctx);
    if (!LookUpNamedFile(ctx, sourcePath, pair.source, true) ||
        !LookUpNamedFile(ctx, targetPath, pair.target, false)) {
        return;
    }
    ctx.host.UpdateMruLists();
    ctx.status.SetCaption("Quillstead - Comparing ...");
    CompareEntry(ctx, *comparer, nullptr, &pair);
}

}  // namespace qs
