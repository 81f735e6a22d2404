#pragma once
// Stand-in for the almanac's right-page base until the almanac lands: a node
// with the page's two hooks.
#include "kiln/2d/Node.h"

class AlmanacRightTab : public kiln::Node {
public:
    virtual void SetTabEnabled(bool) {}
    virtual void OnTabClosing() {}
};
