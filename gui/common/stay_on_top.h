// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Keeps a shown top-level window above others, or lets it go, without hiding it: Qt's
// setWindowFlags would hide the window (and so end a modal dialog's loop), so the flag is
// given to the window system directly. GUI thread only.
#pragma once

class QWidget;

namespace qs {

void SetStaysOnTop(QWidget* window, bool onTop);

}  // namespace qs
