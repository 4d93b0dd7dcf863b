// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include <memory>

#include "engine/add_message.h"
#include "engine/compare_entry.h"
#include "engine/contents_comparer.h"
#include "engine/system_error.h"

namespace qs {
namespace {

// The entry `path` names, or, when it is a symbolic link, the file it leads to: a file the
// user names is compared by what it holds, as a folder the user names is walked through
// its links. `path` becomes the followed path. A link that leads nowhere is compared as
// itself. False when the entry could not be had and the failure was recorded; the run
// check skips the lookup once the run is no longer active.
bool LookUpNamedFile(ComparisonContext& ctx, std::string& path, FindData& data, bool countSource) {
    while (ctx.flags.RunCheck()) {
        ErrorCode code = ctx.fs.Lookup(path, data);
        std::string followed;
        if (code == ERROR_SUCCESS && data.IsLink() &&
            ctx.fs.ResolveLinks(path, followed) == ERROR_SUCCESS) {
            code = ctx.fs.Lookup(followed, data);
            if (code == ERROR_SUCCESS) {
                path = std::move(followed);
            }
        }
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
    const bool minimised = ctx.status.WindowMinimised();
    if (!minimised) {
        ctx.status.ShowStatusWindow();
    }
    const std::unique_ptr<ContentsComparer> comparer = ContentsComparer::Create();
    if (!comparer) {
        ctx.status.RestoreWindowIfMinimised();
        return;
    }
    PairRecord pair{sourcePath, targetPath, FindData{}, FindData{}};
    ShowMessageCount(ctx);
    if (!LookUpNamedFile(ctx, pair.sourcePath, pair.source, true) ||
        !LookUpNamedFile(ctx, pair.targetPath, pair.target, false)) {
        return;
    }
    ctx.host.UpdateMruLists();
    ctx.status.SetCaption("Quillstead - Comparing ...");
    CompareEntry(ctx, *comparer, pair);
}

}  // namespace qs
