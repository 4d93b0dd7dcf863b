// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/full_path.h"

#include <string_view>
#include <vector>

#include "platform/path_limits.h"

namespace qs {

namespace {

// Exactly two leading slashes mark a network path; POSIX lets any other run mean "/".
std::string_view RootOf(std::string_view path) {
    // The size test comes first so that "//" alone never reads path[2]. "//host/a" has the root
    // "//", while "///a" has "/".
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/' &&
        (path.size() == 2 || path[2] != '/')) {
        return "//";
    }
    return "/";
}

}  // namespace

ErrorCode LexicalFullPath(const std::string& currentDirectory, const std::string& path,
                          std::string& full) {
    // Emptied before the inputs are read, so a failure leaves it empty; `full` must not be the
    // same string as either input.
    full.clear();
    if (path.empty()) {
        return ERROR_INVALID_NAME;
    }
    const std::string joined = path.front() == '/' ? path : currentDirectory + "/" + path;
    const std::string_view root = RootOf(joined);

    // The parts are views into `joined`, which has to stay unchanged until the result is built.
    std::vector<std::string_view> parts;
    std::string_view rest(joined);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // At the root there is nothing to remove, so "/a/../../b" becomes "/b".
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }

    std::string result(root);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += parts[i];
    }
    // A bare root already ends in a slash: "/a/../" gives "/", not "//".
    if (path.back() == '/' && result.back() != '/') {
        result += '/';
    }
    // Measured after folding, so a long path whose ".." parts shorten it can still pass.
    if (result.size() >= kPathLimit) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    full = std::move(result);
    return ERROR_SUCCESS;
}

}  // namespace qs
