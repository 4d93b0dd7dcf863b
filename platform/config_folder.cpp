// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/config_folder.h"

#include <sys/stat.h>

namespace qs {
namespace {

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

}  // namespace

ConfigFolderOutcome MakeConfigFolder(const char* xdgConfigHome, const char* home) {
    std::string base;
    if (IsAbsolute(xdgConfigHome)) {
        base = xdgConfigHome;
    } else if (IsAbsolute(home)) {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    // The configuration folder itself is only made when missing; one that is there is the
    // user's to arrange and is left as it is.
    (void)::mkdir(base.c_str(), 0700);
    ConfigFolderOutcome outcome;
    outcome.path = base + "/quillstead";
    outcome.folder = MakePrivateFolder(outcome.path);
    return outcome;
}

}  // namespace qs
