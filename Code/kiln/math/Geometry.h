#pragma once
// Sizes and axis-aligned rectangles: content sizes, bounding boxes, hit areas.
#include "kiln/math/Vec2.h"

namespace kiln {

class Size {
public:
    float width;
    float height;

    constexpr Size() : width(0.0f), height(0.0f) {}
    constexpr Size(float w, float h) : width(w), height(h) {}

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float s) const { return Size(width * s, height * s); }
    // Division by zero is the caller's business: it gives infinities.
    Size operator/(float s) const { return Size(width / s, height / s); }

    // Both components within FLT_EPSILON (strictly).
    bool equals(const Size& s) const
    {
        return std::fabs(width - s.width) < FLT_EPSILON && std::fabs(height - s.height) < FLT_EPSILON;
    }
    bool operator==(const Size& s) const { return equals(s); }
    bool operator!=(const Size& s) const { return !equals(s); }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    // Taken as given: negative sizes are kept.
    void setRect(float x, float y, float width, float height)
    {
        origin.set(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMidY() const { return origin.y + size.height * 0.5f; }

    bool equals(const Rect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }

    // All four edges belong to the rectangle.
    bool containsPoint(const Vec2& p) const;
    // Rectangles that only touch along an edge or at a corner intersect.
    bool intersectsRect(const Rect& r) const;
    // The smallest rectangle holding both; either may have negative sizes.
    Rect unionWithRect(const Rect& r) const;

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

static_assert(sizeof(Size) == 8);
static_assert(sizeof(Rect) == 16);

} // namespace kiln
