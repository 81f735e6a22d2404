#pragma once
// One finger on the screen, from the report that put it down to the one that
// lifted or cancelled it.
//
// Points are kept in view coordinates (design units, origin at the top left of
// the visible design area, y downward); the GL-coordinate getters convert them
// through the director on every call.
#include "kiln/base/Ref.h"
#include "kiln/math/Vec2.h"

namespace kiln {

class Touch : public Ref {
public:
    Touch();
    ~Touch() override;

    // Takes a new report: the current point becomes the previous one and
    // (x, y) the current one; the first report also sets the start point.
    void setTouchInfo(int id, float x, float y);

    // The slot the GL view gave this touch (0 to 4).
    int getID() const { return _id; }

    Vec2 getLocationInView() const { return _point; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    // In GL coordinates (origin at the bottom left).
    Vec2 getLocation() const;
    Vec2 getStartLocation() const;
    // Current point minus previous point, each converted on its own. Until the
    // first move the previous point is the view origin, not the start point.
    Vec2 getDelta() const;

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace kiln
