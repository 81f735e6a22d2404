#pragma once
// The base of every left page of the almanac book. The book creates a page
// with the size it gives, switches its touch handling when the book's own
// touch state changes, and tells it just before it drops it on a tab switch.
#include "kiln/2d/Node.h"

class AlmanacLeftTab : public kiln::Node {
public:
    // All of the page's own touch handling (lists, menus, listeners) on or off.
    virtual void SetTabEnabled(bool enabled) = 0;
    // Called just before the book removes the page for another tab.
    virtual void OnTabClosing() {}
};
