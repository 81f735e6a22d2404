/*
 * Normalising, rotating about a pivot and crossing two infinite lines, all in plain float
 * arithmetic on the coordinates.
 */
#include "kiln/math/Vec2.h"

namespace kiln {

void Vec2::normalize()
{
    scale(unitLengthFactor(x * x + y * y));
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vec2(pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c);
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y))
        return false;

    // Cross product of the two directions, zero when they are parallel. For A(0,0), B(2,0),
    // C(1,-1), D(1,1) it is 4, and S and T both come to 2 / 4 = 0.5.
    const float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
    if (denom == 0.0f)
        return false;

    if (S)
        *S = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denom;
    if (T)
        *T = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / denom;
    return true;
}

} // namespace kiln
