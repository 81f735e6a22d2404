#include "kiln/math/Geometry.h"

#include <algorithm>

namespace kiln {

bool Rect::containsPoint(const Vec2& p) const
{
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const
{
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& r) const
{
    // Edges from both ends of each side, so a negative width or height still
    // spans the right interval.
    const float left = std::min({getMinX(), getMaxX(), r.getMinX(), r.getMaxX()});
    const float right = std::max({getMinX(), getMaxX(), r.getMinX(), r.getMaxX()});
    const float bottom = std::min({getMinY(), getMaxY(), r.getMinY(), r.getMaxY()});
    const float top = std::max({getMinY(), getMaxY(), r.getMinY(), r.getMaxY()});
    return Rect(left, bottom, right - left, top - bottom);
}

} // namespace kiln
