// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The user's home folder, and a typed path that begins with "~" read as the shell reads it:
// "~" alone or "~/..." stands for the home folder. "~user" is left as it is (a name that
// begins with "~" is an ordinary name here).
//
// Errors: none; without a home folder a path is left as it is. Any thread (the password
// entry is read with the reentrant call).
#pragma once

#include <string>

namespace qs {

// $HOME when it is an absolute path, else the password entry's home folder of the user the
// program runs as; empty when neither gives one.
[[nodiscard]] std::string HomeFolder();

// `path` with a leading "~" or "~/" replaced by `home`; unchanged when it has neither or
// `home` is empty.
[[nodiscard]] std::string ExpandHome(const std::string& path, const std::string& home);

}  // namespace qs
