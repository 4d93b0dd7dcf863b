// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The find box under the message list: "Find:" with a text that the rows' paths must hold,
// a list of the kinds of message to show ("All Kinds", "Missing", "Contents", "Size",
// "Attributes", "Times", "Errors") and a close button. It starts hidden; Open shows it
// with the focus in its text, all of it selected. Every change of the text or the kind is
// announced at once (findChanged); Escape in the box, or the close button, clears the find
// and hides the box (closed), so that the list shows every row again.
//
// Errors: none. Threads: GUI thread only.
#pragma once

#include <QWidget>

#include "gui/list/message_filter.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace qs {

class FindBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kControlId = 1300;
    static constexpr int kTextId = 1301;
    static constexpr int kKindId = 1302;
    static constexpr int kCloseId = 1303;

    explicit FindBar(QWidget* parent = nullptr);

    // Shows the box and puts the focus in its text.
    void Open();
    // Clears the text and the kind and hides the box.
    void Close();

    [[nodiscard]] QString Text() const;
    [[nodiscard]] MessageKind Kind() const;
    [[nodiscard]] QLineEdit* TextBox() const { return text_; }
    [[nodiscard]] QComboBox* KindBox() const { return kind_; }

  Q_SIGNALS:
    void findChanged(const QString& text, qs::MessageKind kind);
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* text_;
    QComboBox* kind_;
    QToolButton* close_;
};

}  // namespace qs
