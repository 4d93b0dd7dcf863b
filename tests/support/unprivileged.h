// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Running a piece of a test as a user who owns none of the test's files, as the program
// runs for a user checking a backup that another user made: the kernel then refuses to
// read without changing access times (O_NOATIME). Only a root test process can become
// such a user; the piece runs in a forked child whose result is its exit status.
#pragma once

#include <functional>
#include <optional>

namespace qs::test {

// Whether this process may run pieces as another user.
[[nodiscard]] bool CanRunUnprivileged();

// Runs `body` in a child process as the user and group "nobody" (65534), with no
// supplementary groups, and returns its result (0 to 255); nothing when the child could
// not be started or did not end normally. The child ends right after `body`, running no
// destructors of the parent's objects: `body` reports only through its result. Folders the
// child must reach need their search bits for others.
[[nodiscard]] std::optional<int> RunUnprivileged(const std::function<int()>& body);

}  // namespace qs::test
