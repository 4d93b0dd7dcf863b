// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// SORTINGSTATUSDIALOG: the wait window "Quillstead - Sorting..." shown while the message
// list is sorted on a thread of its own, so that the windows keep painting during a long
// sort. The window has no buttons and cannot be closed by the user: it closes itself once
// the sort thread has finished.
//
// RunSortThread runs `work` on a new thread while the modal wait window shows, and returns
// once both have ended. SortWithStatusDialog does that for the store's sort: it takes a
// copy of the sort state when it starts, so a later change of the settings does not touch
// the running sort. The list may keep reading rows meanwhile: the store swaps the sorted
// order in under its lock.
//
// Errors: when no thread can be created the sort runs on the window thread with nothing
// shown, and `restoreOwner` is called so that a window hidden in the tray comes back.
// Threads: call on the GUI thread; `work` runs on the sort thread and must not touch
// widgets.
#pragma once

#include <functional>

#include "gui/common/background_work.h"
#include "gui/common/wait_dialog.h"

namespace qs {

class MessageStore;
struct Settings;

// The wait window with the sort's caption and text.
class SortDialog : public WaitDialog {
    Q_OBJECT

  public:
    explicit SortDialog(QWidget* owner);
};

enum class SortOutcome {
    Sorted,     // the work reported that it changed the order
    Unchanged,  // the work ended without changing the order
};

// `owner` is the window the wait window belongs to and centres over. `shown`, when given,
// is called on the GUI thread once the window shows, with the sort running.
SortOutcome RunSortThread(QWidget* owner, const std::function<bool()>& work,
                          const std::function<void()>& restoreOwner,
                          const std::function<void(SortDialog&)>& shown = {},
                          const ThreadStarter& starter = StartThread);

SortOutcome SortWithStatusDialog(MessageStore& store, const Settings& settings, QWidget* owner,
                                 const std::function<void()>& restoreOwner);

}  // namespace qs
