#pragma once

#include "Design.h"

#include <QPushButton>

// A push button drawn in its own background colour under every style: it fills
// its face and draws its bevel itself, and leaves only the caption and the
// focus frame to the style. Several styles (the Windows ones among them) draw
// a stock button in their own colours, whatever its palette says.
class ColourButton : public QPushButton
{
    Q_OBJECT

public:
    ColourButton(const QString &text, QWidget *parent = nullptr);
    // The face, the caption and the bevel's light and dark lines.
    void setColours(const QColor &face, const QColor &caption, const QColor &light,
                    const QColor &dark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPalette m_bevel;
};
