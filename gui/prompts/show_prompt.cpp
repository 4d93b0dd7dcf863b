// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/prompts/show_prompt.h"

#include <QWidget>

#include "engine/host.h"
#include "gui/prompts/end_prompts.h"
#include "gui/prompts/prompt_dialog.h"

namespace qs {

namespace {

// Turns the engine's plain strings and button masks into modal prompts and returns the id of the
// button pressed. ShowPrompt and ShowErrorPrompt answer at once when the program is ending;
// otherwise they clean the texts, bring the window forward, set the ending answer and block in
// exec. OneInstanceNotice keeps one notice open and counts further refused starts in it.
constexpr qsizetype kMaxCaptionChars = 259;

QString DisplayText(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The system's error texts end in a line break, which would only add an empty line.
QString MainText(const std::string& text) {
    // DisplayText has already made each CR LF a single line feed, so "Failed.\r\n" loses its whole
    // line end in the loop.
    QString shown = DisplayText(text);
    while (shown.endsWith(QLatin1Char('\n'))) {
        shown.chop(1);
    }
    return shown;
}

QString CaptionOf(const std::string& caption) {
    if (caption.empty()) {
        return QStringLiteral("Quillstead");
    }
    QString text = QString::fromStdString(caption);
    // The limit counts UTF-16 units: 300 are cut to 259, or to 258 when the last one kept opens a
    // pair.
    if (text.size() > kMaxCaptionChars) {
        text.truncate(kMaxCaptionChars);
        // Never leave half of a character pair behind.
        if (text.back().isHighSurrogate()) {
            text.chop(1);
        }
    }
    return text;
}

void BringForward(QWidget* window) {
    if (window != nullptr) {
        // The widget may be a child, so the call goes to its top-level window.
        window->window()->raise();
        window->window()->activateWindow();
    }
}

void RestoreMainWindow(PromptContext& context) {
    if (context.WindowMinimised()) {
        context.RestoreMainWindow();
    }
}

QWidget* NoticeOwner(PromptContext& context) {
    QWidget* status = context.StatusWindow();
    return status != nullptr ? status : context.MainWindow();
}

}  // namespace

int ShowPrompt(PromptContext& context, const std::string& text, const std::string* details,
               QWidget* owner, int buttons, const std::string& caption) {
    const int ending = EndingAnswerFor(buttons);
    if (context.Ending()) {
        return ending;
    }
    PromptRequest request;
    request.bitmap = PromptBitmap::Exclamation;
    request.text = MainText(text);
    request.buttons = buttons;
    // With null details the text stays empty, and the dialog then hides the button although the
    // mask asks for it.
    if ((buttons & PromptDetails) != 0 && details != nullptr) {
        request.details = DisplayText(*details);
    }
    request.caption = CaptionOf(caption);
    RestoreMainWindow(context);
    BringForward(owner);
    PromptDialog dialog(PromptTemplate::Message, request, context, owner);
    dialog.SetEndingAnswer(ending);
    return dialog.exec();
}

int ShowErrorPrompt(PromptContext& context, const std::string& text, const std::string& details,
                    bool offerSkip, QWidget* owner) {
    if (context.Ending()) {
        return PromptAbort;
    }
    PromptRequest request;
    request.bitmap = PromptBitmap::Exclamation;
    request.text = MainText(text);
    // Skip is in the mask only when the caller allows it, so the dialog cannot return it
    // otherwise.
    request.buttons = PromptRetry | PromptAbort | (offerSkip ? PromptSkip : 0);
    if (!details.empty()) {
        request.buttons |= PromptDetails;
        request.details = DisplayText(details);
    }
    RestoreMainWindow(context);
    BringForward(context.MainWindow());
    PromptDialog dialog(PromptTemplate::ErrorMessage, request, context, owner);
    dialog.SetEndingAnswer(PromptAbort);
    return dialog.exec();
}

void OneInstanceNotice::Refused(bool quietMode) {
    RestoreMainWindow(context_);
    BringForward(context_.MainWindow());
    // In quiet mode the main window still comes forward, but nothing is shown or counted.
    if (quietMode || context_.Ending()) {
        return;
    }
    ++counted_;
    // exec below runs an event loop, so another refusal can enter here while the notice is open.
    // It updates that notice and returns, and the first call goes on waiting.
    if (open_ != nullptr) {
        open_->ShowRefusedStarts(counted_);
        BringForward(open_);
        return;
    }
    PromptRequest request;
    request.bitmap = PromptBitmap::Exclamation;
    // On the heap: the status window that owns it during a run goes when the run ends,
    // perhaps while the notice is open, and takes the notice with it.
    open_ = new PromptDialog(PromptTemplate::OneInstance, request, context_, NoticeOwner(context_));
    open_->SetEndingAnswer(NoticeOk);
    open_->exec();
    delete open_;
    // The next notice starts from zero, so its count line stays hidden until a second refusal.
    counted_ = 0;
}

}  // namespace qs
