// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/sort_order.h"

#include "results/compare_messages.h"

namespace qs {
namespace {

// Keeps the sort fields of Settings in step with each other when a sort command or a column click
// comes in. One table ties each key to its menu command, column and status text, and the lookups
// search it by key or by command. The two Apply functions change the settings passed in and tell
// the caller whether to sort again; they do not sort.
struct SortKeyInfo {
    int sortKey;
    int command;
    int column;
    const char* statusText;
};

// The event time row must stay first, because InfoOfKey falls back to row 0 for a key it does not
// know.
constexpr SortKeyInfo kSortKeys[] = {
    {kSortKeyEventTime, kSortEventTime, kSortColumnEvent, "Sort: Event Time"},
    {kSortKeyFilePath, kSortFilePath, kSortColumnFile, "Sort: File Path"},
    {kSortKeyFileName, kSortFileName, kSortColumnFile, "Sort: File Name"},
    {kSortKeyFileType, kSortFileType, kSortColumnFile, "Sort: File Type"},
    {kSortKeyEventType, kSortEventType, kSortColumnEvent, "Sort: Event Type"},
};

const SortKeyInfo& InfoOfKey(int sortKey) {
    for (const SortKeyInfo& info : kSortKeys) {
        if (info.sortKey == sortKey) {
            return info;
        }
    }
    return kSortKeys[0];
}

bool IsEventKey(int sortKey) {
    return sortKey == kSortKeyEventTime || sortKey == kSortKeyEventType;
}

// Not the opposite of IsEventKey: an unknown key belongs to neither, which lets ApplyColumnClick
// reject a bad remembered key.
bool IsFileKey(int sortKey) {
    return sortKey == kSortKeyFilePath || sortKey == kSortKeyFileName ||
           sortKey == kSortKeyFileType;
}

}  // namespace

int SortKeyOfCommand(int command) {
    for (const SortKeyInfo& info : kSortKeys) {
        if (info.command == command) {
            return info.sortKey;
        }
    }
    return 0;
}

int SortCommandOfKey(int sortKey) {
    return InfoOfKey(sortKey).command;
}

int SortColumnOfKey(int sortKey) {
    return InfoOfKey(sortKey).column;
}

const char* SortStatusText(int sortKey) {
    return InfoOfKey(sortKey).statusText;
}

SortChange ApplySortCommand(Settings& settings, int command) {
    const int sortKey = SortKeyOfCommand(command);
    if (sortKey == 0 || settings.Sort == command) {
        return SortChange::None;
    }
    settings.Sort = command;
    const int column = SortColumnOfKey(sortKey);
    // The column being left keeps its key for the next click on it.
    if (column == kSortColumnFile && settings.SortColumn == kSortColumnEvent) {
        settings.EventSortKey = settings.SortKey;
    } else if (column == kSortColumnEvent && settings.SortColumn == kSortColumnFile) {
        // The old key must be stored before SortKey is overwritten below. Going from File Name to
        // Event Type stores File Name, which a later click on the File column brings back.
        settings.FileSortKey = settings.SortKey;
    }
    settings.SortKey = sortKey;
    settings.SortColumn = column;
    return SortChange::Resorted;
}

SortChange ApplyColumnClick(Settings& settings, int column) {
    const bool eventColumn = column == kSortColumnEvent;
    const bool onEventKey = IsEventKey(settings.SortKey);
    // The sorted column is judged by the current key, not by SortColumn. The branches that switch
    // columns leave the direction alone.
    if (eventColumn == onEventKey) {
        settings.SortDescending = settings.SortDescending != 0 ? 0 : 1;
    } else if (eventColumn) {
        settings.FileSortKey = settings.SortKey;
        // A remembered key of the wrong column (a hand-edited INI file) falls back to the
        // column's default, so that the key always belongs to the column clicked.
        settings.SortKey =
            IsEventKey(settings.EventSortKey) ? settings.EventSortKey : kSortKeyEventTime;
    } else {
        settings.EventSortKey = settings.SortKey;
        settings.SortKey =
            IsFileKey(settings.FileSortKey) ? settings.FileSortKey : kSortKeyFilePath;
    }
    settings.SortColumn = eventColumn ? kSortColumnEvent : kSortColumnFile;
    // The command is looked up from the new key, so this must follow the branches above.
    settings.Sort = SortCommandOfKey(settings.SortKey);
    return SortChange::Resorted;
}

}  // namespace qs
