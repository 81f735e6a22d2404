#pragma once
// The base of every right page of the almanac book; the same two hooks as the
// left pages (see AlmanacLeftTab).
#include "kiln/2d/Node.h"

class AlmanacRightTab : public kiln::Node {
public:
    virtual void SetTabEnabled(bool enabled) = 0;
    virtual void OnTabClosing() {}
};
