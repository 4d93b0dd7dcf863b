// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace qs::test {

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCouldNotDrop = 254;

}  // namespace

bool CanRunUnprivileged() {
    return ::geteuid() == 0;
}

std::optional<int> RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        // The group first: once the user is dropped it could not be changed.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0) {
            ::_exit(kCouldNotDrop);
        }
        ::_exit(body() & 0xff);
    }
    int status = 0;
    // A signal can interrupt the wait with EINTR while the child still runs, so only other errors
    // give up.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    // A child killed by a signal has no exit status to read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCouldNotDrop) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

}  // namespace qs::test
