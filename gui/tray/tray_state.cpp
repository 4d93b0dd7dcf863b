// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/tray/tray_state.h"

#include "gui/frame/command_table.h"

namespace qs {

// Works out the menu entries, tip and picture from the last run state passed in. Enter and Update
// store that state in run_; Step advances the frame or, once the run is over, settles the icon to
// idle. Tip and picture are kept rather than derived on request, so they can lag behind run_ until
// a step.
std::vector<TrayMenuItem> TrayMenuItems(const TrayRunState& state) {
    std::vector<TrayMenuItem> items;
    if (state.runActive) {
        items.push_back({kCmdStopComparison});
        items.push_back({.command = kCmdPauseResume, .paused = state.runPaused});
    } else {
        items.push_back({kCmdCompare});
    }
    items.push_back({.command = kCmdStayOnTop, .checked = state.stayOnTop});
    items.push_back({});
    items.push_back({.command = kCmdRestore, .isDefault = true});
    items.push_back({});
    items.push_back({kCmdExit});
    return items;
}

const char* TrayState::RunTip() const {
    if (!run_.runActive) {
        return kTrayTipInactive;
    }
    return run_.runPaused ? kTrayTipPaused : kTrayTipComparing;
}

std::string TrayState::TipText() const {
    std::string text = tip_;
    // The share goes as soon as run_ reports the end, a step before the tip itself changes:
    // "Comparing (42 %)", then "Comparing", then "Inactive".
    if (tip_ != kTrayTipInactive && run_.runActive && run_.percent) {
        text += " (" + std::to_string(*run_.percent) + " %)";
    }
    return text;
}

TrayPicture TrayState::Current() const {
    if (!framesAvailable_) {
        return {.appIcon = true};
    }
    return {.messages = run_.hasMessages, .frame = frame_};
}

void TrayState::Enter(const TrayRunState& state) {
    run_ = state;
    inTray_ = true;
    frame_ = 0;
    tip_ = RunTip();
    animating_ = run_.runActive;
    // Comes last because Current() reads the run_ and frame_ set above.
    picture_ = Current();
}

void TrayState::Leave() {
    inTray_ = false;
    animating_ = false;
    frame_ = 0;
}

void TrayState::Update(const TrayRunState& state) {
    run_ = state;
    // An ended run waits for the next step; an idle icon keeps what it shows.
    if (!inTray_ || !state.runActive) {
        return;
    }
    tip_ = RunTip();
    // While the animation runs, a changed hasMessages waits for Step to reach the picture.
    if (!animating_) {
        animating_ = true;
        picture_ = Current();
    }
}

void TrayState::Step() {
    if (!inTray_ || !animating_) {
        return;
    }
    if (run_.runActive) {
        if (framesAvailable_) {
            // Frame 3 is followed by frame 0.
            frame_ = (frame_ + 1) % kTrayFrameCount;
        }
    } else {
        animating_ = false;
        frame_ = 0;
        tip_ = kTrayTipInactive;
    }
    picture_ = Current();
}

}  // namespace qs
