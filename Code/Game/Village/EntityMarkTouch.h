#pragma once
// A finger on a building's shown mark (its "!" over the roof, most of it
// above the building's own box) means the building: the village's taps and
// the lessons that ask for a tap on a building take it as one.
#include <algorithm>
#include <cmath>

#include "kiln/2d/Node.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"

// The shown mark's box on the screen (world space); empty without one.
inline kiln::Rect EntityMarkWorldBox(kiln::Node* graphics, int markTag)
{
    if (!graphics || !graphics->isVisible())
        return kiln::Rect();
    kiln::Node* mark = graphics->getChildByTag(markTag);
    if (!mark || !mark->isVisible())
        return kiln::Rect();
    const kiln::Rect box = mark->getBoundingBox();
    const kiln::Vec2 low = graphics->convertToWorldSpace(box.origin);
    const kiln::Vec2 high = graphics->convertToWorldSpace(box.origin + kiln::Vec2(box.size.width, box.size.height));
    return kiln::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                      std::abs(high.y - low.y));
}

inline bool IsOnEntityMark(kiln::Node* graphics, const kiln::Vec2& world, int markTag)
{
    const kiln::Rect box = EntityMarkWorldBox(graphics, markTag);
    return box.size.width > 0 && box.size.height > 0 && box.containsPoint(world);
}
