// A host without windows, for the console front end and for tests: the three boxes are
// PathBox models, prompts are answered from a script (Retry, then Skip, ...) and every
// prompt shown is recorded. Thread-safe: the comparison thread may call it while a test
// or the front end reads what it recorded.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "config/mru_list.h"
#include "config/settings.h"
#include "engine/host.h"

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

class HeadlessHost : public Host {
  public:
    // `settings` gives MRULength for the recent lists.
    explicit HeadlessHost(const Settings& settings) : settings_(settings) {}

    // Answers for the next prompts, in order. When the script is empty, a message prompt
    // is answered with its first button (OK, else Yes) and an error prompt with Abort.
    void ScriptAnswers(std::initializer_list<int> answers);
    [[nodiscard]] std::vector<ShownPrompt> Prompts() const;

    PathBox& BoxModel(Box box);
    [[nodiscard]] std::string FocusAfterRun() const;  // "", "Source", "Target" or "Filter"
    // Whether SelectBoxText was called for the box.
    [[nodiscard]] bool BoxSelected(Box box) const;

    void SetWindowMinimised(bool minimised) { minimised_ = minimised; }
    [[nodiscard]] int RestoreCount() const { return restores_; }

    std::string ReadBoxText(Box box) override;
    void WriteBoxText(Box box, const std::string& text) override;
    void SelectBoxText(Box box) override;
    void SetFocusAfterRun(Box box) override;
    void UpdateMruLists() override;
    int IconIndex(const std::string& path, bool isFolder) override;
    int ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                   int buttons, const std::string& caption) override;
    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override;
    bool WindowMinimised() override { return minimised_; }
    void RestoreMainWindow() override;

  private:
    const Settings& settings_;
    mutable std::mutex lock_;
    PathBox boxes_[3];
    std::string focusAfterRun_;
    bool selected_[3] = {false, false, false};
    std::deque<int> script_;
    std::vector<ShownPrompt> prompts_;
    std::atomic<bool> minimised_{false};
    std::atomic<int> restores_{0};
};

}  // namespace qs
