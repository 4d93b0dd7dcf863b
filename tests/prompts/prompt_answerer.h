// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Answers the next modal dialog from a test: polls the event loop until a dialog is shown,
// then hands it to the test's answer. With `wanted`, only a dialog it accepts is answered,
// so that a test can wait for a dialog behind another (the error after a file dialog)
// without answering the wrong one. A dialog the answer left open (a failed check) is
// ended with -1, so that a failing test never hangs. GUI thread only.
#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace qs::test {

class PromptAnswerer {
  public:
    explicit PromptAnswerer(std::function<void(QDialog*)> answer)
        : PromptAnswerer([](QDialog*) { return true; }, std::move(answer)) {}
    PromptAnswerer(std::function<bool(QDialog*)> wanted, std::function<void(QDialog*)> answer)
        : wanted_(std::move(wanted)), answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    [[nodiscard]] bool Seen() const { return seen_; }

  private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || !wanted_(dialog)) {
            return;
        }
        seen_ = true;
        timer_.stop();
        answer_(dialog);
        if (dialog->isVisible()) {
            dialog->done(-1);
        }
    }

    std::function<bool(QDialog*)> wanted_;
    std::function<void(QDialog*)> answer_;
    QTimer timer_;
    bool seen_ = false;
};

}  // namespace qs::test
