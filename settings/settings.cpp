// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "settings/settings.h"

namespace qs {

void ResetSettings(Settings& settings, const std::string& currentDirectory) {
    // The record's member initialisers are the defaults, so a fresh record carries them all.
    settings = Settings{};
    settings.StartDirectory = currentDirectory;
}

std::string InSettingsFolder(const RunSwitches& switches, const std::string& name) {
    return switches.SettingsFolder.empty() ? name : switches.SettingsFolder + "/" + name;
}

}  // namespace qs
