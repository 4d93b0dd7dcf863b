// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/status_bar.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

#include "gui/common/control_id.h"

namespace qs {

namespace {

constexpr int kStatusBarId = 2400;

// Lays its three labels out itself, at 3/8 and 3/4 of the status bar's width, so that
// the parts keep their proportions whatever their texts.
class PartStrip : public QWidget {
  public:
    explicit PartStrip(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {0, fontMetrics().height() + 4}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    SetControlId(this, kStatusBarId, QStringLiteral("statusBar"), QStringLiteral("Status bar"));
    setSizeGripEnabled(true);
    strip_ = new PartStrip(this);
    strip_->setObjectName(QStringLiteral("statusParts"));
    static const char* const kNames[3] = {"statePart", "countPart", "sortPart"};
    static const char* const kAccessible[3] = {"State", "Message count", "Sort order"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QStringLiteral(" "), strip_);
        label->setObjectName(QString::fromLatin1(kNames[i]));
        label->setAccessibleName(QString::fromLatin1(kAccessible[i]));
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setIndent(2);
        label->setMinimumWidth(0);
        parts_[i] = label;
    }
    // Permanent, so that a passing message (a menu item's help) never hides the parts; it
    // shows in the state part instead, until it is cleared.
    addPermanentWidget(strip_, 1);
    strip_->installEventFilter(this);
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) {
        Part(StatusPart::State)->setText(message.isEmpty() ? stateText_ : message);
        PlaceParts();
    });
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    // The bar's layout gives the strip its final size after the bar's own resize.
    if (watched == strip_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        PlaceParts();
    }
    return QStatusBar::eventFilter(watched, event);
}

QLabel* StatusBar::Part(StatusPart part) const {
    return parts_[static_cast<int>(part)];
}

void StatusBar::SetPartText(StatusPart part, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (part == StatusPart::State) {
        stateText_ = shown;
        if (!currentMessage().isEmpty()) {
            return;
        }
    }
    if (part == StatusPart::Count) {
        countText_ = shown;
        if (!foundText_.isEmpty()) {
            return;
        }
    }
    Part(part)->setText(shown);
}

void StatusBar::SetFoundCount(const QString& text) {
    foundText_ = text;
    Part(StatusPart::Count)->setText(text.isEmpty() ? countText_ : text);
}

QString StatusBar::PartText(StatusPart part) const {
    return Part(part)->text();
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    PlaceParts();
}

void StatusBar::PlaceParts() {
    // The edges are fractions of the whole bar's width; the strip may start a little to
    // the right of the bar's left edge and end before the size grip.
    const int width = this->width();
    const int offset = strip_->mapTo(this, QPoint(0, 0)).x();
    int edges[3] = {width * 3 / 8 - offset, width * 3 / 4 - offset, strip_->width()};
    // A passing message (a menu item's help) that the state part would cut widens the part
    // while it shows, over the others.
    if (!currentMessage().isEmpty()) {
        QLabel* state = Part(StatusPart::State);
        const int needed = state->fontMetrics().horizontalAdvance(currentMessage()) +
                           2 * state->frameWidth() + 2 * state->indent() + 4;
        edges[0] = std::min(std::max(edges[0], needed), edges[2]);
        edges[1] = std::max(edges[1], edges[0]);
    }
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        const int right = std::max(left, edges[i]);
        parts_[i]->setGeometry(left, 0, right - left, strip_->height());
        left = right;
    }
}

}  // namespace qs
