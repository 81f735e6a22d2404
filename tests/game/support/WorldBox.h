#pragma once
// A node's box in window points, for tests that check where things stand on
// screen.
#include <algorithm>
#include <cmath>

#include "kiln/2d/Node.h"
#include "kiln/math/Geometry.h"

namespace gametest {

inline kiln::Rect worldBox(kiln::Node* node)
{
    const kiln::Size size = node->getContentSize();
    const kiln::Vec2 low = node->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Vec2 high = node->convertToWorldSpace(kiln::Vec2(size.width, size.height));
    return kiln::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                      std::abs(high.y - low.y));
}

} // namespace gametest
