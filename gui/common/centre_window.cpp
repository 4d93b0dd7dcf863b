// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/common/centre_window.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qs {

// Places a window in two steps: a centred position over the reference first, then a clamp to the
// screen's available area. The two position functions are plain arithmetic on rectangles, and
// CentreWindow feeds them the frames and the screen. The clamp comes last, so staying reachable
// outranks being centred.
QPoint CentredPosition(QSize window, const QRect& reference, std::optional<int> clientTop) {
    const int x = reference.x() + (reference.width() - window.width()) / 2;
    if (clientTop && window.height() >= reference.height()) {
        return {x, *clientTop};
    }
    return {x, reference.y() + (reference.height() - window.height()) / 2};
}

QPoint KeptOnScreen(const QRect& window, const QRect& available) {
    // The max is applied last, so the left edge wins when both edges cannot fit: a window 1200
    // wide in an area 1000 wide starting at 0 gives at most -200 from the min, then 0.
    const int x = std::max(
        available.left(), std::min(window.x(), available.x() + available.width() - window.width()));
    const int y =
        std::max(available.top(),
                 std::min(window.y(), available.y() + available.height() - window.height()));
    return {x, y};
}

bool CentreWindow(QWidget* window, const QWidget* reference) {
    if (window == nullptr) {
        return false;
    }
    // The frame is measured, caption and borders included, because move places the frame's corner
    // of a top-level window.
    const QSize size = window->frameGeometry().size();
    const QWidget* top = reference != nullptr ? reference->window() : nullptr;
    const QScreen* screen = top != nullptr ? top->screen() : window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        // With no screen there is no area to clamp to, so the centred position stands.
        if (top != nullptr) {
            window->move(CentredPosition(size, top->frameGeometry(), top->geometry().y()));
        }
        return true;
    }
    // The available area, so that a panel never covers the window.
    const QRect available = screen->availableGeometry();
    const QPoint centred = top != nullptr
                               ? CentredPosition(size, top->frameGeometry(), top->geometry().y())
                               : CentredPosition(size, available, std::nullopt);
    window->move(KeptOnScreen(QRect(centred, size), available));
    return true;
}

}  // namespace qs
