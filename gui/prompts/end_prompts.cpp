// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/prompts/end_prompts.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "engine/host.h"
#include "gui/common/prompt_window.h"

namespace qs {

int EndingAnswerFor(int buttons) {
    if ((buttons & PromptNo) != 0) {
        return PromptNo;
    }
    if ((buttons & PromptOk) != 0) {
        return PromptOk;
    }
    return PromptYes;
}

void EndOpenPrompts() {
    // Collected first: ending one may close others (a notice owned by a window that goes).
    std::vector<QPointer<PromptWindow>> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* prompt = qobject_cast<PromptWindow*>(widget);
        if (prompt != nullptr && prompt->isVisible() && prompt->EndingAnswer()) {
            open.emplace_back(prompt);
        }
    }
    for (const QPointer<PromptWindow>& prompt : open) {
        if (prompt != nullptr && prompt->isVisible()) {
            prompt->done(*prompt->EndingAnswer());
        }
    }
}

}  // namespace qs
