#include "gui/results/sort_dialog.h"

#include <atomic>
#include <system_error>
#include <thread>

#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/message_store.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "results/compare_messages.h"
#include "settings/settings.h"

namespace qs {

SortDialog::SortDialog(QWidget* owner) : QDialog(owner) {
    SetControlId(this, 0, QStringLiteral("sortingStatusDialog"), QStringLiteral("Sorting"));
    setWindowTitle(QStringLiteral("Quillstead - Sorting..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* text = new QLabel(QStringLiteral("Sorting Comparison Messages - Please Wait..."), this);
    text->setAlignment(Qt::AlignCenter);
    SetControlId(text, 0, QStringLiteral("sortingText"), text->text());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(text);
    setFixedSize(sizeHint());
}

void SortDialog::Finish() {
    finished_ = true;
    accept();
}

void SortDialog::reject() {
    if (finished_) {
        QDialog::reject();
    }
}

void SortDialog::closeEvent(QCloseEvent* event) {
    if (!finished_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

SortOutcome RunSortThread(QWidget* owner, std::function<bool()> work,
                          const std::function<void()>& restoreOwner,
                          const std::function<void(SortDialog&)>& shown) {
    SortDialog dialog(owner);
    CentreWindow(&dialog, owner);
    std::atomic<bool> changed = false;
    std::thread sorter;
    try {
        sorter = std::thread([&work, &changed, &dialog] {
            changed = work();
            // The dialog outlives the thread: the window thread joins it only after the
            // dialog's loop has ended, and that loop ends only through this call.
            QMetaObject::invokeMethod(&dialog, &SortDialog::Finish, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        if (restoreOwner) {
            restoreOwner();
        }
        return SortOutcome::NotStarted;
    }
    if (shown) {
        QTimer::singleShot(0, &dialog, [&dialog, &shown] { shown(dialog); });
    }
    dialog.exec();
    sorter.join();
    return changed ? SortOutcome::Sorted : SortOutcome::Unchanged;
}

SortOutcome SortWithStatusDialog(MessageStore& store, const Settings& settings, QWidget* owner,
                                 const std::function<void()>& restoreOwner) {
    Settings state;
    state.SortKey = settings.SortKey;
    state.SortDescending = settings.SortDescending;
    return RunSortThread(
        owner, [&store, state] { return SortMessages(store, state); }, restoreOwner);
}

}  // namespace qs
