// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Helpers for the message list's tests and pictures: a store filled the way the engine
// fills it (StoreInsert at the end, folder keys negative), and a window that holds the list
// beside two line edits standing in for the Target and Filter boxes. GUI thread only.
#pragma once

#include <string>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "engine/event_flags.h"
#include "engine/message_store.h"
#include "gui/list/message_list_view.h"

namespace qs::test {

// Appends one message as AddMessage would and returns its row.
inline int AddRow(MessageStore& store, const std::string& path, const std::string& message,
                  bool folder = false, uint32_t flags = EF_SIZE) {
    const int n = static_cast<int>(store.Count());
    return store.StoreInsert(n, path, message, folder ? -(n + 1) : n + 1, 0, flags, nullptr,
                             nullptr);
}

// The list in a window with a Target box above and a Filter box below it.
struct ListWindow {
    explicit ListWindow(const MessageStore& store) : list(new MessageListView(store)) {
        auto* layout = new QVBoxLayout(&window);
        target->setObjectName(QStringLiteral("target"));
        filter->setObjectName(QStringLiteral("filter"));
        layout->addWidget(target);
        layout->addWidget(list);
        layout->addWidget(filter);
        list->SetTabHooks([this] { filter->setFocus(Qt::TabFocusReason); },
                          [this] { target->setFocus(Qt::BacktabFocusReason); });
    }

    QWidget window;
    QLineEdit* target = new QLineEdit;
    MessageListView* list;
    QLineEdit* filter = new QLineEdit;
};

}  // namespace qs::test
