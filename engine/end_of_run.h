// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The end of a run that went its whole way or was stopped: the summary is marked ready,
// the status bar says how the run ended, and the not-found counters the run did not
// report are cleared. Runs on the comparison thread, once per run, after the walk or the
// comparison of two files.
#pragma once

#include "engine/comparison_context.h"

namespace qs {

void EndOfRun(ComparisonContext& ctx);

}  // namespace qs
