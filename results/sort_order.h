// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The sort state of the message list as the sort commands and the column clicks change it:
// which key, column and direction a command or a click gives, which menu command carries
// the check mark, the key each column remembers, and the status text of a key. The state
// lives in Settings (SortKey, FileSortKey, EventSortKey, SortDescending, SortColumn, Sort);
// these routines only change those fields and say whether the list must be sorted again.
//
// Errors: none; an unknown command changes nothing, an unknown key reads as event time.
// Threads: none of its own; call it on the thread that owns the settings.
#pragma once

#include "settings/settings.h"

namespace qs {

// The message list's columns as the sort state names them.
inline constexpr int kSortColumnFile = 0;
inline constexpr int kSortColumnEvent = 1;

// The key of a sort command (40009-40014), or 0 for any other number.
[[nodiscard]] int SortKeyOfCommand(int command);
// The command of a key; event time for a key outside 1-5.
[[nodiscard]] int SortCommandOfKey(int sortKey);
// The column a key belongs to: the event column for event time and event type.
[[nodiscard]] int SortColumnOfKey(int sortKey);
// "Sort: Event Time" ... "Sort: File Type", the status-bar text of a key.
[[nodiscard]] const char* SortStatusText(int sortKey);

// What a change of the sort state asks of the list.
enum class SortChange {
    None,      // the state is as it was
    Resorted,  // the state changed: show it and sort the list again
};

// A sort command: moves the check mark to `command` and sorts by its key in the current
// direction, remembering the key the other column leaves. The command that is checked
// already, and any number that is not a sort command, change nothing.
SortChange ApplySortCommand(Settings& settings, int command);

// A click on a column title (`column` 1 the event column, anything else the File column):
// the first click on the other column switches to that column's remembered key in the
// current direction; a click on the sorted column reverses the direction.
SortChange ApplyColumnClick(Settings& settings, int column);

}  // namespace qs
