// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A folder that only this process's user can reach, for what must not be reached or
// forged by another user (the window program's one-instance socket). Such a folder is
// owned by the effective user, is a real folder and not a link to one, and gives group
// and others no access at all. Safe from any thread; touches nothing but the one path.
#pragma once

#include <string>

#include "platform/error_codes.h"

namespace qs {

enum class PrivateFolderState {
    Ready,         // ours, a real folder, no access for group and others
    Missing,       // nothing there (only from CheckPrivateFolder)
    CannotCreate,  // it could not be made or looked at; `error` says why
    NotAFolder,    // something else stands there
    ALink,         // a symbolic link, wherever it leads
    NotOwned,      // another user's
    OpenToOthers,  // ours, but group or others have some access (`mode` says which)
};

struct PrivateFolderOutcome {
    PrivateFolderState state = PrivateFolderState::CannotCreate;
    ErrorCode error = ERROR_SUCCESS;
    unsigned mode = 0;  // the permission bits found, for a folder that is there
};

// Checks what stands at `path`, without following a link and without changing it.
[[nodiscard]] PrivateFolderOutcome CheckPrivateFolder(const std::string& path);

// Creates `path` with mode 0700 when nothing is there (its parent must exist), then checks
// it. A folder someone else made first is checked as found, never taken over.
[[nodiscard]] PrivateFolderOutcome MakePrivateFolder(const std::string& path);

}  // namespace qs
