/*
 * Copies, subtracts and recolours transform records. A difference is stored in a record of the
 * same type, so its fields are then changes and its channels may be negative.
 */
#include "kiln/studio/armature/BaseData.h"

#include <cmath>
#include <initializer_list>

namespace kilnstudio {

void BaseData::copyFrom(const BaseData* source)
{
    // Copying a record onto itself changes nothing.
    if (!source || source == this)
        return;
    // Only the fields of BaseData are copied; those a subclass adds are left alone.
    x = source->x;
    y = source->y;
    zOrder = source->zOrder;
    skewX = source->skewX;
    skewY = source->skewY;
    scaleX = source->scaleX;
    scaleY = source->scaleY;
    tweenRotations = source->tweenRotations;
    useColor = source->useColor;
    a = source->a;
    r = source->r;
    g = source->g;
    b = source->b;
}

void BaseData::setToDifference(const BaseData* from, const BaseData* to, bool limitAngles)
{
    if (!from || !to)
        return;
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    // This record's own flag counts too, so a difference that once used colour keeps computing it.
    if (useColor || from->useColor || to->useColor) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        useColor = true;
    } else {
        a = r = g = b = 0;
        useColor = false;
    }
    if (limitAngles) {
        constexpr double kPi = 3.141592653589793;
        constexpr float kTwoPi = 6.2831855f;
        // Turning from 3.0 to -3.0 gives -6.0, which becomes about 0.28, the short way round.
        for (float* skew : {&skewX, &skewY}) {
            if (*skew > kPi)
                *skew -= kTwoPi;
            if (*skew < -kPi)
                *skew += kTwoPi;
        }
    }
    // Whole turns are added after the limit, which would otherwise take one off. The skews move in
    // opposite directions: a value of 1 adds 6.283 to skewX and subtracts it from skewY.
    if (to->tweenRotations != 0.0f) {
        const double turns = 2.0 * 3.141592653589793 * to->tweenRotations;
        skewX = static_cast<float>(skewX + turns);
        skewY = static_cast<float>(skewY - turns);
    }
}

void BaseData::setColor(const kiln::Color4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

kiln::Color4B BaseData::getColor()
{
    return kiln::Color4B(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b),
                         static_cast<GLubyte>(a));
}

} // namespace kilnstudio
