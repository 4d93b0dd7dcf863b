// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Answers the next popup menu from a test: a menu opened with exec() returns only once it
// has closed, so the test looks at it and chooses from a timer while it is open. Polls the
// event loop until a menu is shown, then hands it to the test's answer; a menu the answer
// left open (a failed check) is closed, so that a failing test never hangs. GUI thread only.
#pragma once

#include <functional>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace qs::test {

class MenuAnswerer {
  public:
    explicit MenuAnswerer(std::function<void(QMenu*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    [[nodiscard]] bool Seen() const { return seen_; }

  private:
    void Poll() {
        const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu.isNull() || !menu->isVisible()) {
            return;
        }
        seen_ = true;
        timer_.stop();
        answer_(menu);
        if (!menu.isNull() && menu->isVisible()) {
            menu->close();
        }
    }

    std::function<void(QMenu*)> answer_;
    QTimer timer_;
    bool seen_ = false;
};

}  // namespace qs::test
