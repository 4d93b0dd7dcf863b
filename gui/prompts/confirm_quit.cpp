// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/prompts/confirm_quit.h"

#include <QWidget>

#include "gui/prompts/confirm_dialog.h"

namespace qs {

namespace {

// Asks the quit and stop questions through one modal dialog and turns its result into a bool,
// where everything but Yes means no. Once the program is ending, the answer is no without a
// dialog.
bool AskYesNo(PromptContext& context, const QString& question) {
    if (context.Ending()) {
        return false;
    }
    if (context.WindowMinimised()) {
        context.RestoreMainWindow();
    }
    if (QWidget* main = context.MainWindow()) {
        main->raise();
        main->activateWindow();
    }
    QWidget* status = context.StatusWindow();
    ConfirmDialog dialog(PromptBitmap::Question, question, context,
                         status != nullptr ? status : context.MainWindow());
    // EndOpenPrompts passes over a prompt without an ending answer, so this must be set before
    // exec blocks.
    dialog.SetEndingAnswer(ConfirmNo);
    return dialog.exec() == ConfirmYes;
}

}  // namespace

// The two settings are tested before AskYesNo, so they give true even while the program is ending.
bool ConfirmQuit(PromptContext& context, const Settings& settings, const RunSwitches& switches) {
    if (settings.ConfirmExit == 0 || switches.ExitWhenDone != 0) {
        return true;
    }
    return AskYesNo(context, QStringLiteral("Do you want to quit Quillstead?"));
}

bool ConfirmStop(PromptContext& context) {
    return AskYesNo(context, QStringLiteral("Do you want to stop the comparison?"));
}

}  // namespace qs
