// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/tool_tips.h"

#include <QEvent>
#include <QToolTip>
#include <QWidget>

#include "gui/common/control_id.h"

namespace qs {

namespace {

// Maps control ids and command numbers to fixed tip texts, gives those texts to widgets and holds
// the tips back while they are switched off. Attach walks a widget tree and passes widgets whose
// id has a text to Add, which sets the tip and installs this object as the widget's event filter.
// The filter reads active_ at the moment a tip is due, so SetActive needs no pass over the
// widgets.
struct TipEntry {
    int id;
    const char* text;
};

// Boxes and buttons by control id, toolbar buttons by command number.
constexpr TipEntry kTips[] = {
    {1010, "Source Path"},
    {1011, "Target Path"},
    {1006, "Browse For Source Folder"},
    {1007, "Browse For Target Folder"},
    {8300, "Browse For Source File"},
    {8301, "Browse For Target File"},
    {1000, "Message List"},
    {2200, "File Filter"},
    {121, "Start Comparing"},
    {40017, "Compare Files In Subdirectories"},
    {40002, "Program Settings"},
    {40015, "Last Comparison Summary"},
    {102, "Save The Message List"},
    {40016, "Clear The Message List"},
    {122, "File Properties"},
    {135, "Fit Columns To List Window"},
    {112, "Stay On Top"},
    {304, "Help for Quillstead"},
    {253, "Help on individual controls"},
};

}  // namespace

QString ToolTipText(int id) {
    for (const TipEntry& entry : kTips) {
        if (entry.id == id) {
            return QString::fromLatin1(entry.text);
        }
    }
    return {};
}

ToolTips::ToolTips(QObject* parent) : QObject(parent) {}

void ToolTips::Attach(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    QList<QWidget*> candidates = root->findChildren<QWidget*>();
    // findChildren returns descendants only, so the root has to be put in by hand.
    candidates.prepend(root);
    for (QWidget* widget : candidates) {
        const int id = ControlIdOf(widget);
        if (id != 0 && !ToolTipText(id).isEmpty()) {
            Add(widget, id);
        }
    }
}

void ToolTips::Add(QWidget* widget, int id) {
    const QString text = ToolTipText(id);
    if (widget == nullptr || text.isEmpty()) {
        return;
    }
    // The text is set even on a registered widget, so a second Add with another id replaces the
    // tip, while the filter and the list entry are made only once.
    widget->setToolTip(text);
    if (!Registered(widget)) {
        widget->installEventFilter(this);
        widgets_.append(widget);
    }
}

bool ToolTips::Registered(const QWidget* widget) const {
    for (const QPointer<QWidget>& known : widgets_) {
        // A QPointer turns null when its widget is destroyed, so an old entry cannot match a new
        // widget at the same address.
        if (known == widget) {
            return true;
        }
    }
    return false;
}

void ToolTips::SetActive(bool active) {
    active_ = active;
    if (!active) {
        // The filter stops only tips still to come; one already on screen has to be taken down
        // here.
        QToolTip::hideText();
    }
}

bool ToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (!active_ && event->type() == QEvent::ToolTip) {
        // Accepting matters as well as returning true: Qt offers an unaccepted tool tip event to
        // the parent widget next.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qs
