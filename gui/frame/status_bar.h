// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The status bar at the foot of the main window: three parts whose right edges lie at 3/8
// and 3/4 of its width, kept there on every resize: the state ("Ready", "Comparing ...",
// menu help), the message count and the sort order. Texts are UTF-8. A passing message
// (showMessage, such as the help of a menu item under the mouse) shows in the state part
// and the state comes back when it is cleared.
//
// Errors: none. GUI thread only.
#pragma once

#include <string>

#include <QStatusBar>

#include "engine/run_status.h"

class QLabel;

namespace qs {

class StatusBar : public QStatusBar {
    Q_OBJECT

  public:
    explicit StatusBar(QWidget* parent = nullptr);

    void SetPartText(StatusPart part, const std::string& text);
    // What a find shows in the count part ("12 of 340 Messages") in place of the count the
    // run or the window wrote, which comes back with an empty text.
    void SetFoundCount(const QString& text);
    // The text a part shows now.
    [[nodiscard]] QString PartText(StatusPart part) const;
    // The label that shows a part.
    [[nodiscard]] QLabel* Part(StatusPart part) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PlaceParts();

    QWidget* strip_ = nullptr;
    QLabel* parts_[3] = {};
    QString stateText_ = QStringLiteral(" ");
    QString countText_ = QStringLiteral(" ");
    QString foundText_;
};

}  // namespace qs
