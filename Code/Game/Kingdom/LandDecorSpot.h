#pragma once
// A place on the kingdom map where a decoration or castle piece can be
// built (type 1 is the castle's own); owned by the map layer.
#include "kiln/base/Ref.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"

class LandDecorSpot : public kiln::Ref {
public:
    static constexpr float kTouchWidth = 100.0f;
    static constexpr float kTouchHeight = 60.0f;

    LandDecorSpot(int id, int type, int depth, const kiln::Vec2& position)
        : miId(id), miType(type), miDepth(depth), mPosition(position)
    {
    }

    // 100 wide centred on the position, 60 high with its bottom edge there.
    kiln::Rect getTouchRect() const
    {
        return kiln::Rect(mPosition.x - kTouchWidth / 2, mPosition.y, kTouchWidth, kTouchHeight);
    }

    int miId;
    int miType;
    int miDepth;
    kiln::Vec2 mPosition;
};
