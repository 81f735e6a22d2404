#pragma once
// Plane geometry shared by the interface and the animations: anchors and
// world space, fitting rectangles, a triangle test, quadratic and cubic
// Bezier mathematics and a case-insensitive name hash.
#include <vector>

#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"

namespace kiln {
class Node;
}

void SetAnchorPointKeepingPosition(kiln::Node* node, const kiln::Vec2& anchor);
kiln::Vec2 MultiplyVec2(const kiln::Vec2& a, const kiln::Vec2& b);
float Lerp(float a, float b, float t);
void ConvertRectToWorldSpace(kiln::Node* node, kiln::Rect& rect);
kiln::Vec2 GetWorldPosition(kiln::Node* node);
kiln::Vec2 GetOffsetToFitRect(const kiln::Rect& rect, const kiln::Rect& bounds);
bool IsPointInTriangle(const kiln::Vec2& p, const kiln::Vec2& a, const kiln::Vec2& b, const kiln::Vec2& c);

// p0 start, p1 control, p2 end.
kiln::Vec2 GetQuadraticBezierPoint(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2, const float& t);
float GetQuadraticBezierLength(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2);
float GetClosestQuadraticBezierParameter(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2,
                                         const kiln::Vec2& point);

struct CubicRoots {
    int count = 0;
    float roots[3] = {0, 0, 0};
};
// Real roots of a t^3 + b t^2 + c t + d (lower degrees when a, b vanish).
CubicRoots SolveCubic(float a, float b, float c, float d);

// The tridiagonal system of a smooth curve's first control points.
std::vector<double> SolveControlPointSystem(const double* rhs, int n);
// Control points of the count - 1 cubic segments of a smooth curve through
// the knots (count at least 2; fewer gives empty lists).
void GetCurveControlPoints(const kiln::Vec2* knots, int count, std::vector<kiln::Vec2>& firstControlPoints,
                           std::vector<kiln::Vec2>& secondControlPoints);
void MakeSmoothBezierPair(const kiln::Vec2& p0, const kiln::Vec2& p1, const kiln::Vec2& p2, kiln::BezierConfig& toP1,
                          kiln::BezierConfig& toP2);

int HashStringNoCase(const char* text);
