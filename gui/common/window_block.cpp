// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/common/window_block.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qs {

namespace {

// Filters the application's events and drops input aimed at the blocked window while the front
// window is showing. The filter is installed from construction to destruction and asks Blocking
// anew for each widget event, so SetFront takes effect at once. Other events, such as painting and
// closing, pass through.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowBlock::WindowBlock(QWidget* blocked) : blocked_(blocked) {
    qApp->installEventFilter(this);
}

WindowBlock::~WindowBlock() {
    qApp->removeEventFilter(this);
}

void WindowBlock::SetFront(QWidget* front) {
    front_ = front;
}

bool WindowBlock::Blocking() const {
    // The QPointer becomes null when the front window is destroyed, which ends the block;
    // minimising the front window lifts it as well.
    return !front_.isNull() && front_->isVisible() && !front_->isMinimized();
}

void WindowBlock::BringFrontForward() {
    // After the event that asked for it: the window system is still busy with the click.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the front window may have gone or been hidden before the timer
        // fired.
        if (Blocking()) {
            front_->raise();
            front_->activateWindow();
        }
    });
}

bool WindowBlock::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || !Blocking()) {
        return QObject::eventFilter(watched, event);
    }
    const auto* widget = static_cast<QWidget*>(watched);
    // Comparing windows covers the child controls too, while a dialog owned by the blocked window
    // is a window of its own and keeps its input.
    if (widget->window() != blocked_) {
        return QObject::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    // Qt passes WindowActivate on to child widgets, so only the window's own event is acted on.
    if (type == QEvent::WindowActivate && widget == blocked_) {
        BringFrontForward();
        return QObject::eventFilter(watched, event);
    }
    if (!IsInput(type)) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        BringFrontForward();
    }
    event->ignore();
    return true;
}

}  // namespace qs
