// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/prompts/prompt_picture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace qs {

namespace {

// The drawings are made on a 32 by 32 grid, the size of a message picture.
constexpr int kPictureSize = 32;

QString ResourceOf(PromptBitmap bitmap) {
    return bitmap == PromptBitmap::Question ? QStringLiteral(":/prompts/question.svg")
                                            : QStringLiteral(":/prompts/exclamation.svg");
}

}  // namespace

PromptPicture::PromptPicture(PromptBitmap bitmap, QWidget* parent)
    : QWidget(parent),
      bitmap_(bitmap),
      renderer_(std::make_unique<QSvgRenderer>(ResourceOf(bitmap))) {
    setFixedSize(kPictureSize, kPictureSize);
}

PromptPicture::~PromptPicture() = default;

bool PromptPicture::Loaded() const {
    return renderer_->isValid();
}

QSize PromptPicture::sizeHint() const {
    return {kPictureSize, kPictureSize};
}

void PromptPicture::paintEvent(QPaintEvent*) {
    if (!renderer_->isValid()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_->render(&painter, QRectF(rect()));
}

}  // namespace qs
