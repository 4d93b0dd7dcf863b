// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Places a top-level window so that its centre lies on the centre of a reference window,
// or of the screen when there is none; a window at least as tall as its reference starts
// just below the reference's caption instead; then it is moved, where it must be, to lie
// on the screen's available area, so that a reference near an edge or a small screen
// never puts its buttons out of reach. The size and stacking order are kept.
// GUI thread only.
#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qs {

// Where a window of `window` size goes over `reference` (a window's frame or the screen).
// `clientTop` is the reference window's top below its caption; none for the screen.
// Halves truncate toward zero, so a wider window sticks out evenly on both sides.
[[nodiscard]] QPoint CentredPosition(QSize window, const QRect& reference,
                                     std::optional<int> clientTop);

// Where a window with the frame `window` goes so that it lies inside `available`; one
// larger than `available` keeps its top left corner there, so that its caption and its
// first controls stay reachable.
[[nodiscard]] QPoint KeptOnScreen(const QRect& window, const QRect& available);

// Moves `window` over `reference`'s top-level window, or over the screen when `reference`
// is null. Returns false and does nothing when `window` is null.
bool CentreWindow(QWidget* window, const QWidget* reference);

}  // namespace qs
