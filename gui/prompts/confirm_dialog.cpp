// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/prompts/confirm_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/common/control_id.h"

namespace qs {

// Builds a question with a Yes and a No button, whose ids are the dialog's results. The
// constructor stacks picture, text and button row in one layout, and each button ends the dialog
// through done with its own id. Escape arrives in reject, which takes the same way out with the id
// of No.
ConfirmDialog::ConfirmDialog(PromptBitmap bitmap, const QString& text, PromptContext& context,
                             QWidget* owner)
    : PromptWindow(context, owner) {
    setObjectName(QStringLiteral("CONFIRMEXITDIALOG"));
    setWindowTitle(QStringLiteral("Quillstead"));
    auto* body = new QVBoxLayout(this);
    // The dialog keeps to the size its contents ask for, so it cannot be resized by hand.
    body->setSizeConstraint(QLayout::SetFixedSize);
    body->setContentsMargins(UnitsX(12), UnitsY(4), UnitsX(12), UnitsY(6));
    body->setSpacing(UnitsY(4));

    auto* picture = new PromptPicture(bitmap, this);
    SetControlId(
        picture, ConfirmPictureId, QStringLiteral("picture"),
        bitmap == PromptBitmap::Question ? QStringLiteral("Question") : QStringLiteral("Warning"));
    body->addWidget(picture, 0, Qt::AlignHCenter);

    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setText(text);
    SetControlId(label, ConfirmTextId, QStringLiteral("text"), text);
    const int width = UnitsX(132);
    label->setFixedWidth(width);
    // The height follows from the wrapped text at this fixed width; a long question would
    // otherwise risk being cut off.
    label->setMinimumHeight(label->heightForWidth(width));
    body->addWidget(label);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const auto& [id, caption, name] :
         {std::tuple{ConfirmYes, QStringLiteral("&Yes"), QStringLiteral("yesButton")},
          std::tuple{ConfirmNo, QStringLiteral("&No"), QStringLiteral("noButton")}}) {
        auto* button = new QPushButton(caption, this);
        SetControlId(button, id, name, QString(caption).remove(QLatin1Char('&')));
        button->setMinimumWidth(UnitsX(50));
        button->setAutoDefault(true);
        // The init capture copies the id, since C++17 does not let a lambda capture a structured
        // binding directly.
        connect(button, &QPushButton::clicked, this, [this, id = id] { done(id); });
        row->addWidget(button);
        if (id == ConfirmYes) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    row->addStretch();
    body->addLayout(row);
}

void ConfirmDialog::reject() {
    // Gives 7, as the No button does, so a caller never sees a result outside the two ids.
    done(ConfirmNo);
}

}  // namespace qs
