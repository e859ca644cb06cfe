#include "ColourButton.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <qdrawutil.h>

ColourButton::ColourButton(const QString &text, const QColor &face, QWidget *parent)
    : QPushButton(text, parent), m_bevel(face)
{
    // The caption is drawn by the style from the palette's button roles.
    QPalette pal = palette();
    pal.setColor(QPalette::Button, face);
    setPalette(pal);
}

void ColourButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    const QColor face = m_bevel.color(QPalette::Button);
    // Raised, sunken while pressed; light and dark shades of the face colour.
    qDrawShadePanel(&painter, rect(), m_bevel, isDown(), 2, &m_bevel.brush(QPalette::Button));

    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown())
        option.rect.translate(1, 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        focus.backgroundColor = face;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
