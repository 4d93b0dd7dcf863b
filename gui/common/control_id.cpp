// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/common/control_id.h"

#include <QVariant>
#include <QWidget>

namespace qs {

namespace {
constexpr char kControlIdProperty[] = "controlId";
}

void SetControlId(QObject* control, int id, const QString& objectName,
                  const QString& accessibleName) {
    control->setObjectName(objectName);
    control->setProperty(kControlIdProperty, id);
    // An action (a menu item) is read out by its text.
    if (auto* widget = qobject_cast<QWidget*>(control)) {
        widget->setAccessibleName(accessibleName);
    }
}

int ControlIdOf(const QObject* control) {
    return control->property(kControlIdProperty).toInt();
}

QWidget* FindControl(const QWidget* parent, int id) {
    const auto children = parent->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ControlIdOf(child) == id) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace qs
