#pragma once
// What the scrolling containers (scroll, list and page views) share: the
// press, move and release of a drag, and taking over the touches their
// child widgets report.
#include "kiln/math/Vec2.h"

namespace kiln::ui {

class Widget;

class UIScrollInterface {
public:
    virtual ~UIScrollInterface() = default;

protected:
    virtual void handlePressLogic(const Vec2& touchPoint) = 0;
    virtual void handleMoveLogic(const Vec2& touchPoint) = 0;
    virtual void handleReleaseLogic(const Vec2& touchPoint) = 0;
    virtual void interceptTouchEvent(int handleState, Widget* sender, const Vec2& touchPoint) = 0;
};

} // namespace kiln::ui
