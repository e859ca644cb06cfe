#pragma once

#include "Design.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>

// The window's focus ring, as every front end draws it: a one-pixel dotted
// line, alternate pixels, offset from an edge (design::FocusRing), in the
// text colour of what it lies on. The style's own (Fusion's, in its
// highlight colour) would stand at under 3:1 on the design's green and red.
// An offset of 0 draws it along the inside of edge itself.
inline void drawFocusRing(QPainter &painter, const QRect &edge, int offset, const QColor &colour)
{
    const design::Rect d =
        design::focusRingRect({edge.x(), edge.y(), edge.width(), edge.height()}, offset);
    const QRect r(d.x, d.y, d.width, d.height);
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    pen.setDashPattern({1, 1});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}
