#pragma once

#include "Design.h"

#include <QColor>
#include <QPainter>
#include <QRect>

// The window's focus ring, as every front end draws it: a dotted line, a dot
// and a gap of its width in turn, offset from an edge (design::FocusRing), in
// the text colour of what it lies on, its width growing with the scale
// (design::focusRingLine). The style's own (Fusion's, in its highlight
// colour) would stand at under 3:1 on the design's green and red, and a
// cosmetic pen stays one device pixel at any scale. An offset of 0 draws it
// along the inside of edge itself. Drawn in device pixels, as the other
// front ends draw it, so that each dot is whole at any scale.
inline void drawFocusRing(QPainter &painter, const QRect &edge, int offset, const QColor &colour)
{
    const qreal scale = painter.device()->devicePixelRatioF();
    const int line = design::focusRingLine(scale);
    const auto px = [scale](int logical) { return qRound(logical * scale); };
    const design::Rect r = design::focusRingRect(
        {px(edge.x()), px(edge.y()), px(edge.width()), px(edge.height())}, px(offset), line);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(1 / scale, 1 / scale);
    const auto dot = [&](int x, int y) { painter.fillRect(QRect(x, y, line, line), colour); };
    for (int x = r.x; x + line <= r.x + r.width; x += 2 * line) {
        dot(x, r.y);
        dot(x, r.y + r.height - line);
    }
    for (int y = r.y; y + line <= r.y + r.height; y += 2 * line) {
        dot(r.x, y);
        dot(r.x + r.width - line, y);
    }
    painter.restore();
}
