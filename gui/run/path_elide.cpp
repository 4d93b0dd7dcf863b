// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/run/path_elide.h"

#include <QPainter>

namespace qs {

namespace {

// Room kept free on both sides, so that the text never touches the frame.
constexpr int kMargin = 4;

}  // namespace

// A negative width counts as 0. It arises when the label is narrower than its two margins: 5
// pixels less 8 gives -3.
QString ElidePathMiddle(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.elidedText(text, Qt::ElideMiddle, width < 0 ? 0 : width);
}

ElidedPathLabel::ElidedPathLabel(QWidget* parent) : QWidget(parent) {
    // The height is fixed and the size hints depend on the font alone, so a new path never moves
    // the layout; SetText therefore only repaints.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Button);
    // paintEvent draws nothing but the text, so Qt has to fill the background first.
    setAutoFillBackground(true);
}

void ElidedPathLabel::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    // A blank text gets no tool tip, but is still kept as given.
    setToolTip(text_.trimmed().isEmpty() ? QString() : text_);
    update();
}

QRect ElidedPathLabel::TextRect() const {
    return rect().adjusted(kMargin, 0, -kMargin, 0);
}

// Worked out anew on each call, so a resize needs no handling of its own.
QString ElidedPathLabel::ShownText() const {
    return ElidePathMiddle(fontMetrics(), text_, TextRect().width());
}

QSize ElidedPathLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.averageCharWidth() * 48, metrics.height() + 2 * kMargin};
}

QSize ElidedPathLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.averageCharWidth() * 12, metrics.height() + 2 * kMargin};
}

void ElidedPathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ShownText());
}

}  // namespace qs
