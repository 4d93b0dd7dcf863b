// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The entry of one comparison run: clears the record, copies the switches, validates
// the boxes, then compares two files, walks two folders or refuses mismatched kinds.
// Runs on the comparison thread, once per run; walkerIdle is true again on every return.
#pragma once

#include "engine/comparison_context.h"

namespace qs {

void RunComparison(ComparisonContext& ctx);

}  // namespace qs
