#pragma once
// Easing curves: functions that bend a linear progress t (0 at the start, 1 at
// the end) into a timing curve. The easing actions and the armature tweens of
// the studio readers both use them. All arithmetic is in 32-bit floats; some
// curves overshoot (back, elastic) and return values outside 0..1 on purpose.

namespace kiln {
namespace easing {

// Curve numbers as stored in the studio readers' tween data.
enum EaseCurve {
    Custom = -1,
    Linear = 0,
    SineIn, SineOut, SineInOut,
    QuadraticIn, QuadraticOut, QuadraticInOut,
    CubicIn, CubicOut, CubicInOut,
    QuarticIn, QuarticOut, QuarticInOut,
    QuinticIn, QuinticOut, QuinticInOut,
    ExponentialIn, ExponentialOut, ExponentialInOut,
    CircleIn, CircleOut, CircleInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
};

// Evaluates the curve of the given number. params: the Custom curve's eight
// control-point floats, or the elastic curves' period in params[0] (0.3 when
// params is null). An unknown number gives sineInOut.
float easeByType(float t, EaseCurve type, float* params);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

float quarticIn(float t);
float quarticInOut(float t);

float quinticIn(float t);
float quinticOut(float t);
float quinticInOut(float t);

// exponentialIn(1) is 0.999, not 1; exponentialOut(1) is exactly 1.
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

float circleIn(float t);
float circleOut(float t);
float circleInOut(float t);

// A period of 0 gives a non-finite value, except in elasticInOut, which
// takes 0.45 in its place.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

float backIn(float t);
float backOut(float t);
float backInOut(float t);

// Four parabolic arcs that land on 1 at t = 1.
float bounceCurve(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

// Cubic Bezier of the four values a..d at t.
float cubicBezier(float a, float b, float c, float d, float t);
// Cubic Bezier over the y values of four control points given as eight
// floats (x0, y0, x1, y1, ...); t itself when points is null.
float customCurve(float t, const float* points);

} // namespace easing
} // namespace kiln
