/*
 * Stateless functions that carry points and rectangles between node spaces and do the arithmetic
 * of curves. The Bezier functions build on each other: the closest-parameter search turns a
 * distance into a cubic, hands it to SolveCubic and measures the roots it gets back. The
 * smooth-curve functions solve one tridiagonal system for x and one for y, then derive the second
 * control points from the first ones. Straight curves and vanishing leading coefficients take
 * branches of their own, to avoid dividing by values near zero.
 */
#include "UI/GeometryHelpers.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "kiln/2d/Node.h"

namespace {

// SolveCubic treats coefficients and discriminants up to this size as zero. The limit is absolute,
// so multiplying a whole equation by a constant can change the branch it takes.
constexpr float kTolerance = 1e-4f;

float dot(const kiln::Vec2& a, const kiln::Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

float length(const kiln::Vec2& v)
{
    return std::sqrt(dot(v, v));
}

// A cube root that keeps the sign of its argument.
float signedCbrt(float v)
{
    return v < 0 ? -std::cbrt(-v) : std::cbrt(v);
}

// Length of a quadratic whose three points lie on one line: the speed
// |b + 2 a t| is linear along the line and may pass through zero where the
// curve turns back.
float collinearLength(const kiln::Vec2& a, const kiln::Vec2& b)
{
    // Needs a non-zero a. Since u points along a, the speed rises from s0 to s1, so it can cross
    // zero only from negative to positive. The length is then the area of two triangles: from 0
    // with control -1 back to 0, s0 = -2, s1 = 2 and t0 = 0.5, which gives 0.5 + 0.5 = 1.
    const float la = length(a);
    const kiln::Vec2 u(a.x / la, a.y / la);
    const float s0 = dot(b, u);
    const float s1 = s0 + 2.0f * la;
    if (s0 < 0.0f && s1 > 0.0f) {
        const float t0 = -s0 / (2.0f * la);
        return -s0 * t0 / 2.0f + s1 * (1.0f - t0) / 2.0f;
    }
    return (std::fabs(s0) + std::fabs(s1)) / 2.0f;
}

} // namespace

void SetAnchorPointKeepingPosition(kiln::Node* node, const kiln::Vec2& anchor)
{
    if (!node)
        return;
    const kiln::Vec2 old = node->getAnchorPoint();
    const kiln::Size& size = node->getContentSize();
    // For an unscaled, unrotated node this cancels the jump of the new anchor: at width 100, going
    // from anchor 0 to 0.5 moves the position right by 50.
    node->setPosition(node->getPosition() +
                      kiln::Vec2((anchor.x - old.x) * size.width, (anchor.y - old.y) * size.height));
    node->setAnchorPoint(anchor);
}

kiln::Vec2 MultiplyVec2(const kiln::Vec2& a, const kiln::Vec2& b)
{
    return kiln::Vec2(a.x * b.x, a.y * b.y);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Changes rect in place, reading it in the coordinates of the node's parent. Without a node or
// parent it stays as it was.
void ConvertRectToWorldSpace(kiln::Node* node, kiln::Rect& rect)
{
    kiln::Node* parent = node ? node->getParent() : nullptr;
    if (!parent)
        return;
    rect.origin = parent->convertToWorldSpace(rect.origin);
    rect.size.width *= parent->getScaleX();
    rect.size.height *= parent->getScaleY();
}

kiln::Vec2 GetWorldPosition(kiln::Node* node)
{
    if (!node)
        return kiln::Vec2::ZERO;
    kiln::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

kiln::Vec2 GetOffsetToFitRect(const kiln::Rect& rect, const kiln::Rect& bounds)
{
    // The lower edge is tested first, so it wins when the rectangle is larger than the bounds:
    // 5..25 in 10..20 gives +5, while 15..25 gives -5.
    auto axis = [](float min, float max, float boundsMin, float boundsMax) {
        if (boundsMin - min > 0)
            return boundsMin - min;
        if (boundsMax - max < 0)
            return boundsMax - max;
        return 0.0f;
    };
    return kiln::Vec2(axis(rect.getMinX(), rect.getMaxX(), bounds.getMinX(), bounds.getMaxX()),
                      axis(rect.getMinY(), rect.getMaxY(), bounds.getMinY(), bounds.getMaxY()));
}

bool IsPointInTriangle(const kiln::Vec2& p, const kiln::Vec2& a, const kiln::Vec2& b, const kiln::Vec2& c)
{
    auto s = [](const kiln::Vec2& p1, const kiln::Vec2& q, const kiln::Vec2& r) {
        return (p1.x - r.x) * (q.y - r.y) - (q.x - r.x) * (p1.y - r.y);
    };
    // Each sign tells on which side of an edge p lies. Equal signs mean inside, whichever way
    // round the corners are given.
    const bool b1 = s(p, a, b) < 0.0f;
    const bool b2 = s(p, b, c) < 0.0f;
    const bool b3 = s(p, c, a) < 0.0f;
    return b1 == b2 && b2 == b3;
}

kiln::Vec2 GetQuadraticBezierPoint(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2, const float& t)
{
    const float u = 1.0f - t;
    return kiln::Vec2(u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y);
}

float GetQuadraticBezierLength(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2)
{
    // The curve is p0 + b t + a t^2, so its speed is |b + 2 a t| and the squared speed is A t^2 +
    // B t + C.
    const kiln::Vec2 a(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const kiln::Vec2 b(2 * (p1.x - p0.x), 2 * (p1.y - p0.y));
    if (a.x == 0.0f && a.y == 0.0f)
        return length(b); // a straight, evenly paced line
    const float A = 4 * dot(a, a);
    const float B = 4 * dot(a, b);
    const float C = dot(b, b);
    const float A2 = std::sqrt(A);
    // Points on one line (control point before, on or past the ends): the
    // closed form divides by zero or loses the part where the curve turns.
    const float cross = a.x * b.y - a.y * b.x;
    // The cross product is weighed against both lengths, so the test is about the angle between a
    // and b; the floor of 1 keeps it meaningful for tiny curves.
    if (A2 == 0.0f || std::fabs(cross) <= 1e-6f * std::max(1.0f, length(a) * length(b)))
        return collinearLength(a, b);
    // Closed form of the integral of the speed from 0 to 1. S and C2 are twice the speeds at the
    // end and at the start.
    const float S = 2 * std::sqrt(A + B + C);
    const float A32 = 2 * A * A2;
    const float C2 = 2 * std::sqrt(C);
    const float BA = B / A2;
    const float denominator = BA + C2;
    const float result = (A32 * S + A2 * B * (S - C2) + (4 * C * A - B * B) * std::log((2 * A2 + BA + S) / denominator)) /
                         (4 * A32);
    return std::isfinite(result) ? result : collinearLength(a, b);
}

float GetClosestQuadraticBezierParameter(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2,
                                         const kiln::Vec2& point)
{
    const kiln::Vec2 A(p1.x - p0.x, p1.y - p0.y);
    const kiln::Vec2 B(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const kiln::Vec2 M(p0.x - point.x, p0.y - point.y);
    // The closest point has its offset from the point at right angles to the tangent: (M + 2 A t +
    // B t^2) . (A + B t) = 0, multiplied out by powers of t. For a line from (0,0) over (1,0) to
    // (2,0) and the point (1,1) only 2t - 1 remains, so t = 0.5.
    const CubicRoots roots = SolveCubic(dot(B, B), 3 * dot(A, B), 2 * dot(A, A) + dot(M, B), dot(M, A));
    float best = FLT_MAX;
    float bestT = -1.0f;
    for (int i = 0; i < roots.count; ++i) {
        const float t = roots.roots[i];
        if (t < 0.0f || t > 1.0f)
            continue;
        const float d = (GetQuadraticBezierPoint(p0, p1, p2, t) - point).length();
        if (d < best) {
            best = d;
            bestT = t;
        }
    }
    const float d0 = (p0 - point).length();
    const float d2 = (p2 - point).length();
    // The distance can also be smallest at an end, where the derivative need not vanish, so an
    // inner root must beat both ends. A bestT still at -1 means no root lay in 0..1.
    if (bestT >= 0.0f && best < d0 && best < d2)
        return bestT;
    return d0 < d2 ? 0.0f : 1.0f;
}

CubicRoots SolveCubic(float a, float b, float c, float d)
{
    CubicRoots out;
    if (std::fabs(a) > kTolerance) {
        const float b1 = b / a;
        const float c1 = c / a;
        const float d1 = d / a;
        // Shifting t by b1 / 3 removes the square term and leaves x^3 + p x + q. The sign of D
        // then tells how many real roots there are.
        const float p = c1 - b1 * b1 / 3.0f;
        const float q = d1 + b1 * (2 * b1 * b1 - 9 * c1) / 27.0f;
        const float D = q * q + 4 * p * p * p / 27.0f;
        const float shift = -b1 / 3.0f;
        if (D > kTolerance) {
            const float root = std::sqrt(D);
            out.count = 1;
            out.roots[0] = shift + signedCbrt((root - q) / 2) + signedCbrt((-q - root) / 2);
        } else if (D < -kTolerance) {
            // Rounding can push the argument just past +-1: acos would give NaN.
            const float argument = std::clamp(-q / 2 * std::sqrt(-27.0f / (p * p * p)), -1.0f, 1.0f);
            const float phi = std::acos(argument) / 3.0f;
            const float r = 2 * std::sqrt(-p / 3.0f);
            const float third = 2.0f * static_cast<float>(M_PI) / 3.0f;
            // The roots come unsorted: t^3 - 6 t^2 + 11 t - 6 has p = -1, q = 0 and shift 2, and
            // yields 3, 1, 2.
            out.count = 3;
            out.roots[0] = shift + r * std::cos(phi);
            out.roots[1] = shift + r * std::cos(phi + third);
            out.roots[2] = shift + r * std::cos(phi + 2 * third);
        } else {
            // D near zero means a repeated root, listed once: t^3 - 3 t + 2 gives h = -1 and the
            // roots -2 and 1. With q = 0 as well, both entries are the same triple root.
            const float h = q < 0 ? std::cbrt(-q / 2) : -std::cbrt(q / 2);
            out.count = 2;
            out.roots[0] = shift + 2 * h;
            out.roots[1] = shift - h;
        }
        return out;
    }
    // With a and b both negligible a linear equation is left; if c is negligible too, count stays
    // 0.
    if (std::fabs(b) <= kTolerance) {
        if (std::fabs(c) > kTolerance) {
            out.count = 1;
            out.roots[0] = -d / c;
        }
        return out;
    }
    const float delta = c * c - 4 * b * d;
    if (delta > kTolerance) {
        const float root = std::sqrt(delta);
        out.count = 2;
        out.roots[0] = (-c - root) / (2 * b);
        out.roots[1] = (-c + root) / (2 * b);
    } else if (delta > -kTolerance) {
        out.count = 1;
        out.roots[0] = -c / (2 * b);
    }
    return out;
}

// Elimination forward, then substitution backward, for a matrix with ones beside the diagonal and
// 2, 4, ..., 4, 3.5 on it. rhs must hold n values; n of 0 or less gives an empty result.
std::vector<double> SolveControlPointSystem(const double* rhs, int n)
{
    std::vector<double> x(static_cast<size_t>(std::max(n, 0)));
    if (n <= 0)
        return x;
    std::vector<double> tmp(static_cast<size_t>(n));
    double b = 2.0;
    x[0] = rhs[0] / b;
    for (int i = 1; i < n; ++i) {
        // Kept for the backward pass, which needs the multiplier of the row after the one it
        // corrects.
        tmp[static_cast<size_t>(i)] = 1.0 / b;
        b = (i < n - 1 ? 4.0 : 3.5) - tmp[static_cast<size_t>(i)];
        x[static_cast<size_t>(i)] = (rhs[i] - x[static_cast<size_t>(i) - 1]) / b;
    }
    for (int i = n - 2; i >= 0; --i)
        x[static_cast<size_t>(i)] -= tmp[static_cast<size_t>(i) + 1] * x[static_cast<size_t>(i) + 1];
    return x;
}

void GetCurveControlPoints(const kiln::Vec2* knots, int count, std::vector<kiln::Vec2>& first,
                           std::vector<kiln::Vec2>& second)
{
    first.clear();
    second.clear();
    if (!knots || count < 2)
        return;
    const int n = count - 1;
    // A single segment is a straight line with control points at its thirds: knots 0 and 9 give 3
    // and 6.
    if (n == 1) {
        const kiln::Vec2 f((2 * knots[0].x + knots[1].x) / 3, (2 * knots[0].y + knots[1].y) / 3);
        first.push_back(f);
        second.push_back(kiln::Vec2(2 * f.x - knots[0].x, 2 * f.y - knots[0].y));
        return;
    }
    std::vector<double> rhs(static_cast<size_t>(n));
    auto solve = [&](auto coordinate) {
        rhs[0] = coordinate(knots[0]) + 2 * coordinate(knots[1]);
        for (int i = 1; i < n - 1; ++i)
            rhs[static_cast<size_t>(i)] = 4 * coordinate(knots[i]) + 2 * coordinate(knots[i + 1]);
        // The last equation is halved so that its off-diagonal entry is 1, which is why the
        // solver's last diagonal value is 3.5.
        rhs[static_cast<size_t>(n) - 1] = (8 * coordinate(knots[n - 1]) + coordinate(knots[n])) / 2.0;
        return SolveControlPointSystem(rhs.data(), n);
    };
    const std::vector<double> xs = solve([](const kiln::Vec2& v) { return static_cast<double>(v.x); });
    const std::vector<double> ys = solve([](const kiln::Vec2& v) { return static_cast<double>(v.y); });
    for (int i = 0; i < n; ++i)
        first.emplace_back(static_cast<float>(xs[static_cast<size_t>(i)]), static_cast<float>(ys[static_cast<size_t>(i)]));
    for (int i = 0; i < n; ++i) {
        // Mirroring the next first control point at the shared knot gives both segments the same
        // tangent there. The last segment has no successor, so its point makes the curvature
        // vanish at the end.
        if (i < n - 1)
            second.emplace_back(2 * knots[i + 1].x - first[static_cast<size_t>(i) + 1].x,
                                2 * knots[i + 1].y - first[static_cast<size_t>(i) + 1].y);
        else
            second.emplace_back((knots[n].x + first[static_cast<size_t>(n) - 1].x) / 2,
                                (knots[n].y + first[static_cast<size_t>(n) - 1].y) / 2);
    }
}

void MakeSmoothBezierPair(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2, kiln::BezierConfig& toP1,
                          kiln::BezierConfig& toP2)
{
    const kiln::Vec2 knots[3] = {p0, p1, p2};
    std::vector<kiln::Vec2> first;
    std::vector<kiln::Vec2> second;
    // Three knots give two segments, so both lists hold exactly the two entries read below.
    GetCurveControlPoints(knots, 3, first, second);
    toP1.endPosition = p1;
    toP1.controlPoint1 = first[0];
    toP1.controlPoint2 = second[0];
    toP2.endPosition = p2;
    toP2.controlPoint1 = first[1];
    toP2.controlPoint2 = second[1];
}

// Null and empty text both give 0, and "Ab" equals "AB". The cast to unsigned char matters because
// toupper is undefined for negative values, and the unsigned product may wrap without harm.
int HashStringNoCase(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; c && *c; ++c)
        h = (h * 16777619u) ^ (static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(*c))) & 0xFFu);
    return static_cast<int>(h);
}
