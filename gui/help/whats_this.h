// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The pop-up help of the program's controls: one What's This text for every control that
// has help, keyed by its control id (the toolbar's buttons by 2100 + their position, the
// tabs of the file properties dialog by 9020 and 9050). ApplyWhatsThis gives the texts to
// a window's controls, so that What's This mode (Shift+F1, "&What's This?") shows them.
//
// The main window calls ApplyWhatsThis(this) once its controls exist, and each dialog
// calls it on itself when it is built. Group boxes, the tab control of the settings dialog,
// the toolbar's separator and the properties dialog's background and error statics have
// no help and keep no text.
//
// Errors: none. GUI thread only.
#pragma once

#include <span>

#include <QString>

class QWidget;

namespace qs {

// The help context of toolbar entry `index` (0 is Compare, 1 the separator).
[[nodiscard]] constexpr int ToolBarHelpContext(int index) {
    return 2100 + index;
}

// The What's This text of a control id or help context; empty when it has none.
[[nodiscard]] QString WhatsThisText(int context);

// Every control id and help context that has a text, in ascending order.
[[nodiscard]] std::span<const int> WhatsThisContexts();

// Gives `root` and every widget under it that carries a control id with a text its text;
// the toolbar (2000) gives its buttons the texts of their positions. Returns how many
// widgets, actions and tabs received a text.
int ApplyWhatsThis(QWidget* root);

}  // namespace qs
