// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qs {

PrivateFolderOutcome CheckPrivateFolder(const std::string& path) {
    PrivateFolderOutcome outcome;
    struct stat data {};
    // lstat looks at a link itself; with stat, a link to a suitable folder would come out as
    // Ready.
    if (::lstat(path.c_str(), &data) != 0) {
        outcome.state =
            errno == ENOENT ? PrivateFolderState::Missing : PrivateFolderState::CannotCreate;
        outcome.error = ErrorCodeFromErrno(errno);
        return outcome;
    }
    outcome.mode = data.st_mode & 07777;
    // The first test that matches decides, so another user's folder is NotOwned whatever its mode,
    // and OpenToOthers is said only of our own.
    if (S_ISLNK(data.st_mode)) {
        outcome.state = PrivateFolderState::ALink;
    } else if (!S_ISDIR(data.st_mode)) {
        outcome.state = PrivateFolderState::NotAFolder;
    } else if (data.st_uid != ::geteuid()) {
        outcome.state = PrivateFolderState::NotOwned;
    } else if ((data.st_mode & 077) != 0) {
        // Mode 0750 ends here, since 0750 & 077 is 050.
        outcome.state = PrivateFolderState::OpenToOthers;
    } else {
        outcome.state = PrivateFolderState::Ready;
    }
    return outcome;
}

// mkdir fails rather than replace what is there, and the umask can only take bits away from 0700.
PrivateFolderOutcome MakePrivateFolder(const std::string& path) {
    // EEXIST is no failure here: whoever made it, the check below decides.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        PrivateFolderOutcome outcome;
        // The state is CannotCreate by default, so only the reason is filled in.
        outcome.error = ErrorCodeFromErrno(errno);
        return outcome;
    }
    PrivateFolderOutcome outcome = CheckPrivateFolder(path);
    if (outcome.state == PrivateFolderState::Missing) {
        // Removed again between the two calls.
        outcome.state = PrivateFolderState::CannotCreate;
    }
    return outcome;
}

}  // namespace qs
