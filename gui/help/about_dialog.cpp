// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/help/about_dialog.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRect>

#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "results/program_version.h"

namespace qs {

namespace {

// Builds a fixed-size dialog in dialog units and masks away its inside. The constructor places the
// frame, the two lines and the icon button; VisibleRegion then reads their geometries, and
// resizeEvent applies the result as the window mask. Qt delivers the resize event of a hidden
// window when it is shown, by which time the constructor has set every child pointer and position.
constexpr int kFrameId = 1095;
constexpr int kIconButtonId = 1;
constexpr int kVersionId = 1097;
constexpr int kSecondLineId = 1098;
// The width of the sunken frame's band that stays visible.
constexpr int kFrameBand = 2;

// Converts dialog units to pixels with the dialog's font, as a dialog template is laid out:
// horizontal units are a quarter of the average character width, vertical ones an eighth
// of the font's height.
class DialogUnits {
  public:
    // Dividing by 52.0 keeps the fraction of the average letter width: 370 pixels for the 52
    // letters give about 7.12, not 7.
    explicit DialogUnits(const QFontMetrics& metrics)
        : baseX_(metrics.horizontalAdvance(
                     QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                 52.0),
          baseY_(metrics.height()) {}

    // Both edges are rounded and the size is their difference, so rectangles that share an edge in
    // units share it in pixels too. With baseX_ 6, x 89 becomes 134 and x 122 becomes 183, a width
    // of 49, although 33 units alone would round to 50.
    [[nodiscard]] QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(x + width) - X(x), Y(y + height) - Y(y)};
    }

  private:
    // Adding a half before the cast rounds to the nearest pixel, which holds for the non-negative
    // units used here.
    [[nodiscard]] int X(int units) const { return static_cast<int>(units * baseX_ / 4 + 0.5); }
    [[nodiscard]] int Y(int units) const { return static_cast<int>(units * baseY_ / 8 + 0.5); }

    double baseX_;
    double baseY_;
};

QLabel* MakeTextLine(const QString& text, int id, const QString& name, const QFont& font,
                     QWidget* parent) {
    auto* label = new QLabel(text, parent);
    SetControlId(label, id, name, text);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    // The caption colours: the selection colours are this platform's nearest to them.
    QPalette palette = label->palette();
    // The colours are read from the Active group but set for all groups, so the lines look the
    // same when the window is inactive. The background appears only because setAutoFillBackground
    // is on below.
    palette.setColor(QPalette::Window, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::WindowText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace

QString AboutVersionText() {
    return QStringLiteral("Quillstead Version %1").arg(QString::fromLatin1(ProgramVersion()));
}

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About Quillstead"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app/quillstead-16.svg")));

    // The units come from the dialog's own font, not from the bold one made below for the two
    // lines.
    const DialogUnits units(fontMetrics());
    const QRect client = units.Rect(0, 0, 211, 91);
    setFixedSize(client.size());

    // The frame covers the whole client area. It is created first, so the siblings made later
    // stack above it.
    frame_ = new QFrame(this);
    SetControlId(frame_, kFrameId, QStringLiteral("aboutFrame"), QStringLiteral("Frame"));
    frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame_->setLineWidth(kFrameBand);
    frame_->setGeometry(client);
    frame_->setEnabled(false);

    QFont font(QStringLiteral("Arial"), 8, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    version_ =
        MakeTextLine(AboutVersionText(), kVersionId, QStringLiteral("aboutVersion"), font, this);
    version_->setGeometry(units.Rect(7, 5, 196, 13));
    second_ = MakeTextLine(QStringLiteral("Checks that every copy is complete and identical"),
                           kSecondLineId, QStringLiteral("aboutSecondLine"), font, this);
    second_->setGeometry(units.Rect(7, 21, 196, 13));

    icon_ = new QPushButton(this);
    SetControlId(icon_, kIconButtonId, QStringLiteral("aboutIconButton"), QStringLiteral("OK"));
    QIcon programIcon(QStringLiteral(":/icons/app/quillstead.svg"));
    icon_->setIcon(programIcon);
    const QRect iconRect = units.Rect(89, 53, 33, 33);
    icon_->setGeometry(iconRect);
    // Eight pixels are left for the button's border: a button of 58 by 66 gets an icon of 50 by
    // 50.
    const int side = std::min(iconRect.width(), iconRect.height()) - 8;
    icon_->setIconSize(QSize(side, side));
    icon_->setDefault(true);
    icon_->setFocus();
    connect(icon_, &QPushButton::clicked, this, &QDialog::accept);
}

// Starts from the whole window, cuts out everything inside the band, then adds the children back.
// The additions must come last, since the icon and the lines lie inside the part cut out.
QRegion AboutDialog::VisibleRegion() const {
    QRegion region(rect());
    region -=
        QRegion(frame_->geometry().adjusted(kFrameBand, kFrameBand, -kFrameBand, -kFrameBand));
    region += icon_->geometry();
    region += version_->geometry();
    region += second_->geometry();
    return region;
}

// QDialog routes Escape and the close box through reject, so this one override covers both.
void AboutDialog::reject() {
    accept();
}

void AboutDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The mask is in window coordinates and does not follow a size change, so it is computed anew
    // each time.
    setMask(VisibleRegion());
}

void ShowAbout(QWidget* owner) {
    AboutDialog dialog(owner);
    // The constructor has already fixed the dialog's size, so it can be centred before exec shows
    // it.
    CentreWindow(&dialog, owner);
    dialog.exec();
}

}  // namespace qs
