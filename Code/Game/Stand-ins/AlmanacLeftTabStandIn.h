#pragma once
// Stand-in for the almanac's left-page base until the almanac issue lands
// and replaces it with its own AlmanacLeftTab: a node with the page's two
// hooks, which the book calls when it enables a tab and before it drops it.
#include "kiln/2d/Node.h"

class AlmanacLeftTab : public kiln::Node {
public:
    virtual void SetTabEnabled(bool) {}
    virtual void OnTabClosing() {}
};
