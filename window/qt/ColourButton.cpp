#include "ColourButton.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <qdrawutil.h>

namespace {

QColor qcolor(const design::Colour &c)
{
    return QColor(c.red, c.green, c.blue);
}

} // namespace

ColourButton::ColourButton(const QString &text, const design::Colour &face, QWidget *parent)
    : QPushButton(text, parent), m_bevel(qcolor(face))
{
    // The bevel in the design's shades of the face, as every front end draws it.
    m_bevel.setColor(QPalette::Light, qcolor(design::lighter(face)));
    m_bevel.setColor(QPalette::Dark, qcolor(design::darker(face)));
    // The caption is drawn by the style from the palette's button roles.
    QPalette pal = palette();
    pal.setColor(QPalette::Button, qcolor(face));
    setPalette(pal);
}

void ColourButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    const QColor face = m_bevel.color(QPalette::Button);
    // Raised, sunken while pressed; light and dark shades of the face colour.
    const design::ButtonLook &look = design::ClearButtonLook;
    qDrawShadePanel(&painter, rect(), m_bevel, isDown(), look.bevel,
                    &m_bevel.brush(QPalette::Button));

    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown())
        option.rect.translate(look.pressOffset, look.pressOffset);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect =
            rect().adjusted(look.focusInset, look.focusInset, -look.focusInset, -look.focusInset);
        focus.backgroundColor = face;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
