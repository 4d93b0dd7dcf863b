// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The window-side steps of loading and saving the settings: what the main window shows for
// ShowMenuAccels, UseSubDirs, StayOnTop and the sort order, the Shift key, and the main
// window's size. The GUI overrides these; every default is inert (no window: nothing is
// shown, Shift is never held, there is no size to restore or to store), which is what the
// console front end uses. Called on the thread that owns the windows; never throws.
#pragma once

#include <climits>
#include <optional>

namespace qs {

struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

class SettingsWindow {
  public:
    virtual ~SettingsWindow() = default;

    // Shift is held down now (at start-up: use the defaults; at a save: skip it).
    virtual bool ShiftHeld() { return false; }

    // The main menu with the accelerator key texts (true) or without them (false).
    virtual void ShowMenuAccels(bool /*withAccelerators*/) {}
    // The "S&ubdirectories" toolbar button and menu item checked or not.
    virtual void ShowUseSubDirs(bool /*checked*/) {}
    // The "Stay On &Top" toolbar button and menu item checked or not; when checked the
    // main window also becomes topmost.
    virtual void ShowStayOnTop(bool /*checked*/) {}
    // Checks the Sort menu item with this command number (and unchecks the others).
    virtual void CheckSortItem(int /*command*/) {}

    // The smallest size the main window may have, and the screen's size.
    virtual WindowSize MinimumSize() { return {}; }
    virtual WindowSize ScreenSize() { return {INT_MAX, INT_MAX}; }
    // Gives the main window this outer size without moving it or changing its Z order.
    virtual void Resize(WindowSize /*size*/) {}

    // The main window is maximised.
    virtual bool IsMaximised() { return false; }
    // The main window's outer size; std::nullopt when there is no window, in which case
    // the stored window size is left as it is.
    virtual std::optional<WindowSize> OuterSize() { return std::nullopt; }
    // The main window is minimised or hidden in the tray.
    virtual bool WindowMinimised() { return false; }
};

}  // namespace qs
