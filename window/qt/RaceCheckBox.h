#pragma once

#include <QCheckBox>
#include <QColor>

// A check box whose whole rectangle is the click target, as on the desktop the
// window was designed for. A stock QCheckBox only reacts on its indicator and
// caption, which leaves most of the green area dead.
class RaceCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

    // A line around the indicator, enabled and locked (contrast::IndicatorLook):
    // styles draw its frame in a shade of the face or the window, which can
    // be lost on the box's colour; none when not given.
    void setIndicatorLine(const QColor &enabled, const QColor &locked);

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_enabledLine;
    QColor m_lockedLine;
};
