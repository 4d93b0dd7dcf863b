// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A path drawn on one line in the width it is given, shortened in the middle with an
// ellipsis when it does not fit, so that both the start of the path and the file name stay
// readable. The full text is kept (and offered as the tool tip); only the drawing is
// shortened. GUI thread only.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace qs {

// `text` shortened in the middle to fit `width` pixels of `metrics`.
[[nodiscard]] QString ElidePathMiddle(const QFontMetrics& metrics, const QString& text, int width);

class ElidedPathLabel : public QWidget {
    Q_OBJECT

  public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    [[nodiscard]] const QString& Text() const { return text_; }
    // What is drawn at the label's present width.
    [[nodiscard]] QString ShownText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    [[nodiscard]] QRect TextRect() const;

    QString text_;
};

}  // namespace qs
