// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Names a dialog's controls so that tests, screen readers and context help find them:
// each control carries an object name, an accessible name and its control id (the
// dynamic property "controlId"). GUI thread only.
#pragma once

#include <QString>

class QWidget;
class QObject;

namespace qs {

void SetControlId(QObject* control, int id, const QString& objectName,
                  const QString& accessibleName);

// The control id given by SetControlId; 0 when there is none.
[[nodiscard]] int ControlIdOf(const QObject* control);

// The widget under `parent` with the control id `id`; null when there is none.
[[nodiscard]] QWidget* FindControl(const QWidget* parent, int id);

}  // namespace qs
