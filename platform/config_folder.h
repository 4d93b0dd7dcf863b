// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The program's folder among the user's configuration: "quillstead" in $XDG_CONFIG_HOME, or
// in ~/.config when that is unset, empty or not an absolute path (which the base directory
// rules say to ignore). Made with mode 0700 when missing, as is a missing configuration
// folder above it.
#pragma once

#include <string>

#include "platform/private_folder.h"

namespace qs {

struct ConfigFolderOutcome {
    std::string path;             // the folder, whether or not it could be made
    PrivateFolderOutcome folder;  // what stands there now
};

// Finds and makes the folder from `xdgConfigHome` and `home` (the environment's values, or
// null where unset). Without either as an absolute path there is no folder: `path` is empty.
[[nodiscard]] ConfigFolderOutcome MakeConfigFolder(const char* xdgConfigHome, const char* home);

}  // namespace qs
