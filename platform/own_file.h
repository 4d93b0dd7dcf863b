// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reading a file on the running system only when it is the user's own: it and a symbolic
// link that names it belong to the effective user, and nobody else may write it: not
// everyone, and not its group unless that is the user's private group (the user's primary
// group, named after the user, with no other member). That is the test careful tools make
// of a settings file in a folder others share. See FileSystem::ReadOwnFile. A file written
// at a fixed name in such a folder is reached through a link only when the link is the
// user's own (LinkOwner::OwnOnly). Threads: any.
#pragma once

#include <cstddef>
#include <string>

#include "platform/error_codes.h"
#include "platform/file_system.h"

namespace qs {

[[nodiscard]] ErrorCode ReadRealOwnFile(const std::string& path, std::size_t maxBytes,
                                        std::string& contents, FileTrust& trust);

// Where a file written at `path` is to be opened when only the user's own link may lead
// elsewhere: with no link at `path`, `path` itself, and `followLink` false (a link planted
// after this look is refused by the open); with the user's own link, the file its text
// names (relative to the link's folder) and `followLink` true. Another user's link gives
// ERROR_ACCESS_DENIED.
[[nodiscard]] ErrorCode ReachThroughOwnLink(const std::string& path, std::string& reached,
                                            bool& followLink);

}  // namespace qs
