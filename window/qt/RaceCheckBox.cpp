#include "RaceCheckBox.h"

bool RaceCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
