#include "gui/frame/free_memory_dialog.h"

#include <thread>

#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include "engine/message_store.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"

namespace qs {

FreeMemoryDialog::FreeMemoryDialog(QWidget* reference) : QDialog(reference) {
    SetControlId(this, 0, QStringLiteral("freeMemoryDialog"), QStringLiteral("Closing"));
    setWindowTitle(QStringLiteral("Quillstead - Closing ..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* text =
        new QLabel(QStringLiteral("Please wait while the Message List memory is freed ..."), this);
    text->setAlignment(Qt::AlignCenter);
    SetControlId(text, 0, QStringLiteral("freeMemoryText"), text->text());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(text);
    setFixedSize(sizeHint());
}

void FreeMemoryDialog::Finish() {
    finished_ = true;
    accept();
}

void FreeMemoryDialog::reject() {
    if (finished_) {
        QDialog::reject();
    }
}

void FreeMemoryDialog::closeEvent(QCloseEvent* event) {
    if (!finished_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool FreeStoreAtExit(MessageStore& store, QWidget* reference) {
    store.WaitForFreeing();
    if (store.Count() < kFreeMemoryDialogThreshold) {
        store.FreeMessageStore();
        return false;
    }
    FreeMemoryDialog dialog(reference);
    CentreWindow(&dialog, reference);
    std::thread freeing([&store, &dialog] {
        store.FreeMessageStore();
        // The dialog outlives the thread: the window thread joins it only after the
        // dialog's loop has ended, and that loop ends only through this call.
        QMetaObject::invokeMethod(&dialog, &FreeMemoryDialog::Finish, Qt::QueuedConnection);
    });
    dialog.exec();
    freeing.join();
    return true;
}

}  // namespace qs
