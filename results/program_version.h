// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The program's version, the one number of the build (the project's version in CMake),
// which `--version` and the JSON run object show.
#pragma once

namespace qs {

[[nodiscard]] const char* ProgramVersion();

}  // namespace qs
