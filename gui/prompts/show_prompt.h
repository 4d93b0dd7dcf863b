// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The program's questions and messages, each a modal prompt owned by the given window.
// Before a prompt is shown, a minimised main window is restored and the owner comes to
// the foreground, so that nothing is ever asked from a hidden window. Texts are UTF-8;
// their "\r\n" line ends show as line breaks. Each returns the id of the button pressed;
// once the program ends, the answer of end_prompts.h instead.
// GUI thread only: the engine's thread reaches them through the GUI host, which carries
// the call over and waits.
#pragma once

#include <QPointer>
#include <string>

#include "gui/common/prompt_context.h"
#include "gui/prompts/prompt_dialog.h"

class QWidget;

namespace qs {

// A message or question: MESSAGEDIALOG with the buttons of `buttons` (PromptOk, PromptYes,
// PromptNo), and Details when the mask holds PromptDetails and `details` is a non-empty
// text. An empty caption is "Quillstead"; a longer one than 259 characters is cut there.
// Returns PromptOk, PromptYes or PromptNo.
int ShowPrompt(PromptContext& context, const std::string& text, const std::string* details,
               QWidget* owner, int buttons, const std::string& caption);

// A system error: Abort and Retry, Skip when offered, Details when `details` is not empty.
// Returns PromptAbort, PromptRetry or PromptSkip.
int ShowErrorPrompt(PromptContext& context, const std::string& text, const std::string& details,
                    bool offerSkip, QWidget* owner);

// Tells that second starts of the program were refused, one notice at a time: a start
// refused while the notice is open brings it forward and is counted into it, so that a
// stream of starts never stacks notices. The notice is owned by the status window when one
// exists, and goes with it. In quiet mode only the main window is restored and brought
// forward.
class OneInstanceNotice {
  public:
    explicit OneInstanceNotice(PromptContext& context) : context_(context) {}
    OneInstanceNotice(const OneInstanceNotice&) = delete;
    OneInstanceNotice& operator=(const OneInstanceNotice&) = delete;

    // One more start was refused. Returns when the notice it opened is closed, at once
    // when a notice is open already or in quiet mode.
    void Refused(bool quietMode);

  private:
    PromptContext& context_;
    QPointer<PromptDialog> open_;
    int counted_ = 0;  // the starts refused since the open notice appeared
};

}  // namespace qs
