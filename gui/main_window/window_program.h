// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The window program from start to end: one instance per user and display session, the
// session with its settings (defaults, then the INI file, then the command line), the main
// window centred and shown, a comparison at once with /R, the event loop, and at the end
// the wait for the comparison thread and the freeing of a large list behind its wait
// window. Returns the process exit code: messages written by the last run + 1 (capped at
// 254), 255 for a refused or failed start.
//
// Threads: the calling thread becomes the window thread.
#pragma once

namespace qs {

int RunWindowProgram(int argc, char** argv);

}  // namespace qs
