// The comparison thread's work around RunComparison, and starting it.
#pragma once

#include <functional>
#include <thread>

#include "engine/comparison_context.h"

namespace qs {

enum class RunEnd { Finished, FinishedClose };

// Runs on the comparison thread: clears the previous messages (freed in the background),
// sets the start status texts, takes the start time, makes StartDirectory current,
// RunComparison, clears runActive, sets "Ready", stores durationMs. Returns whether the
// program is to close (closeAfterRun or ExitWhenDone).
RunEnd ComparisonThreadMain(ComparisonContext& ctx);

// Sets runActive (and clears runPaused and mainWindowDisabled) and starts the thread,
// which calls `finished` with its RunEnd as its last act. False when the thread could
// not be started (runActive is then false again).
bool StartComparison(ComparisonContext& ctx, std::thread& thread,
                     std::function<void(RunEnd)> finished);

// Stop from the status window: after the user confirmed, clears runActive, sets
// cancelled and resumes a paused run.
void StopComparison(ComparisonContext& ctx);
// Pause and Resume through the pause gate; return false when nothing changed.
bool PauseComparison(ComparisonContext& ctx);
bool ResumeComparison(ComparisonContext& ctx);

}  // namespace qs
