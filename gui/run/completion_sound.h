// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The sound played when a run ends (PlaySound with SoundPath). A sound file that does not
// exist is written to the error file as " Unable to find sound file "; one that cannot be
// played (no sound library in this build, no sound device, a format it does not know) as
// " Unable to play sound file ". Nothing is shown to the user, and the run's end never
// waits for the sound: it is played in the background.
//
// Threads: the window thread. The player is created on first use and lives as long as
// this object.
#pragma once

#include <memory>

#include "engine/comparison_context.h"

namespace qs {

class CompletionSound {
  public:
    CompletionSound();
    ~CompletionSound();
    CompletionSound(const CompletionSound&) = delete;
    CompletionSound& operator=(const CompletionSound&) = delete;

    // Plays SoundPath when PlaySound is on.
    void Play(ComparisonContext& ctx);

  private:
    class Player;
    std::unique_ptr<Player> player_;
};

}  // namespace qs
