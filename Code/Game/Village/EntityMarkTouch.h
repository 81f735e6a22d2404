#pragma once
// A finger on a building's shown mark (its "!" over the roof, most of it
// above the building's own box) means the building: the village's taps and
// the lessons that ask for a tap on a building take it as one.
#include "kiln/2d/Node.h"
#include "kiln/math/Vec2.h"

inline bool IsOnEntityMark(kiln::Node* graphics, const kiln::Vec2& world, int markTag)
{
    if (!graphics || !graphics->isVisible())
        return false;
    kiln::Node* mark = graphics->getChildByTag(markTag);
    return mark && mark->isVisible() && mark->getBoundingBox().containsPoint(graphics->convertToNodeSpace(world));
}
