// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/toolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

#include "gui/common/control_id.h"
#include "gui/frame/path_box.h"
#include "gui/frame/tool_tips.h"

namespace qs {

namespace {

// Builds the toolbar from a table and turns presses into command numbers. The constructor makes
// one action per table row and stores the row's number as the action's data; the trigger handler
// reads that number back to emit command, and Action searches by it for the two state setters. The
// filter area is added after the buttons and then receives the toolbar's focus.
constexpr int kToolBarId = 2000;
constexpr int kFilterLabelId = 2300;
constexpr int kFilterBoxId = 2200;

struct ButtonEntry {
    int command;  // 0: the separator
    const char* icon;
    const char* text;
    const char* objectName;
    bool checkable;
    bool enabled;
    bool checked;
};

// Row order is button order on screen. The command number also selects the tip in ToolTipText, so
// a new row needs a tip entry there or its tip is set to an empty text. The last three values are
// only the starting state: Summary, for example, stays disabled until SetButtonState enables it.
constexpr ButtonEntry kButtons[] = {
    {toolbar_command::Compare, "compare", "Compare", "compareButton", false, true, false},
    {0, nullptr, nullptr, nullptr, false, false, false},
    {toolbar_command::Subdirectories, "subdirectories", "Subdirectories", "subdirectoriesButton",
     true, true, true},
    {toolbar_command::Settings, "settings", "Settings", "settingsButton", false, true, false},
    {toolbar_command::Summary, "summary", "Summary", "summaryButton", false, false, false},
    {toolbar_command::SaveList, "save-list", "Save List", "saveListButton", false, false, false},
    {toolbar_command::ClearList, "clear-list", "Clear List", "clearListButton", false, false,
     false},
    {toolbar_command::FileProperties, "file-properties", "File Properties", "filePropertiesButton",
     false, false, false},
    {toolbar_command::FitColumns, "fit-columns", "Fit Columns", "fitColumnsButton", false, true,
     false},
    {toolbar_command::StayOnTop, "stay-on-top", "Stay On Top", "stayOnTopButton", true, true,
     false},
    {toolbar_command::HelpContents, "help-contents", "Help Contents", "helpContentsButton", false,
     true, false},
    {toolbar_command::WhatsThis, "whats-this", "What's This", "whatsThisButton", false, true,
     false},
};

}  // namespace

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent) {
    SetControlId(this, kToolBarId, QStringLiteral("toolBar"), QStringLiteral("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::NoFocus);
    for (const ButtonEntry& entry : kButtons) {
        if (entry.command == 0) {
            // The separator's action carries no data, so it reads as command 0, the number that
            // Action refuses and the trigger handler drops.
            addSeparator();
            continue;
        }
        const QString text = QString::fromLatin1(entry.text);
        QAction* action = addAction(
            QIcon(QStringLiteral(":/icons/toolbar/%1.svg").arg(QLatin1String(entry.icon))), text);
        action->setData(entry.command);
        action->setObjectName(QString::fromLatin1(entry.objectName));
        action->setToolTip(ToolTipText(entry.command));
        // This must come before setChecked, because a QAction that is not checkable ignores the
        // check. Subdirectories thus starts checked.
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        action->setEnabled(entry.enabled);
        // Like every other control, each button can be found by its number.
        QWidget* button = widgetForAction(action);
        SetControlId(button, entry.command, QString::fromLatin1(entry.objectName), text);
        // Clicking a tool button would otherwise be able to take the focus from the control the
        // user is working in.
        button->setFocusPolicy(Qt::NoFocus);
    }
    // Qt sends actionTriggered for a press, not for setChecked or setEnabled, so the main window
    // can set button states while it handles a command without causing another one.
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* action) {
        const int number = action->data().toInt();
        if (number != 0) {
            Q_EMIT command(number);
        }
    });
    AddFilterArea();
    // This has to follow AddFilterArea, which creates the box; before that filterBox_ is null.
    setFocusProxy(filterBox_);
}

void ToolBar::AddFilterArea() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("filterArea"));
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing) * 2, 0, 0, 0);
    layout->setSpacing(0);
    filterLabel_ = new QLabel(QStringLiteral("Filter: "), area);
    filterLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetControlId(filterLabel_, kFilterLabelId, QStringLiteral("filterLabel"),
                 QStringLiteral("Filter"));
    filterBox_ = new PathBoxWidget(kFilterBoxId, QStringLiteral("filterBox"),
                                   QStringLiteral("File Filter"), area);
    filterBox_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The width follows the label's font: if the label text measures 36 pixels, the box is 144
    // wide.
    filterBox_->setFixedWidth(
        4 * filterLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Filter: ")));
    filterLabel_->setBuddy(filterBox_);
    layout->addWidget(filterLabel_);
    layout->addWidget(filterBox_);
    // The toolbar wraps the area in an action of its own, again without a command number, so
    // Action cannot find it.
    addWidget(area);
}

QAction* ToolBar::Action(int command) const {
    // Zero would otherwise match the separator, whose missing data converts to 0.
    if (command == 0) {
        return nullptr;
    }
    for (QAction* action : actions()) {
        if (action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

// On a check button the mark is written on every call, so leaving out `checked` clears it. Use
// SetButtonChecked to change the mark and keep the enabled state.
void ToolBar::SetButtonState(int command, bool enabled, bool checked) {
    QAction* action = Action(command);
    if (action == nullptr) {
        return;
    }
    action->setEnabled(enabled);
    if (action->isCheckable()) {
        action->setChecked(checked);
    }
}

void ToolBar::SetButtonChecked(int command, bool checked) {
    QAction* action = Action(command);
    if (action != nullptr && action->isCheckable()) {
        action->setChecked(checked);
    }
}

}  // namespace qs
