// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The comparison thread's work around RunComparison.
#pragma once

#include "engine/comparison_context.h"

namespace qs {

enum class RunEnd { Finished, FinishedClose };

// Runs on the comparison thread: sets the start status texts, takes the start time,
// RunComparison, clears runActive, sets "Ready", stores durationMs. Returns whether the
// program is to close (closeAfterRun or ExitWhenDone). The store was reset by whoever
// started the run, on the thread that owns it.
RunEnd ComparisonThreadMain(ComparisonContext& ctx);

// The controls of a run, from any thread but the comparison thread (the runner calls them
// on the owner thread). Stop, after the user confirmed: clears runActive, sets cancelled
// and resumes a paused run.
void StopComparison(ComparisonContext& ctx);
// Pause and Resume through the pause gate; return false when nothing changed.
bool PauseComparison(ComparisonContext& ctx);
bool ResumeComparison(ComparisonContext& ctx);

}  // namespace qs
