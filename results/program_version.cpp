// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/program_version.h"

namespace qs {

// Only this file is compiled with the version, so that a new version rebuilds one file.
const char* ProgramVersion() {
    return QS_PROGRAM_VERSION;
}

}  // namespace qs
