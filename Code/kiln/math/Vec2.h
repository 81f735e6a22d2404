#pragma once
// A 2D point or vector: node positions, anchors, touch locations.
#include "kiln/math/MathBase.h"

namespace kiln {

class Vec2 {
public:
    float x;
    float y;

    constexpr Vec2() : x(0.0f), y(0.0f) {}
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }

    void add(const Vec2& v)
    {
        x += v.x;
        y += v.y;
    }
    void subtract(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
    }
    void negate()
    {
        x = -x;
        y = -y;
    }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& v) const
    {
        const float dx = v.x - x;
        const float dy = v.y - y;
        return std::sqrt(dx * dx + dy * dy);
    }

    // Scales to unit length; a unit or (near) zero vector is left as it is.
    void normalize();
    Vec2 getNormalized() const;

    // Both coordinates within FLT_EPSILON (strictly).
    bool equals(const Vec2& v) const { return std::fabs(x - v.x) < FLT_EPSILON && std::fabs(y - v.y) < FLT_EPSILON; }

    // This point rotated about the pivot, counter-clockwise for a positive
    // angle in radians. The point itself is not changed.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Whether the infinite lines AB and CD meet. On true, S (position along
    // A to B, 0 at A and 1 at B) and T (along C to D) are written to the
    // outputs that are given; whether the segments meet is the caller's call.
    // False for a degenerate line (A == B or C == D) and for parallel or
    // coincident lines, with the outputs left untouched.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* S = nullptr, float* T = nullptr);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator+=(const Vec2& v)
    {
        add(v);
        return *this;
    }
    Vec2& operator-=(const Vec2& v)
    {
        subtract(v);
        return *this;
    }
    Vec2& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    // Points compare with the same tolerance as `equals`.
    bool operator==(const Vec2& v) const { return equals(v); }
    bool operator!=(const Vec2& v) const { return !equals(v); }

    static const Vec2 ZERO;
};

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};

inline Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

static_assert(sizeof(Vec2) == 8);

} // namespace kiln
