// Matrix and colour arithmetic of the animation sampler.
#include <cmath>

#include "Animation/SamAnimData.h"

namespace SamAnim {

// With column vectors b acts first and a second, so swapping the arguments changes the result.
AffineMatrix AffineMatrix::Multiply(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.at(r, c) = a.at(r, 0) * b.at(0, c) + a.at(r, 1) * b.at(1, c) + a.at(r, 2) * b.at(2, c);
    return out;
}

// Takes both bottom rows as 0, 0, 1 and doesn't compute one. If a scales by 2 and shifts x by 10,
// and b shifts x by 3, the result shifts x by 10 + 2 * 3 = 16.
AffineMatrix AffineMatrix::MultiplyAffine(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix out;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c)
            out.at(r, c) = a.at(r, 0) * b.at(0, c) + a.at(r, 1) * b.at(1, c);
        out.at(r, 2) = a.at(r, 2) + a.at(r, 0) * b.at(0, 2) + a.at(r, 1) * b.at(1, 2);
    }
    return out;
}

AffineMatrix AffineMatrix::Lerp(const AffineMatrix& a, const AffineMatrix& b, float t)
{
    AffineMatrix out;
    for (int i = 0; i < 6; ++i)
        out.m[i] = (1.0f - t) * a.m[i] + t * b.m[i];
    return out;
}

TintColor TintColor::Lerp(const TintColor& a, const TintColor& b, float t)
{
    // Adding 0.5 before floor rounds to the nearest integer: 10 and 13 at t = 0.5 give 11.5, hence
    // 12.
    auto mix = [t](int x, int y) { return static_cast<int>(std::floor((1.0f - t) * x + t * y + 0.5f)); };
    return TintColor{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

} // namespace SamAnim
