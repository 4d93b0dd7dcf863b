// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A host for tests: the headless host's boxes, prompts answered from a script (Retry, then
// Skip, ...) and every prompt shown recorded, with which boxes had their text selected.
// Thread-safe: the comparison thread may call it while a test reads what it recorded.
#pragma once

#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/headless_host.h"

namespace qs {

struct ShownPrompt {
    bool errorPrompt = false;  // ShowErrorPrompt rather than ShowPrompt
    std::string text;
    std::string details;  // empty when none was shown
    PromptOwner owner = PromptOwner::MainWindow;
    int buttons = 0;  // the mask; for an error prompt 96 or 112, plus 128 with details
    std::string caption;
    int answer = 0;
};

class ScriptedHost : public HeadlessHost {
  public:
    using HeadlessHost::HeadlessHost;

    // Answers for the next prompts, in order. When the script is empty, a message prompt
    // is answered with its first button (OK, else Yes) and an error prompt with Abort.
    void ScriptAnswers(std::initializer_list<int> answers);
    [[nodiscard]] std::vector<ShownPrompt> Prompts() const;
    // Whether SelectBoxText was called for the box.
    [[nodiscard]] bool BoxSelected(Box box) const;

    void SelectBoxText(Box box) override;
    int ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                   int buttons, const std::string& caption) override;
    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override;

  private:
    // The next scripted answer, or `fallback` when the script has run out.
    int NextAnswer(int fallback);

    mutable std::mutex lock_;
    bool selected_[3] = {false, false, false};
    std::deque<int> script_;
    std::vector<ShownPrompt> prompts_;
};

}  // namespace qs
