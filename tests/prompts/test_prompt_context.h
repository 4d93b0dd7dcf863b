// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A stand-in for the main window around the prompts: a real top-level widget as the main
// window, an optional status window, a minimised flag and the StayOnTop setting, with
// counts of what the prompts asked of it. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "gui/common/prompt_context.h"

namespace qs::test {

class TestPromptContext : public PromptContext {
  public:
    TestPromptContext();

    QWidget* MainWindow() const override { return main_.get(); }
    QWidget* StatusWindow() const override { return status_.get(); }
    bool WindowMinimised() const override { return minimised_; }
    void RestoreMainWindow() override;
    bool StayOnTop() const override { return stayOnTop_; }
    void ToggleStayOnTop() override;
    bool ShowHelpTopic(int context) override {
        helpTopics.push_back(context);
        return true;
    }
    void ApplyControlHelp(QWidget*) override { ++controlHelpApplied; }
    bool Ending() const override { return ending; }

    void SetMinimised(bool minimised) { minimised_ = minimised; }
    // Makes a status window over the main window (or drops it).
    void SetStatusWindow(bool exists);

    int restores = 0;
    int toggles = 0;
    std::vector<int> helpTopics;  // every help context asked for, in order
    int controlHelpApplied = 0;
    bool ending = false;  // the program is ending

  private:
    std::unique_ptr<QWidget> main_;
    std::unique_ptr<QWidget> status_;
    bool minimised_ = false;
    bool stayOnTop_ = false;
};

}  // namespace qs::test
