// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/session.h"

#include "platform/open_file_limit.h"

namespace qs {

// Builds a session whose relative paths resolve against the start directory, with default settings
// already published to the live copy, and puts its members together as a context on request.
Session::Session(FileSystem& system, Clock& clock, const std::string& startDirectory)
    : fs_(system, startDirectory), clock_(clock) {
    ResetSettings(settings, startDirectory);
    PublishLiveSettings();
}

ComparisonContext Session::Context(Host& host) {
    return ComparisonContext{settings, switches, stats, flags,  store,
                             status,   host,     fs_,   clock_, observer};
}

ProcessStart PrepareProcess(FileSystem& system, std::string& startDirectory) {
    RaiseOpenFileLimit();
    // An empty directory is refused even when the call succeeds, because relative paths would have
    // nothing to resolve against.
    return system.GetCurrentDirectory(startDirectory) == ERROR_SUCCESS && !startDirectory.empty()
               ? ProcessStart::Ready
               : ProcessStart::NoStartDirectory;
}

}  // namespace qs
