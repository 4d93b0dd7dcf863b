// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/entry_context.h"

#include "engine/system_error.h"

namespace qs {

// A null host marks a worker, which gets PromptNotShown at once; otherwise the prompt offers Skip
// and belongs to the status window.
int AskAboutFailure(EntryContext& ctx, ErrorCode code, const std::string* path) {
    if (ctx.host == nullptr) {
        return PromptNotShown;
    }
    return PromptSystemError(*ctx.host, *ctx.switches, ctx.stats, ctx.fs, code, path, true,
                             PromptOwner::StatusWindow);
}

}  // namespace qs
