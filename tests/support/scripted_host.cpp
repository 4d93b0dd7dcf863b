// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "support/scripted_host.h"

#include <cstddef>

namespace qs {
namespace {

// Passes each prompt to the headless host first, then puts the next scripted answer, if one is
// left, in place of that host's result and records the prompt with the answer given. Message and
// error prompts draw on the same script, so answers must be queued in the order the prompts will
// come. One lock guards the script, the record and the selection flags.
constexpr const char* kProgramCaption = "Quillstead";

}  // namespace

void ScriptedHost::ScriptAnswers(std::initializer_list<int> answers) {
    std::lock_guard guard(lock_);
    // Added at the end, so answers still waiting are used before these.
    script_.insert(script_.end(), answers.begin(), answers.end());
}

std::vector<ShownPrompt> ScriptedHost::Prompts() const {
    std::lock_guard guard(lock_);
    return prompts_;
}

bool ScriptedHost::BoxSelected(Box box) const {
    std::lock_guard guard(lock_);
    return selected_[static_cast<std::size_t>(box)];
}

void ScriptedHost::SelectBoxText(Box box) {
    std::lock_guard guard(lock_);
    selected_[static_cast<std::size_t>(box)] = true;
}

// The caller must hold lock_; a std::mutex cannot be taken twice by one thread.
int ScriptedHost::NextAnswer(int fallback) {
    if (script_.empty()) {
        return fallback;
    }
    const int answer = script_.front();
    script_.pop_front();
    return answer;
}

int ScriptedHost::ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                             int buttons, const std::string& caption) {
    const int unanswered = HeadlessHost::ShowPrompt(text, details, owner, buttons, caption);
    std::lock_guard guard(lock_);
    ShownPrompt shown;
    shown.text = text;
    // Details are recorded only if the mask offers them and they are not empty.
    if ((buttons & PromptDetails) != 0 && details != nullptr && !details->empty()) {
        shown.details = *details;
    }
    shown.owner = owner;
    shown.buttons = buttons;
    shown.caption = caption.empty() ? kProgramCaption : caption;
    shown.answer = NextAnswer(unanswered);
    prompts_.push_back(shown);
    return shown.answer;
}

int ScriptedHost::ShowErrorPrompt(const std::string& text, const std::string& details,
                                  bool offerSkip, PromptOwner owner) {
    const int unanswered = HeadlessHost::ShowErrorPrompt(text, details, offerSkip, owner);
    std::lock_guard guard(lock_);
    ShownPrompt shown;
    shown.errorPrompt = true;
    shown.text = text;
    // With a skip offered the mask is 112; details then make it 240.
    shown.buttons = PromptRetry | PromptAbort | (offerSkip ? PromptSkip : 0);
    if (!details.empty()) {
        shown.buttons |= PromptDetails;
        shown.details = details;
    }
    shown.owner = owner;
    shown.caption = "Quillstead - Error";
    shown.answer = NextAnswer(unanswered);
    prompts_.push_back(shown);
    return shown.answer;
}

}  // namespace qs
