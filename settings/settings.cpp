#include "settings/settings.h"

namespace qs {

void ResetSettings(Settings& settings, const std::string& currentDirectory) {
    // The record's member initialisers are the defaults, so a fresh record carries them all.
    settings = Settings{};
    settings.StartDirectory = currentDirectory;
}

}  // namespace qs
