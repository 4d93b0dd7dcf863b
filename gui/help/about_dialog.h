// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// ABOUTDIALOG: the program's version in caption colours on a window whose inside is cut
// away, so that only the frame band, the two text lines and the program's icon (which is
// the OK button) remain of it; clicks on the rest reach the windows behind. Enter, Escape,
// the icon and the close box all close it; it has no help.
//
// The main window's command 303 calls ShowAbout(this).
//
// Errors: none. GUI thread only.
#pragma once

#include <QDialog>
#include <QRegion>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace qs {

// "Quillstead Version " and the program's version, the one --version prints.
[[nodiscard]] QString AboutVersionText();

class AboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(QWidget* owner = nullptr);

    // The part of the window that remains: the frame band, the icon and the two lines.
    [[nodiscard]] QRegion VisibleRegion() const;

  public Q_SLOTS:
    // Every way out ends the dialog as accepted, as OK does.
    void reject() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QFrame* frame_;
    QPushButton* icon_;
    QLabel* version_;
    QLabel* second_;
};

// Runs the About box modally over `owner` (the main window) and returns when it is closed.
void ShowAbout(QWidget* owner);

}  // namespace qs
