// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders every prompt, as a person would see it, to PNG files for a look by eye:
//   prompt_screens OUTPUT_FOLDER SUFFIX
// Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for the 2x pictures.
#include <functional>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTextStream>

#include "engine/host.h"
#include "gui/common/control_id.h"
#include "gui/prompts/confirm_dialog.h"
#include "gui/prompts/prompt_dialog.h"
#include "screen_files.h"
#include "test_prompt_context.h"

namespace {

using qs::PromptRequest;
using qs::PromptTemplate;

// Shows the dialog without running it modally, so the call returns at once and one dialog after
// another can be pictured with nobody answering. Returns whether the picture was saved. With
// `openDetails` the Details button is clicked first, so the dialog must have that control: the
// cast and the click are not checked for null.
bool Save(QWidget& dialog, const QString& folder, const QString& name, const QString& suffix,
          bool openDetails = false) {
    dialog.show();
    // Lets the pending show, layout and paint events run, so the grab sees the dialog in its final
    // layout.
    QApplication::processEvents();
    if (openDetails) {
        static_cast<QPushButton*>(qs::FindControl(&dialog, qs::PromptDetails))->click();
        // The click changes the size of the dialog; a second round of events settles that before
        // the picture is taken.
        QApplication::processEvents();
    }
    const bool saved = qs::test::SavePicture(dialog.grab(), {folder, suffix}, name);
    dialog.hide();
    return saved;
}

// Fills in the three fields these pictures vary and leaves the rest of the request at its
// defaults. `buttons` is a mask of button ids, for example 384 for OK (256) plus Details (128).
PromptRequest Request(const QString& text, int buttons, const QString& details = QString()) {
    PromptRequest request;
    request.text = text;
    request.buttons = buttons;
    request.details = details;
    return request;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<qs::test::ScreenFolder> where = qs::test::ScreenFolderFrom(argc, argv);
    // Exit code 2 means that the arguments gave no usable output folder, as opposed to 1 at the
    // end, which means that a picture could not be saved.
    if (!where) {
        return 2;
    }
    const QString folder = where->folder;
    const QString suffix = where->suffix;
    qs::test::TestPromptContext context;
    const QString details = QStringLiteral(
        "Access denied.\n/home/user/projects/archive/2023/reports/quarterly/summary.ods");
    const QString errorText = QStringLiteral("System Error 5:\nAccess denied.");
    bool ok = true;

    qs::PromptDialog ok256(PromptTemplate::Message,
                           Request(QStringLiteral("The comparison found no differences."), 256),
                           context, nullptr);
    // Save stands before `&& ok` here and below: with the operands swapped, one failed picture
    // would short-circuit the rest and they would never be written.
    ok = Save(ok256, folder, QStringLiteral("message-ok"), suffix) && ok;

    // 224 is 32 + 64 + 128: Yes, No and Details. The text is long enough to show how the message
    // wraps.
    qs::PromptDialog yesNo(
        PromptTemplate::Message,
        Request(QStringLiteral("The message limit has been reached. Do you want to go on "
                               "comparing and keep adding messages to the list?"),
                224, details),
        context, nullptr);
    ok = Save(yesNo, folder, QStringLiteral("message-yes-no"), suffix) && ok;

    // The path has no spaces to break at, which shows what the label does with a word wider than
    // its line.
    qs::PromptDialog longPath(
        PromptTemplate::Message,
        Request(QStringLiteral("Unable to open /home/user/projects/archive/2023/reports/"
                               "quarterly/very-long-folder-name-without-spaces/summary.ods"),
                384, details),
        context, nullptr);
    ok = Save(longPath, folder, QStringLiteral("message-long-path"), suffix) && ok;

    qs::PromptDialog withDetails(
        PromptTemplate::Message,
        Request(QStringLiteral("Source path cannot exceed 4095 characters"), 384, details), context,
        nullptr);
    ok = Save(withDetails, folder, QStringLiteral("message-details-open"), suffix, true) && ok;

    // No details are passed and their bit is left out, so this is the error prompt at its
    // smallest; the next one adds Skip and Details.
    qs::PromptDialog error(PromptTemplate::ErrorMessage,
                           Request(errorText, qs::PromptRetry | qs::PromptAbort), context, nullptr);
    ok = Save(error, folder, QStringLiteral("error"), suffix) && ok;

    qs::PromptDialog errorSkip(
        PromptTemplate::ErrorMessage,
        Request(errorText, qs::PromptRetry | qs::PromptAbort | qs::PromptSkip | qs::PromptDetails,
                details),
        context, nullptr);
    ok = Save(errorSkip, folder, QStringLiteral("error-skip"), suffix) && ok;

    qs::PromptDialog errorDetails(
        PromptTemplate::ErrorMessage,
        Request(errorText, qs::PromptRetry | qs::PromptAbort | qs::PromptSkip | qs::PromptDetails,
                details),
        context, nullptr);
    ok = Save(errorDetails, folder, QStringLiteral("error-details-open"), suffix, true) && ok;

    // The confirmation is a class of its own and takes its picture and text directly instead of a
    // request.
    qs::ConfirmDialog confirm(qs::PromptBitmap::Question,
                              QStringLiteral("Do you want to quit Quillstead?"), context, nullptr);
    ok = Save(confirm, folder, QStringLiteral("confirm-exit"), suffix) && ok;

    // An empty request is enough here, because this template brings its own caption and text.
    qs::PromptDialog notice(PromptTemplate::OneInstance, PromptRequest{}, context, nullptr);
    ok = Save(notice, folder, QStringLiteral("one-instance"), suffix) && ok;
    qs::PromptDialog counted(PromptTemplate::OneInstance, PromptRequest{}, context, nullptr);
    // The count has to be set before Save, which takes the picture and hides the dialog again.
    counted.ShowRefusedStarts(3506);
    ok = Save(counted, folder, QStringLiteral("one-instance-counted"), suffix) && ok;
    return ok ? 0 : 1;
}
