#include "RaceCheckBox.h"

#include "FocusRing.h"

#include <QStyleOptionButton>
#include <QStylePainter>

bool RaceCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void RaceCheckBox::setIndicatorLine(const QColor &enabled, const QColor &locked)
{
    m_enabledLine = enabled;
    m_lockedLine = locked;
    update();
}

void RaceCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // The box, with the window's focus ring rather than the style's.
    QStyleOptionButton box = option;
    box.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_CheckBox, box);

    // Styles draw the indicator's frame in a shade of the face or the window
    // colour, lost on a black window or the light green: the line keeps the
    // box in sight.
    if (const QColor line = isEnabled() ? m_enabledLine : m_lockedLine; line.isValid()) {
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(indicator.adjusted(0, 0, -1, -1));
    }
    // Around the caption (the style puts the indicator at the box's very
    // edge), in the caption's colour, on the box's face.
    if (hasFocus()) {
        const design::Rect r =
            design::captionRingRect({0, 0, width(), height()}, indicator.right() + 1);
        drawFocusRing(painter, QRect(r.x, r.y, r.width, r.height), 0,
                      palette().color(foregroundRole()));
    }
}
