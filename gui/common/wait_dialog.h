// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The wait window shown while work runs behind it: a caption, one centred line of text,
// no buttons. The user cannot close it (Escape and the close box do nothing); whoever
// started the work closes it with Finish once the work is done.
// Threads: GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

namespace qs {

// What one wait window says, and the ids its window and text answer to.
struct WaitText {
    QString windowId;
    QString windowName;
    QString caption;
    QString textId;
    QString text;
};

class WaitDialog : public QDialog {
    Q_OBJECT

  public:
    WaitDialog(QWidget* owner, const WaitText& text);

    // Closes the window; until then Escape and the close box do nothing.
    void Finish();

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool finished_ = false;
};

}  // namespace qs
