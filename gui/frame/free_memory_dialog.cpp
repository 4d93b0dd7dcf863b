// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/free_memory_dialog.h"

#include "engine/message_store.h"
#include "gui/common/centre_window.h"

namespace qs {

// Frees the message store at exit. The dialog only supplies the names, caption and text for
// WaitDialog; FreeStoreAtExit waits out a freeing already under way, then frees in place or
// through BackgroundWork.
FreeMemoryDialog::FreeMemoryDialog(QWidget* reference)
    : WaitDialog(reference,
                 {QStringLiteral("freeMemoryDialog"), QStringLiteral("Closing"),
                  QStringLiteral("Quillstead - Closing ..."), QStringLiteral("freeMemoryText"),
                  QStringLiteral("Please wait while the Message List memory is freed ...")}) {}

bool FreeStoreAtExit(MessageStore& store, QWidget* reference, const ThreadStarter& starter) {
    store.WaitForFreeing();
    if (store.Count() < kFreeMemoryDialogThreshold) {
        store.FreeMessageStore();
        return false;
    }
    FreeMemoryDialog dialog(reference);
    CentreWindow(&dialog, reference);
    // Both lambdas hold references to locals or arguments, so Run must be through with them before
    // it returns.
    const WorkPlace place = BackgroundWork(starter).Run([&store] { store.FreeMessageStore(); },
                                                        [&dialog] { dialog.show(); }, 0);
    dialog.Finish();
    return place == WorkPlace::OwnThread;
}

}  // namespace qs
