#include "ColourButton.h"

#include "FocusRing.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

ColourButton::ColourButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void ColourButton::setColours(const QColor &face, const QColor &caption, const QColor &light,
                              const QColor &dark)
{
    m_bevel = QPalette(face);
    m_bevel.setColor(QPalette::Light, light);
    m_bevel.setColor(QPalette::Dark, dark);
    // The caption is drawn by the style from the palette's button roles.
    QPalette pal = palette();
    pal.setColor(QPalette::Button, face);
    pal.setColor(QPalette::ButtonText, caption);
    setPalette(pal);
    update();
}

void ColourButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    // Raised, sunken while pressed; light and dark shades of the face colour.
    const design::ButtonLook &look = design::ClearButtonLook;
    qDrawShadePanel(&painter, rect(), m_bevel, isDown(), look.bevel,
                    &m_bevel.brush(QPalette::Button));

    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown())
        option.rect.translate(look.pressOffset, look.pressOffset);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);

    // Inside the bevel, in the caption's colour, on the face.
    if (hasFocus())
        drawFocusRing(painter, rect(), design::FocusRing.buttonOffset,
                      palette().color(QPalette::ButtonText));
}
