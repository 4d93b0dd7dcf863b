// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the prompts need from the windows around them: the main window (the reference for
// centring and the owner of the stay-on-top switch), the comparison status window when
// one exists, and the minimised state. The shell implements it; tests give their own.
// Called on the GUI thread only, but for Ending(), which any thread may ask.
#pragma once

class QWidget;

namespace qs {

class PromptContext {
  public:
    virtual ~PromptContext() = default;

    [[nodiscard]] virtual QWidget* MainWindow() const = 0;
    // The comparison status window; null when none exists.
    [[nodiscard]] virtual QWidget* StatusWindow() const = 0;

    // The main window is minimised or hidden in the tray; RestoreMainWindow brings it
    // back, so that nothing is ever asked from a hidden window.
    [[nodiscard]] virtual bool WindowMinimised() const = 0;
    virtual void RestoreMainWindow() = 0;

    // The StayOnTop setting, and its toggle (the main window's command 112).
    [[nodiscard]] virtual bool StayOnTop() const = 0;
    virtual void ToggleStayOnTop() = 0;

    // Opens the help page of a help context (F1 in a dialog); false, showing nothing, when
    // there is no help or no page for it.
    virtual bool ShowHelpTopic(int /*context*/) { return false; }
    // Gives the controls of a dialog their What's This texts, by their control ids.
    virtual void ApplyControlHelp(QWidget* /*dialog*/) {}

    // The program is ending (a signal, the session's end): a prompt asks nothing and gets
    // the answer that starts nothing further, and a copy, move or delete stops as its
    // Cancel stops it, so that nothing holds the end back.
    [[nodiscard]] virtual bool Ending() const { return false; }
};

}  // namespace qs
