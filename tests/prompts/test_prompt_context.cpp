// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "test_prompt_context.h"

namespace qs::test {

// Holds the window state that prompts read and counts their requests; restoring or toggling
// changes flags only, not the real widget.
TestPromptContext::TestPromptContext() : main_(std::make_unique<QWidget>()) {
    main_->setObjectName(QStringLiteral("mainWindow"));
    main_->setGeometry(100, 80, 640, 480);
}

void TestPromptContext::RestoreMainWindow() {
    ++restores;
    minimised_ = false;
}

void TestPromptContext::ToggleStayOnTop() {
    ++toggles;
    stayOnTop_ = !stayOnTop_;
}

void TestPromptContext::SetStatusWindow(bool exists) {
    if (!exists) {
        status_.reset();
        return;
    }
    // Both main_ and status_ own this widget. status_ is declared later, so it is destroyed first
    // and detaches from its parent before main_ goes.
    status_ = std::make_unique<QWidget>(main_.get(), Qt::Dialog);
    status_->setObjectName(QStringLiteral("statusWindow"));
    status_->setGeometry(200, 200, 300, 120);
}

}  // namespace qs::test
