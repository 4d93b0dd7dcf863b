// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/run/completion_sound.h"

#include "engine/error_file.h"

#ifdef QS_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace qs {

// The freedesktop sound library's context, or nothing where the build has none.
class CompletionSound::Player {
  public:
    // A context that can't be created is left null and not reported here; Play then returns false
    // for as long as this player lives, because it is not created again.
    Player() {
#ifdef QS_HAVE_CANBERRA
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
        }
#endif
    }
    ~Player() {
#ifdef QS_HAVE_CANBERRA
        if (context_ != nullptr) {
            ca_context_destroy(context_);
        }
#endif
    }
    // The raw context is destroyed in the destructor, so a copy would destroy it twice.
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starts playing `path`; false when it cannot be played.
    bool Play(const std::string& path) {
#ifdef QS_HAVE_CANBERRA
        // The call returns once the sound is started, without waiting for its end. The closing
        // nullptr ends the property list and must stay last.
        return context_ != nullptr && ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME,
                                                      path.c_str(), CA_PROP_EVENT_DESCRIPTION,
                                                      "Comparison finished", nullptr) == CA_SUCCESS;
#else
        static_cast<void>(path);
        return false;
#endif
    }

  private:
#ifdef QS_HAVE_CANBERRA
    ca_context* context_ = nullptr;
#endif
};

// Defined here, where Player is a complete type, which the unique_ptr needs to destroy it.
CompletionSound::CompletionSound() = default;
CompletionSound::~CompletionSound() = default;

void CompletionSound::Play(ComparisonContext& ctx) {
    const Settings& settings = ctx.settings;
    if (settings.PlaySound != 1) {
        return;
    }
    FindData entry;
    // An empty path is reported as not found without a lookup. Only the result of Lookup counts;
    // `entry` is not read.
    if (settings.SoundPath.empty() || ctx.fs.Lookup(settings.SoundPath, entry) != ERROR_SUCCESS) {
        WriteErrorEntry(ctx, " Unable to find sound file ", settings.SoundPath);
        return;
    }
    if (!player_) {
        player_ = std::make_unique<Player>();
    }
    std::string full;
    // The order matters: `full` is only played once FullPath has filled it. Either failure gives
    // the same entry.
    if (ctx.fs.FullPath(settings.SoundPath, full) != ERROR_SUCCESS || !player_->Play(full)) {
        WriteErrorEntry(ctx, " Unable to play sound file ", settings.SoundPath);
    }
}

}  // namespace qs
