// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The window program's answers to --help and --version: the usage of its options or
// "quillstead VERSION" on standard output. They are given before the application object is
// made, so that they need no display and start nothing.
//
// Errors: a failed write to standard output makes the exit code that of a refused start.
// Threads: the main thread, first thing in main.
#pragma once

#include <optional>

namespace qs {

// The option that only the desktop file passes, as the first argument: the program was
// started from the desktop menu.
inline constexpr const char* kFromDesktopOption = "--from-desktop";

// The usage text of the window program.
extern const char* const kWindowUsageText;

// When the arguments ask for help or the version (the first --help or --version before
// "--", or -h first), prints the answer and returns the exit code; none otherwise.
[[nodiscard]] std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv);

}  // namespace qs
