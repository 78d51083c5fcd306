// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The keyboard focus of our own widgets: a solid line of the selection colour, which
// stands out at 3:1 at least from the dialogs' grey, stronger than the style's pale
// focus frame.

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>

namespace quadrix {

// Draws the line round `dove`, inside it, with `g` painting on `w`.
inline void DisegnaFuoco(const QWidget& w, QPainter& g, const QRect& dove) {
    g.setPen(QPen(w.palette().color(QPalette::Highlight), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(dove.adjusted(0, 0, -1, -1));
}

}  // namespace quadrix
