// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// "Compare With...": opens a pair in the comparison program the settings name (or the
// first usual one installed), with no shell between: the program is found on the PATH and
// started on its own, the two paths handed over as arguments, byte for byte. When nothing
// can be started the user is told why in a prompt over `owner` ("Quillstead - Compare
// With"). GUI thread only; returns at once, never waiting for the program.
#pragma once

#include <string>

#include "gui/common/prompt_context.h"

class QWidget;

namespace qs {

// True when the program was started.
bool OpenInCompareProgram(PromptContext& context, QWidget* owner, const std::string& command,
                          const std::string& source, const std::string& target);

}  // namespace qs
