// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// AddMessage, the one way a message enters the list, and the status-bar count texts.
// Runs on the comparison thread during a run.
#pragma once

#include <cstdint>
#include <string>

#include "engine/comparison_context.h"

namespace qs {

// Adds one message and returns the number of messages after it (the new row + 1), or
// the unchanged row count when the record could not be stored.
int AddMessage(ComparisonContext& ctx, const std::string& path, const std::string& message,
               bool isFolder, uint32_t eventFlags, const EntryData* source = nullptr,
               const EntryData* target = nullptr, const ContentsDamage& damage = {},
               BaselineVerdict verdict = BaselineVerdict::None);

// True when a count returned by AddMessage has reached the message limit as the live
// settings hold it now; the run's record keeps the limit this decision used, so that the
// report and the stop agree.
[[nodiscard]] bool MessageLimitReached(ComparisonContext& ctx, int count);

// "%d %s" with "Message" or "Messages" for the store's count.
[[nodiscard]] std::string MessageCountText(std::size_t count);
// "List Limited To %d %s" for a message limit.
[[nodiscard]] std::string ListLimitedText(int maxMessages);

void ShowMessageCount(ComparisonContext& ctx);  // status-bar part 1
void ShowListLimited(ComparisonContext& ctx);   // status-bar part 1

}  // namespace qs
