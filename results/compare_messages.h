// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The order of the message list: a three-way comparator of two records for the five sort
// keys, and the sort of the store's records by the current sort state.
// "/" is the separator; a backslash is an ordinary character. The comparator allocates
// nothing and cannot fail; the sort stays in bounds and ends even where the file-path rule
// is not a consistent order. The sort runs on the calling thread (the window's sort thread
// or the owner of the store) and must not overlap a run that adds messages; it permutes a
// copy of the store's order and swaps it in under the store's lock, so that a view reading
// rows meanwhile sees the old order or the new one, never a half-moved array.
#pragma once

#include "engine/message_record.h"
#include "engine/message_store.h"
#include "settings/settings.h"

namespace qs {

// The values of Settings::SortKey.
inline constexpr int kSortKeyEventTime = 1;
inline constexpr int kSortKeyFilePath = 2;
inline constexpr int kSortKeyFileName = 3;
inline constexpr int kSortKeyFileType = 4;
inline constexpr int kSortKeyEventType = 5;

// Negative when `a` goes first, positive when `b` does, 0 when the key does not tell them
// apart. A non-zero `sortDescending` negates every result. A key outside 1-5 orders by
// event time, the default key.
[[nodiscard]] int CompareMessages(const MessageRecord& a, const MessageRecord& b, int sortKey,
                                  int sortDescending);

// Sorts every record of `store` by the key and direction `settings` holds when it starts;
// later changes to `settings` do not affect a sort in progress. False when the store was
// left as it was: no memory for the copy, or the store was reset or grew meanwhile.
bool SortMessages(MessageStore& store, const Settings& settings);

}  // namespace qs
