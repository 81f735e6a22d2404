/*
 * Maps linear progress to eased progress with stateless functions, which easeByType selects by
 * curve number. Many in-out curves double t and treat each half separately, scaling the result by
 * 0.5 so that the halves meet at 0.5. Where a formula only comes close to 0 or 1 at an end, some
 * curves test for that end and return it exactly. The inputs are not clamped, so callers choose
 * the range of t.
 */
#include "kiln/2d/TweenFunction.h"

#include <cmath>

namespace kiln {
namespace easing {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// Back curves: the overshoot and its derived forms.
constexpr float kBackOvershoot = 1.70158f;
// One more than the overshoot, so that backIn ends on 1: at t = 1 the bracket is 2.70158 -
// 1.70158.
constexpr float kBackOvershootPlusOne = 2.70158f;
constexpr float kBackInOutOvershoot = 2.5949094f; // overshoot x 1.525
constexpr float kBackInOutOvershootPlusOne = 3.5949094f;

// The out half of the quartic family; only the curve switch offers it.
float quarticOut(float t)
{
    t = t - 1;
    return -(t * t * t * t - 1);
}

} // namespace

float sineIn(float t) { return 1 - std::cos(t * kHalfPi); }
float sineOut(float t) { return std::sin(t * kHalfPi); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

float quadraticIn(float t) { return t * t; }
float quadraticOut(float t) { return -t * (t - 2); }

// At t = 0.25 the doubled value 0.5 takes the first branch and gives 0.125; at t = 0.75 it is 1.5,
// becomes 0.5 and gives 0.875.
float quadraticInOut(float t)
{
    t = t * 2;
    if (t < 1)
        return 0.5f * t * t;
    t = t - 1;
    return -0.5f * (t * (t - 2) - 1);
}

float cubicIn(float t) { return t * t * t; }

float cubicOut(float t)
{
    t = t - 1;
    return t * t * t + 1;
}

float cubicInOut(float t)
{
    t = t * 2;
    if (t < 1)
        return 0.5f * t * t * t;
    t = t - 2;
    return 0.5f * (t * t * t + 2);
}

float quarticIn(float t) { return t * t * t * t; }

float quarticInOut(float t)
{
    t = t * 2;
    if (t < 1)
        return 0.5f * t * t * t * t;
    t = t - 2;
    return -0.5f * (t * t * t * t - 2);
}

float quinticIn(float t) { return t * t * t * t * t; }

float quinticOut(float t)
{
    t = t - 1;
    return t * t * t * t * t + 1;
}

float quinticInOut(float t)
{
    t = t * 2;
    if (t < 1)
        return 0.5f * t * t * t * t * t;
    t = t - 2;
    return 0.5f * (t * t * t * t * t + 2);
}

float exponentialIn(float t) { return t == 0 ? 0 : std::exp2(10 * (t - 1)) - 0.001f; }
// Without the test t = 1 would give 1 - 2^-10, about 0.999.
float exponentialOut(float t) { return t == 1 ? 1 : 1 - std::exp2(-10 * t); }

float exponentialInOut(float t)
{
    t = t * 2;
    if (t < 1)
        return 0.5f * std::exp2(10 * (t - 1));
    return 0.5f * (2 - std::exp2(-10 * (t - 1)));
}

// t must stay within -1..1, or the square root is taken of a negative number and gives NaN.
float circleIn(float t) { return -(std::sqrt(1 - t * t) - 1); }

float circleOut(float t)
{
    t = t - 1;
    return std::sqrt(1 - t * t);
}

float circleInOut(float t)
{
    t = t * 2;
    if (t < 1)
        return -0.5f * (std::sqrt(1 - t * t) - 1);
    t = t - 2;
    return 0.5f * (std::sqrt(1 - t * t) + 1);
}

// The shift by a quarter period puts the sine at its peak when t reaches 1, so the wave meets the
// end value. At t = 0 the formula would leave a small remainder, hence the exact returns.
float elasticIn(float t, float period)
{
    if (t == 0 || t == 1)
        return t;
    t = t - 1;
    return std::exp2(10 * t) * std::sin((t - period / 4) * -kPi * 2 / period);
}

float elasticOut(float t, float period)
{
    if (t == 0 || t == 1)
        return t;
    return std::exp2(-10 * t) * std::sin((t - period / 4) * kPi * 2 / period) + 1;
}

float elasticInOut(float t, float period)
{
    if (t == 0 || t == 1)
        return t;
    // Progress now runs from -1 to 1 with the middle at 0, where the sine is -1 and both branches
    // give 0.5.
    t = t * 2 - 1;
    if (period == 0)
        period = 0.45000002f; // 0.3 x 1.5 in float
    const float s = period / 4;
    if (t < 0)
        return -0.5f * std::exp2(10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::exp2(-10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

// Negative until t passes about 0.63, where the bracket changes sign: t = 0.5 gives 0.25 *
// (1.35079 - 1.70158), about -0.088.
float backIn(float t) { return t * t * (kBackOvershootPlusOne * t - kBackOvershoot); }

float backOut(float t)
{
    t = t - 1;
    return t * t * (kBackOvershootPlusOne * t + kBackOvershoot) + 1;
}

float backInOut(float t)
{
    t = t * 2;
    if (t < 1)
        return t * t * (kBackInOutOvershootPlusOne * t - kBackInOutOvershoot) * 0.5f;
    t = t - 2;
    return t * t * (kBackInOutOvershootPlusOne * t + kBackInOutOvershoot) * 0.5f + 1;
}

// 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1 / 2.75, and the later arcs start and
// end at 1 with low points of 0.75, 0.9375 and 0.984375. For t = 0.5 the second arc gives about
// 0.7656.
float bounceCurve(float t)
{
    // The arc boundaries are compared in double precision.
    const double wide = t;
    if (wide < 1 / 2.75)
        return 7.5625f * t * t;
    if (wide < 2 / 2.75) {
        t = t - 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (wide < 2.5 / 2.75) {
        t = t - 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t = t - 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The bounce reversed in both time and value, so the small bounces come first.
float bounceIn(float t) { return 1 - bounceCurve(1 - t); }
float bounceOut(float t) { return bounceCurve(t); }

float bounceInOut(float t)
{
    if (t < 0.5f)
        return (1 - bounceCurve(1 - t * 2)) * 0.5f;
    return bounceCurve(t * 2 - 1) * 0.5f + 0.5f;
}

float rateIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of rateIn for t in 0..1 and a positive rate: with rate 2, rateIn(0.5) is 0.25 and
// rateOut(0.25) is 0.5.
float rateOut(float t, float rate) { return std::pow(t, 1 / rate); }

float rateInOut(float t, float rate)
{
    t = t * 2;
    if (t < 1)
        return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

float cubicBezier(float a, float b, float c, float d, float t)
{
    return std::pow(1 - t, 3.0f) * a + 3 * t * (1 - t) * (1 - t) * b + 3 * t * t * (1 - t) * c
        + std::pow(t, 3.0f) * d;
}

// Only the odd indexes, the y values, are read, and t is used directly as the Bezier parameter;
// the x values have no effect. y values of 0, 0, 1, 1 give 0.5 at t = 0.5.
float customCurve(float t, const float* points)
{
    if (!points)
        return t;
    const float u = 1 - t;
    return u * u * u * points[1] + 3 * t * u * u * points[3] + 3 * t * t * u * points[5]
        + t * t * t * points[7];
}

float easeByType(float t, EaseCurve type, float* params)
{
    switch (type) {
    case Custom: return customCurve(t, params);
    case Linear: return t;
    case SineIn: return sineIn(t);
    case SineOut: return sineOut(t);
    case SineInOut: return sineInOut(t);
    case QuadraticIn: return quadraticIn(t);
    case QuadraticOut: return quadraticOut(t);
    case QuadraticInOut: return quadraticInOut(t);
    case CubicIn: return cubicIn(t);
    case CubicOut: return cubicOut(t);
    case CubicInOut: return cubicInOut(t);
    case QuarticIn: return quarticIn(t);
    case QuarticOut: return quarticOut(t);
    case QuarticInOut: return quarticInOut(t);
    case QuinticIn: return quinticIn(t);
    case QuinticOut: return quinticOut(t);
    case QuinticInOut: return quinticInOut(t);
    case ExponentialIn: return exponentialIn(t);
    case ExponentialOut: return exponentialOut(t);
    case ExponentialInOut: return exponentialInOut(t);
    case CircleIn: return circleIn(t);
    case CircleOut: return circleOut(t);
    case CircleInOut: return circleInOut(t);
    case ElasticIn: return elasticIn(t, params ? params[0] : 0.3f);
    case ElasticOut: return elasticOut(t, params ? params[0] : 0.3f);
    case ElasticInOut: return elasticInOut(t, params ? params[0] : 0.3f);
    case BackIn: return backIn(t);
    case BackOut: return backOut(t);
    case BackInOut: return backInOut(t);
    case BounceIn: return bounceIn(t);
    case BounceOut: return bounceOut(t);
    case BounceInOut: return bounceInOut(t);
    }
    // Reached by numbers that match no case; the switch has no default.
    return sineInOut(t);
}

} // namespace easing
} // namespace kiln
