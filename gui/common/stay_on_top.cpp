// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/common/stay_on_top.h"

#include <QWidget>
#include <QWindow>

namespace qs {

// Changes the stay-on-top flag in the widget's own record and then on its native window, if one
// exists yet, leaving the other flags alone.
void SetStaysOnTop(QWidget* window, bool onTop) {
    if (window == nullptr) {
        return;
    }
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) {
        handle->setFlags(flags);
    }
}

}  // namespace qs
