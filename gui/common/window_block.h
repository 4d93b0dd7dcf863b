// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Keeps the user's input away from one window while another one stands in front of it, as
// a disabled owner window does: a key, a click, a wheel turn, a context menu or a drop
// aimed at the blocked window is dropped, and a click on it or its activation brings the
// front window forward instead. Unlike Qt's window modality, the blocked window still gets
// its close events (the close box can ask to end the run) and the program's accelerator
// keys pressed in the front window still reach their actions.
//
// The block holds while the front window is visible; it ends with this object or with
// SetFront(nullptr). Errors: none. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qs {

class WindowBlock : public QObject {
    Q_OBJECT

  public:
    // `blocked` is the window kept from input; it must outlive this object.
    explicit WindowBlock(QWidget* blocked);
    ~WindowBlock() override;
    WindowBlock(const WindowBlock&) = delete;
    WindowBlock& operator=(const WindowBlock&) = delete;

    // The window in front; null ends the block.
    void SetFront(QWidget* front);
    // Whether input to the blocked window is dropped now.
    [[nodiscard]] bool Blocking() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BringFrontForward();

    QWidget* blocked_;
    QPointer<QWidget> front_;
};

}  // namespace qs
