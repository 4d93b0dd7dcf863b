// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The two confirmations: quitting the program and stopping a comparison. Each restores a
// minimised main window, brings it forward and asks Yes or No in the confirmation dialog,
// owned by the comparison status window when one exists, else by the main window.
// GUI thread only.
#pragma once

#include "gui/common/prompt_context.h"
#include "settings/settings.h"

namespace qs {

// True to quit. Answers true at once, asking nothing, when the ConfirmExit setting is
// off or the program is to end when the run is done.
[[nodiscard]] bool ConfirmQuit(PromptContext& context, const Settings& settings,
                               const RunSwitches& switches);

// True to stop the running comparison. Always asks.
[[nodiscard]] bool ConfirmStop(PromptContext& context);

}  // namespace qs
