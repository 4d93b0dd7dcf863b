// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the tray icon shows and offers, without a tray: its tip, which frame of which set it
// shows, whether the animation runs, and the items of its menu, from the run's state as the
// main window passes it in. The tray icon widget (tray_icon.h) puts this on the screen.
//
// While the icon is in the tray and a run is on, every step moves to the next of the four
// frames; the set (idle or messages) follows whether the store holds messages at each step.
// A run's end is picked up at the next step: the animation stops on frame 0 and the tip says
// "Quillstead - Inactive". Pausing changes the tip only; the animation goes on. Without frame
// pictures the program's icon is shown and does not move, but the steps still run, so that
// the end of the run still reaches the tip.
//
// Errors: none. Threads: any one thread at a time (the window thread in the program).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qs {

// The run as the main window sees it at one moment.
struct TrayRunState {
    bool runActive = false;
    bool runPaused = false;
    bool hasMessages = false;  // the message store holds at least one message
    bool stayOnTop = false;    // the StayOnTop setting, for the menu's check mark
    // The share of the run done, when the size of its pair's last complete run is known.
    std::optional<int> percent;
};

inline constexpr const char* kTrayTipComparing = "Quillstead - Comparing";
inline constexpr const char* kTrayTipPaused = "Quillstead - Paused";
inline constexpr const char* kTrayTipInactive = "Quillstead - Inactive";
inline constexpr int kTrayFrameCount = 4;
inline constexpr int kTrayStepMs = 500;

// The picture to show: frame `frame` of the idle or the messages set, or the program's own
// icon when there are no frames.
struct TrayPicture {
    bool appIcon = false;
    bool messages = false;
    int frame = 0;

    friend bool operator==(const TrayPicture&, const TrayPicture&) = default;
};

// One entry of the tray menu; command 0 is a separator.
struct TrayMenuItem {
    int command = 0;
    bool paused = false;  // item 120 reads "Res&ume" rather than "&Pause"
    bool checked = false;
    bool isDefault = false;

    friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

// The menu from top to bottom: Stop and Pause/Resume while a run is on, else Start; Stay On
// Top (checked when on); a separator; Restore (the default); a separator; Close.
[[nodiscard]] std::vector<TrayMenuItem> TrayMenuItems(const TrayRunState& state);

class TrayState {
  public:
    explicit TrayState(bool framesAvailable = true) : framesAvailable_(framesAvailable) {}

    // The icon goes into the tray: tip and picture from `state`, animation on during a run.
    void Enter(const TrayRunState& state);
    // The icon leaves the tray: the animation stops and the frame goes back to 0.
    void Leave();
    // A new look at the run (one per poll, or after a start, pause or resume). A run that
    // starts turns the animation on; a pause or resume changes the tip. A run that has ended
    // is left to the next Step, as the animation is.
    void Update(const TrayRunState& state);
    // One animation step (every kTrayStepMs while Animating()).
    void Step();

    [[nodiscard]] bool InTray() const { return inTray_; }
    [[nodiscard]] bool Animating() const { return animating_; }
    [[nodiscard]] const char* Tip() const { return tip_; }
    // The tip as shown: with the share done while a run is on and its share is known
    // ("Quillstead - Comparing (42 %)").
    [[nodiscard]] std::string TipText() const;
    [[nodiscard]] TrayPicture Picture() const { return picture_; }
    // The latest state passed in, for the menu.
    [[nodiscard]] const TrayRunState& Run() const { return run_; }

  private:
    [[nodiscard]] const char* RunTip() const;
    [[nodiscard]] TrayPicture Current() const;

    bool framesAvailable_;
    bool inTray_ = false;
    bool animating_ = false;
    int frame_ = 0;
    const char* tip_ = kTrayTipInactive;
    TrayPicture picture_;
    TrayRunState run_;
};

}  // namespace qs
