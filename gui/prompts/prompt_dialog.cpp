// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/prompts/prompt_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/common/control_id.h"

namespace qs {

namespace {

// Builds three kinds of prompt in one class: message, error and one-instance notice. The
// constructor makes the outer layout and the picture, lets the builder of the kind fill in text
// and buttons, adds the hidden details box except for the notice, and last picks the default
// button. A click on an ordinary button ends the dialog with that button's id, while Details only
// toggles the box. Pointers to parts that a kind does not have stay null, and the methods callable
// from outside check for that.
const QString kDetailsClosed = QStringLiteral("&Details >>");
const QString kDetailsOpen = QStringLiteral("<< &Details");

// The switch has no default label, so a compiler can warn when a new template is not handled;
// Message leaves it and takes the plain title below.
QString TemplateCaption(PromptTemplate kind) {
    switch (kind) {
        case PromptTemplate::ErrorMessage:
            return QStringLiteral("Quillstead - Error");
        case PromptTemplate::OneInstance:
            return QStringLiteral("Quillstead - Already Running");
        case PromptTemplate::Message:
            break;
    }
    return QStringLiteral("Quillstead");
}

// A hidden button keeps its place, so that the others do not move with the mask.
void KeepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace

// The order matters: the builders append to the outer layout and place picture_, so both must
// exist before the switch, and BuildDetails follows so that its box lands below the buttons.
PromptDialog::PromptDialog(PromptTemplate kind, const PromptRequest& request,
                           PromptContext& context, QWidget* owner)
    : PromptWindow(context, owner), kind_(kind) {
    setObjectName(kind == PromptTemplate::ErrorMessage  ? QStringLiteral("ERRORMESSAGEDIALOG")
                  : kind == PromptTemplate::OneInstance ? QStringLiteral("ONEINSTANCEDIALOG")
                                                        : QStringLiteral("MESSAGEDIALOG"));
    setWindowTitle(TemplateCaption(kind));
    // An error prompt keeps its own title even when the request brings a caption.
    if (!request.caption.isEmpty() && kind != PromptTemplate::ErrorMessage) {
        setWindowTitle(request.caption);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Ties the dialog's size to its layout, which is what lets it grow and shrink when the details
    // box or the count line is shown or hidden.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    picture_ = new PromptPicture(request.bitmap, this);
    SetControlId(picture_, PromptPictureId, QStringLiteral("picture"),
                 request.bitmap == PromptBitmap::Question ? QStringLiteral("Question")
                                                          : QStringLiteral("Warning"));
    switch (kind) {
        case PromptTemplate::Message:
            BuildMessage(request);
            break;
        case PromptTemplate::ErrorMessage:
            BuildError(request);
            break;
        case PromptTemplate::OneInstance:
            BuildNotice();
            break;
    }
    if (kind != PromptTemplate::OneInstance) {
        BuildDetails(request);
    }
    // The first button shown is the default one and has the focus.
    for (auto* button : findChildren<QPushButton*>()) {
        // isHidden and not isVisible: before the dialog is shown no child is visible yet, but a
        // button switched off by the mask is already hidden. Children come in creation order, so a
        // message with OK and No gets OK, and an error prompt gets Abort.
        if (!button->isHidden() && button != details_) {
            button->setDefault(true);
            button->setFocus();
            break;
        }
    }
}

bool PromptDialog::DetailsShown() const {
    // The notice has no details box, hence the null test. isHidden reports the box's own state,
    // whether or not the dialog itself is on screen.
    return detailsBox_ != nullptr && !detailsBox_->isHidden();
}

void PromptDialog::ShowRefusedStarts(int count) {
    // Only BuildNotice creates this label; for the other kinds the call does nothing.
    if (refusedStarts_ == nullptr) {
        return;
    }
    const QString text = QStringLiteral("%1 starts were refused.").arg(count);
    refusedStarts_->setText(text);
    refusedStarts_->setAccessibleName(text);
    // A count of 1 stays hidden, as the notice itself already tells of that start; a count of 2
    // shows "2 starts were refused."
    refusedStarts_->setVisible(count > 1);
    // The notice grows by the line at once.
    layout()->activate();
}

void PromptDialog::reject() {
    // Escape does not end a prompt: only its buttons do.
}

QPushButton* PromptDialog::AddButton(int id, const QString& text, const QString& name) {
    auto* button = new QPushButton(text, this);
    SetControlId(button, id, name, QString(text).remove(QLatin1Char('&')));
    button->setMinimumWidth(UnitsX(44));
    button->setAutoDefault(true);
    // Details must not end the dialog; AddDetailsButton connects it to ToggleDetails instead.
    if (id != PromptDetails) {
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    }
    return button;
}

QLabel* PromptDialog::AddText(int id, const QString& text, int width) {
    auto* label = new QLabel(this);
    // Plain text: a path may hold characters that rich text would take for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    SetControlId(label, id, QStringLiteral("text"), text);
    label->setFixedWidth(width);
    // One line still gets 18 units of height, and a longer text gets what its wrapping needs at
    // this width.
    label->setMinimumHeight(qMax(UnitsY(18), label->heightForWidth(width)));
    return label;
}

void PromptDialog::BuildMessage(const PromptRequest& request) {
    auto* body = new QVBoxLayout;
    body->setContentsMargins(UnitsX(7), UnitsY(4), UnitsX(7), UnitsY(5));
    body->setSpacing(UnitsY(5));
    auto* top = new QHBoxLayout;
    top->setSpacing(UnitsX(10));
    top->addWidget(picture_, 0, Qt::AlignTop);
    top->addWidget(AddText(MessageTextId, request.text, UnitsX(197)), 0, Qt::AlignTop);
    body->addLayout(top);

    QPushButton* yes = AddButton(PromptYes, QStringLiteral("&Yes"), QStringLiteral("yesButton"));
    QPushButton* ok = AddButton(PromptOk, QStringLiteral("&OK"), QStringLiteral("okButton"));
    QPushButton* no = AddButton(PromptNo, QStringLiteral("&No"), QStringLiteral("noButton"));
    // The buttons not asked for are hidden without keeping their place, so those that remain close
    // up and stay centred.
    yes->setVisible((request.buttons & PromptYes) != 0);
    ok->setVisible((request.buttons & PromptOk) != 0);
    no->setVisible((request.buttons & PromptNo) != 0);
    details_ = AddDetailsButton(request);

    // Yes, OK and No are centred under the whole dialog, Details sits at its right edge.
    auto* row = new QHBoxLayout;
    // Balances the Details button at the other end, so that the two stretches centre the group
    // under the whole dialog. The width is already final here, because AddDetailsButton fixed it.
    row->addSpacing(details_->width());
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(ok);
    row->addWidget(no);
    row->addStretch();
    row->addWidget(details_);
    body->addLayout(row);
    // The cast holds because the constructor installed a QVBoxLayout before it called any builder.
    static_cast<QBoxLayout*>(layout())->addLayout(body);
}

void PromptDialog::BuildError(const PromptRequest& request) {
    auto* body = new QVBoxLayout;
    body->setContentsMargins(UnitsX(7), UnitsY(4), UnitsX(7), UnitsY(5));
    body->setSpacing(UnitsY(5));
    auto* top = new QHBoxLayout;
    top->setSpacing(UnitsX(10));
    top->addWidget(picture_, 0, Qt::AlignTop);
    top->addWidget(AddText(ErrorTextId, request.text, UnitsX(197)), 0, Qt::AlignTop);
    body->addLayout(top);

    QPushButton* abort =
        AddButton(PromptAbort, QStringLiteral("&Abort"), QStringLiteral("abortButton"));
    QPushButton* retry =
        AddButton(PromptRetry, QStringLiteral("&Retry"), QStringLiteral("retryButton"));
    QPushButton* skip =
        AddButton(PromptSkip, QStringLiteral("S&kip"), QStringLiteral("skipButton"));
    // Abort and Retry are shown whatever the mask says; only Skip and Details depend on it.
    skip->setVisible((request.buttons & PromptSkip) != 0);
    KeepPlaceWhenHidden(skip);
    details_ = AddDetailsButton(request);

    auto* row = new QHBoxLayout;
    row->addWidget(abort);
    row->addWidget(retry);
    row->addWidget(skip);
    row->addStretch();
    row->addWidget(details_);
    body->addLayout(row);
    static_cast<QBoxLayout*>(layout())->addLayout(body);
}

void PromptDialog::BuildNotice() {
    auto* body = new QVBoxLayout;
    body->setContentsMargins(UnitsX(7), UnitsY(5), UnitsX(7), UnitsY(5));
    body->setSpacing(UnitsY(5));
    body->addWidget(picture_, 0, Qt::AlignHCenter);
    QLabel* text = AddText(NoticeTextId,
                           QStringLiteral("Only One Instance Of Quillstead Can Be Run At A Time."),
                           UnitsX(204));
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Replaces the minimum of 18 units set by AddText, so a one-line notice takes no more height
    // than its text.
    text->setMinimumHeight(text->heightForWidth(text->width()));
    body->addWidget(text);
    // Made empty and hidden; ShowRefusedStarts fills it in. The object name set next replaces the
    // general one given for texts.
    refusedStarts_ = AddText(NoticeCountId, QString(), UnitsX(204));
    refusedStarts_->setObjectName(QStringLiteral("refusedStarts"));
    refusedStarts_->setAccessibleName(QStringLiteral("Refused starts"));
    refusedStarts_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    refusedStarts_->hide();
    body->addWidget(refusedStarts_);
    QPushButton* ok = AddButton(NoticeOk, QStringLiteral("OK"), QStringLiteral("okButton"));
    ok->setMinimumWidth(UnitsX(50));
    body->addWidget(ok, 0, Qt::AlignHCenter);
    static_cast<QBoxLayout*>(layout())->addLayout(body);
}

QPushButton* PromptDialog::AddDetailsButton(const PromptRequest& request) {
    // Created with the open caption to measure it first; the closed caption is measured below, and
    // the wider of the two is fixed.
    QPushButton* button = AddButton(PromptDetails, kDetailsOpen, QStringLiteral("detailsButton"));
    // Both texts fit, so that the button keeps its width when its text changes.
    const int width = qMax(button->sizeHint().width(), UnitsX(44));
    button->setText(kDetailsClosed);
    button->setAccessibleName(QStringLiteral("Details >>"));
    button->setFixedWidth(qMax(width, button->sizeHint().width()));
    KeepPlaceWhenHidden(button);
    // A mask that asks for details without a text still gives no button, so the box can never be
    // opened empty.
    button->setVisible(Offered(request));
    connect(button, &QPushButton::clicked, this, &PromptDialog::ToggleDetails);
    return button;
}

bool PromptDialog::Offered(const PromptRequest& request) {
    return (request.buttons & PromptDetails) != 0 && !request.details.isEmpty();
}

void PromptDialog::BuildDetails(const PromptRequest& request) {
    detailsBox_ = new QPlainTextEdit(this);
    SetControlId(detailsBox_, PromptDetailsBoxId, QStringLiteral("detailsBox"),
                 QStringLiteral("Details"));
    detailsBox_->setReadOnly(true);
    detailsBox_->setFixedHeight(UnitsY(77));
    // Ignoring the box's width hint keeps a long details line from widening the dialog; the box
    // takes the width that the rest gives it.
    detailsBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (Offered(request)) {
        detailsBox_->setPlainText(request.details);
    }
    detailsBox_->hide();
    static_cast<QBoxLayout*>(layout())->addWidget(detailsBox_);
}

void PromptDialog::ToggleDetails() {
    // Read before the change: a hidden box is to be shown, and the caption then offers the
    // opposite step.
    const bool show = detailsBox_->isHidden();
    detailsBox_->setVisible(show);
    details_->setText(show ? kDetailsOpen : kDetailsClosed);
    details_->setAccessibleName(QString(details_->text()).remove(QLatin1Char('&')));
    // The dialog grows or shrinks by the box at once; its position and width stay.
    layout()->activate();
}

}  // namespace qs
