// Reading a file on the running system only when it is the user's own: it and a symbolic
// link that names it belong to the effective user, and nobody else may write it: not
// everyone, and not its group unless that is the user's private group (the user's primary
// group, named after the user, with no other member). That is the test careful tools make
// of a settings file in a folder others share. See FileSystem::ReadOwnFile. Threads: any.
#pragma once

#include <cstddef>
#include <string>

#include "platform/error_codes.h"
#include "platform/file_system.h"

namespace qs {

[[nodiscard]] ErrorCode ReadRealOwnFile(const std::string& path, std::size_t maxBytes,
                                        std::string& contents, FileTrust& trust);

}  // namespace qs
