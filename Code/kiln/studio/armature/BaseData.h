#pragma once
// The transform and colour of a bone, a key frame or a skin. Angles are in
// radians, colour channels 0..255.
#include "kiln/base/Ref.h"
#include "kiln/math/Color.h"

namespace kilnstudio {

class BaseData : public kiln::Ref {
public:
    BaseData() = default;

    virtual void copyFrom(const BaseData* source);
    // The change from `from` to `to`, for tweening; with `limitAngles` each
    // skew is brought into -pi..pi by at most one turn.
    virtual void setToDifference(const BaseData* from, const BaseData* to, bool limitAngles);
    virtual void setColor(const kiln::Color4B& color);
    virtual kiln::Color4B getColor();

    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float tweenRotations = 0.0f;
    bool useColor = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

// A channel clamped into 0..255; colours read from files or interpolated are
// kept in range with it.
inline int clampChannel(long long value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : static_cast<int>(value));
}

} // namespace kilnstudio
