// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace qs {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure to suggest, hence the fixed size instead.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null, so
    // both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    // The text lies in `buffer`; the returned string copies it before the buffer goes.
    return found->pw_dir;
}

std::string ExpandHome(const std::string& path, const std::string& home) {
    if (home.empty() || path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) {
        return path;
    }
    std::string base = home;
    // "~/x" under the home "/" is "/x", not "//x" (which names a network path here).
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    if (path.size() == 1) {
        return base;
    }
    // The rest of the path brings its own slash, so a base of "/" is dropped.
    return (base == "/" ? std::string() : base) + path.substr(1);
}

}  // namespace qs
