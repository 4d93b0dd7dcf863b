// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The picture at the top of a prompt: one of our own vector drawings, painted at the
// screen's pixel ratio so that it is sharp at any scale. A drawing that cannot be loaded
// leaves the control empty; the dialog still works. GUI thread only.
#pragma once

#include <memory>

#include <QWidget>

class QSvgRenderer;

namespace qs {

enum class PromptBitmap { Exclamation, Question };

class PromptPicture : public QWidget {
    Q_OBJECT
  public:
    PromptPicture(PromptBitmap bitmap, QWidget* parent);
    ~PromptPicture() override;

    [[nodiscard]] PromptBitmap Bitmap() const { return bitmap_; }
    [[nodiscard]] bool Loaded() const;
    [[nodiscard]] QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PromptBitmap bitmap_;
    std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace qs
