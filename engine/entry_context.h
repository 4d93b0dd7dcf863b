// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What comparing one entry works with: the run's record (its switches, and the counts a
// comparison adds to), the run flags, the status that shows the entry's progress, the file
// system and, on the comparison thread, the host and switches that a failure is asked
// about through. A worker's context has its own copy of the record and its own progress
// and nobody to ask: a failure ends its work on the entry unasked, and the comparison
// thread compares that entry again where the question belongs.
#pragma once

#include <string>

#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/host.h"
#include "engine/run_flags.h"
#include "engine/run_status.h"
#include "platform/error_codes.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace qs {

struct EntryContext {
    ComparisonStats& stats;
    RunFlags& flags;
    RunStatus& status;
    FileSystem& fs;
    // Both set, or both null on a worker.
    Host* host = nullptr;
    const RunSwitches* switches = nullptr;
};

// The run's own context for comparing an entry on the comparison thread.
[[nodiscard]] inline EntryContext EntryContextOf(ComparisonContext& ctx) {
    return {ctx.stats, ctx.flags, ctx.status, ctx.fs, &ctx.host, &ctx.switches};
}

// Asks Abort, Retry or Skip about a failure met comparing an entry, as PromptSystemError
// does; PromptNotShown, asking and counting nothing, where nobody is to be asked.
int AskAboutFailure(EntryContext& ctx, ErrorCode code, const std::string* path);

}  // namespace qs
