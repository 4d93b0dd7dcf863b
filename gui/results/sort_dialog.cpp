// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/results/sort_dialog.h"

#include <atomic>

#include <QTimer>

#include "engine/message_store.h"
#include "gui/common/centre_window.h"
#include "results/compare_messages.h"
#include "settings/settings.h"

namespace qs {

// Runs a sort through BackgroundWork while a wait window shows, and turns the bool the work
// returns into a SortOutcome. SortWithStatusDialog supplies the store's sort as that work;
// RunSortThread owns the window and the result flag, both of which live on its stack until the run
// has ended.
SortDialog::SortDialog(QWidget* owner)
    : WaitDialog(owner, {QStringLiteral("sortingStatusDialog"), QStringLiteral("Sorting"),
                         QStringLiteral("Quillstead - Sorting..."), QStringLiteral("sortingText"),
                         QStringLiteral("Sorting Comparison Messages - Please Wait...")}) {}

SortOutcome RunSortThread(QWidget* owner, const std::function<bool()>& work,
                          const std::function<void()>& restoreOwner,
                          const std::function<void(SortDialog&)>& shown,
                          const ThreadStarter& starter) {
    SortDialog dialog(owner);
    CentreWindow(&dialog, owner);
    std::atomic<bool> changed = false;
    const WorkPlace place = BackgroundWork(starter).Run(
        [&work, &changed] { changed = work(); },
        [&dialog, &shown] {
            dialog.show();
            if (shown) {
                // Queued rather than called, so it runs from the event loop after the window is
                // shown; with the dialog as context, the call is dropped if the dialog goes first.
                QTimer::singleShot(0, &dialog, [&dialog, &shown] { shown(dialog); });
            }
        },
        0);
    dialog.Finish();
    if (place == WorkPlace::WindowThread && restoreOwner) {
        restoreOwner();
    }
    return changed ? SortOutcome::Sorted : SortOutcome::Unchanged;
}

SortOutcome SortWithStatusDialog(MessageStore& store, const Settings& settings, QWidget* owner,
                                 const std::function<void()>& restoreOwner) {
    // Only the two sort fields are copied, and the lambda holds them by value.
    Settings state;
    state.SortKey = settings.SortKey;
    state.SortDescending = settings.SortDescending;
    return RunSortThread(
        owner, [&store, state] { return SortMessages(store, state); }, restoreOwner);
}

}  // namespace qs
