// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The main window's toolbar: eleven command buttons and a separator in a fixed order, each
// action carrying its command number, and the Filter area (the "Filter: " label and the
// Filter box) at the right of the buttons. Pressing a button emits command(number); the
// main window dispatches it and sets the buttons' states with SetButtonState. A check
// button (Subdirectories, Stay On Top) turns over as it is pressed, as the user sees it;
// the main window keeps it in step with its setting. The toolbar never keeps the focus:
// it hands it on to the Filter box.
//
// Errors: none; a command number the toolbar does not have is ignored. GUI thread only.
#pragma once

#include <QToolBar>

class QAction;
class QLabel;

namespace qs {

class PathBoxWidget;

// The toolbar's command numbers.
namespace toolbar_command {
inline constexpr int Compare = 121;
inline constexpr int Subdirectories = 40017;
inline constexpr int Settings = 40002;
inline constexpr int Summary = 40015;
inline constexpr int SaveList = 102;
inline constexpr int ClearList = 40016;
inline constexpr int FileProperties = 122;
inline constexpr int FitColumns = 135;
inline constexpr int StayOnTop = 112;
inline constexpr int HelpContents = 304;
inline constexpr int WhatsThis = 253;
}  // namespace toolbar_command

class ToolBar : public QToolBar {
    Q_OBJECT

  public:
    explicit ToolBar(QWidget* parent = nullptr);

    // Enables or disables the button of `command`; a check button (Subdirectories, Stay On
    // Top) also takes `checked`, which other buttons ignore.
    void SetButtonState(int command, bool enabled, bool checked = false);
    // Sets only the check mark of a check button.
    void SetButtonChecked(int command, bool checked);

    // The action of `command`, or null.
    [[nodiscard]] QAction* Action(int command) const;
    [[nodiscard]] PathBoxWidget* FilterBox() const { return filterBox_; }
    [[nodiscard]] QLabel* FilterLabel() const { return filterLabel_; }

  Q_SIGNALS:
    // A button was pressed; `command` is its command number.
    void command(int command);

  private:
    void AddFilterArea();

    PathBoxWidget* filterBox_ = nullptr;
    QLabel* filterLabel_ = nullptr;
};

}  // namespace qs
