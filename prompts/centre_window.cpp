/*
 * Centres a window on another window's frame, or on the screen's available area when there is no
 * reference, by computing the top left corner and moving it there.
 */
#include "prompts/centre_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qs {

QPoint CentredPosition(QSize window, const QRect& reference, std::optional<int> clientTop) {
    const int x = reference.x() + (reference.width() - window.width()) / 2;
    // With a reference at y 100 and height 300, a window 400 high would be centred at y 50, above
    // the reference's frame.
    if (clientTop && window.height() >= reference.height()) {
        return {x, *clientTop};
    }
    return {x, reference.y() + (reference.height() - window.height()) / 2};
}

bool CentreWindow(QWidget* window, const QWidget* reference) {
    if (window == nullptr) {
        return false;
    }
    const QSize size = window->frameGeometry().size();
    if (reference != nullptr) {
        const QWidget* top = reference->window();
        window->move(CentredPosition(size, top->frameGeometry(), top->geometry().y()));
        return true;
    }
    // The available area, so that a panel never covers the window.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        window->move(CentredPosition(size, screen->availableGeometry(), std::nullopt));
    }
    // True even when no screen was found and nothing moved.
    return true;
}

}  // namespace qs
