// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// FREEMEMDIALOG: the wait window shown at exit while the message store frees its records.
//
// FreeStoreAtExit frees every record of `store`. When the store holds at least
// kFreeMemoryDialogThreshold records, the freeing runs on a worker thread while the modal
// wait window "Quillstead - Closing ..." paints and keeps the desktop informed; the window
// closes itself once the thread is done and cannot be closed before. With fewer records
// the store is freed at once and nothing is shown; so it is, on the window thread, when no
// thread can be made.
//
// Call it after the comparison thread has ended (nothing else may touch the store).
// Errors: none. Threads: GUI thread; it returns when every record is freed.
#pragma once

#include <cstddef>

#include "gui/common/background_work.h"
#include "gui/common/wait_dialog.h"

namespace qs {

class MessageStore;

// The store holds records at all: the window is shown whenever there is anything to free.
inline constexpr std::size_t kFreeMemoryDialogThreshold = 1;

// The wait window with the closing caption and text.
class FreeMemoryDialog : public WaitDialog {
    Q_OBJECT

  public:
    explicit FreeMemoryDialog(QWidget* reference);
};

// Returns true when the wait window was shown. `reference` is the window to centre over
// (none: the screen).
bool FreeStoreAtExit(MessageStore& store, QWidget* reference,
                     const ThreadStarter& starter = StartThread);

}  // namespace qs
