#pragma once

#include <QCheckBox>

// A check box whose whole rectangle is the click target, as on the desktop the
// window was designed for. A stock QCheckBox only reacts on its indicator and
// caption, which leaves most of the green area dead.
class RaceCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override;
};
