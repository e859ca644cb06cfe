#include "RaceCheckBox.h"

#include <QPainter>
#include <QStyleOptionButton>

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

void RaceCheckBox::paintEvent(QPaintEvent *event)
{
    QCheckBox::paintEvent(event);
    const QColor line = isEnabled() ? m_enabledLine : m_lockedLine;
    if (!line.isValid())
        return;
    // Styles draw the indicator's frame in a shade of the window colour,
    // which on a black window is black: the line keeps the box in sight.
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QPainter painter(this);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(indicator.adjusted(0, 0, -1, -1));
}
