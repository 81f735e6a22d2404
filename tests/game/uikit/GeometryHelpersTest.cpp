// Plane geometry and curve helpers by worked examples, with the degenerate
// arc length and the clamped cubic solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "UI/GeometryHelpers.h"
#include "kiln/2d/Node.h"

using kiln::Vec2;

namespace {

// Copies only the first count entries of the fixed array, as the rest hold no roots. Sorting lets
// the tests compare by position without relying on the order in which the solver reports roots.
std::vector<float> sortedRoots(const CubicRoots& roots)
{
    std::vector<float> out(roots.roots, roots.roots + roots.count);
    std::sort(out.begin(), out.end());
    return out;
}

// Arc length by many short chords, to check the closed form against.
float chordLength(const Vec2& p0, const Vec2& p1, const Vec2& p2)
{
    float total = 0;
    Vec2 last = p0;
    // Starts at 1 because last already holds the point at t = 0. The final step gives t = 1
    // exactly, so the chord sum reaches the end of the curve.
    for (int i = 1; i <= 20000; ++i) {
        const float t = static_cast<float>(i) / 20000.0f;
        const Vec2 next = GetQuadraticBezierPoint(p0, p1, p2, t);
        total += (next - last).length();
        last = next;
    }
    return total;
}

} // namespace

// Each length is checked twice, against a value known in advance and against the chord sum, so a
// wrong table entry and a wrong formula show up separately.
TEST(GeometryHelpersTest, QuadraticLengthMatchesTheCurveIncludingDegenerateOnes)
{
    struct Case {
        const char* what;
        Vec2 p0, p1, p2;
        float expected;
    };
    // For the curve that turns back, x = 200t(1 - t) peaks at 50 when t = 0.5, so it runs 50 out
    // and 50 home: 100. With the control at 150, x = 300t - 200t² peaks at 112.5 when t = 0.75 and
    // falls back to 100, about 125 in all. That row takes its expected value from chordLength, so
    // its two checks are the same comparison.
    const std::vector<Case> cases = {
        {"straight, even", {0, 0}, {50, 0}, {100, 0}, 100.0f},
        {"arch", {0, 0}, {100, 100}, {200, 0}, 229.56f},
        // The control point beyond the end: the curve goes out and comes back.
        {"turns back", {0, 0}, {100, 0}, {0, 0}, 100.0f},
        {"straight, control past the end", {0, 0}, {150, 0}, {100, 0}, chordLength({0, 0}, {150, 0}, {100, 0})},
        {"straight, control at the start", {0, 0}, {0, 0}, {100, 0}, 100.0f},
        {"a point", {5, 5}, {5, 5}, {5, 5}, 0.0f},
    };
    for (const Case& c : cases) {
        const float length = GetQuadraticBezierLength(c.p0, c.p1, c.p2);
        EXPECT_NEAR(length, c.expected, 0.05f) << c.what;
        EXPECT_NEAR(length, chordLength(c.p0, c.p1, c.p2), 0.05f) << c.what;
    }
}

TEST(GeometryHelpersTest, ClosestParameterOnACurve)
{
    // Evenly spaced control points on a line make x = 100t, so the point (25, 10) is closest at t
    // = 0.25. The next two points project beyond the ends and must give exactly 1 and 0, not a
    // parameter outside the curve.
    EXPECT_NEAR(GetClosestQuadraticBezierParameter({0, 0}, {50, 0}, {100, 0}, {25, 10}), 0.25f, 1e-4);
    EXPECT_EQ(GetClosestQuadraticBezierParameter({0, 0}, {50, 0}, {100, 0}, {150, 0}), 1.0f);
    EXPECT_EQ(GetClosestQuadraticBezierParameter({0, 0}, {50, 0}, {100, 0}, {-30, 5}), 0.0f);
}

TEST(GeometryHelpersTest, SolveCubicByDegree)
{
    // x³ - 6x² + 11x - 6 is (x - 1)(x - 2)(x - 3), hence the roots 1, 2 and 3 below.
    EXPECT_EQ(sortedRoots(SolveCubic(1, -6, 11, -6)).size(), 3u);
    const std::vector<float> three = sortedRoots(SolveCubic(1, -6, 11, -6));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(three[i], static_cast<float>(i + 1), 1e-3);
    // A zero leading coefficient must fall back to the quadratic x² - 3x + 2, since dividing by it
    // is impossible.
    const std::vector<float> two = sortedRoots(SolveCubic(0, 1, -3, 2));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0], 1.0f, 1e-5);
    EXPECT_NEAR(two[1], 2.0f, 1e-5);
    // With two leading zeros the equation is linear: 2x - 4 = 0 gives 2.
    const std::vector<float> one = sortedRoots(SolveCubic(0, 0, 2, -4));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0], 2.0f);
    // A non-zero constant has no root, so the count is 0.
    EXPECT_EQ(SolveCubic(0, 0, 0, 5).count, 0);
}

TEST(GeometryHelpersTest, SolveCubicNeverGivesNaNForTripleRootsNearRounding)
{
    // Three roots that sit close together put the acos argument at the edge
    // of its domain in float arithmetic.
    for (float r = -3.0f; r <= 3.0f; r += 0.37f) {
        for (float gap : {1e-3f, 1e-2f, 0.05f}) {
            const float r2 = r + gap;
            const float r3 = r - gap;
            // Coefficients are expanded from the roots r, r + gap and r - gap: minus their sum,
            // the sum of their pairwise products, and minus their product. Rounding here may
            // change how many real roots are found, so the test checks the reported values for NaN
            // and leaves the count open.
            const CubicRoots roots =
                SolveCubic(1, -(r + r2 + r3), r * r2 + r * r3 + r2 * r3, -r * r2 * r3);
            for (int i = 0; i < roots.count; ++i)
                EXPECT_FALSE(std::isnan(roots.roots[i])) << r << " " << gap;
        }
    }
}

TEST(GeometryHelpersTest, SmoothCurveControlPoints)
{
    // One segment has no neighbours to bend towards, so its controls sit at thirds of the way: 10
    // and 20 on a span of 30.
    const Vec2 two[2] = {{0, 0}, {30, 0}};
    std::vector<Vec2> first;
    std::vector<Vec2> second;
    GetCurveControlPoints(two, 2, first, second);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0].x, 10.0f);
    EXPECT_FLOAT_EQ(second[0].x, 20.0f);

    // Three knots on a line: the controls stay on it, and the curve is
    // smooth at the middle knot (equal and opposite control offsets).
    const Vec2 three[3] = {{0, 0}, {30, 0}, {60, 0}};
    GetCurveControlPoints(three, 3, first, second);
    ASSERT_EQ(first.size(), 2u);
    // second[0] arrives at the middle knot and first[1] leaves it. Equal distances on either side
    // of x = 30 keep the tangent continuous there.
    EXPECT_NEAR(first[1].x - 30.0f, 30.0f - second[0].x, 1e-4);
    for (const Vec2& v : first)
        EXPECT_FLOAT_EQ(v.y, 0.0f);

    // A single knot has no segment. The vectors still hold two entries from the previous call, so
    // an empty result also shows that old output is cleared.
    GetCurveControlPoints(two, 1, first, second);
    EXPECT_TRUE(first.empty());

    kiln::BezierConfig a;
    kiln::BezierConfig b;
    // The pair shares the middle knot: the first curve ends there and the second ends at the last
    // point.
    MakeSmoothBezierPair({0, 0}, {50, 50}, {100, 0}, a, b);
    EXPECT_EQ(a.endPosition, Vec2(50, 50));
    EXPECT_EQ(b.endPosition, Vec2(100, 0));
}

TEST(GeometryHelpersTest, FitTriangleHashAndAnchors)
{
    // The first rectangle spans x from -10 to 40 and needs a shift of 10. The second ends at 130
    // and 140 in a 100 by 100 area, so it moves by -30 and -40.
    EXPECT_EQ(GetOffsetToFitRect(kiln::Rect(-10, 0, 50, 50), kiln::Rect(0, 0, 100, 100)), Vec2(10, 0));
    EXPECT_EQ(GetOffsetToFitRect(kiln::Rect(80, 90, 50, 50), kiln::Rect(0, 0, 100, 100)), Vec2(-30, -40));
    const Vec2 a(0, 0), b(90, 0), c(0, 60);
    // For this right triangle a point is inside when x/90 + y/60 is at most 1; (30, 20) gives 2/3.
    EXPECT_TRUE(IsPointInTriangle(Vec2(30, 20), a, b, c));
    EXPECT_FALSE(IsPointInTriangle(Vec2(300, 300), a, b, c));
    EXPECT_EQ(HashStringNoCase("a"), 65);
    EXPECT_EQ(HashStringNoCase("A"), 65);
    EXPECT_EQ(HashStringNoCase(""), 0);
    EXPECT_EQ(HashStringNoCase("Sprite.png"), HashStringNoCase("SPRITE.PNG"));

    kiln::Node* node = kiln::Node::create();
    node->setContentSize(kiln::Size(100, 40));
    node->setPosition(Vec2(10, 10));
    // Moving the anchor from the corner to the centre of a 100 by 40 node adds (50, 20) to its
    // position, so the node stays where it was on screen.
    SetAnchorPointKeepingPosition(node, Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->getPosition(), Vec2(60, 30));
    EXPECT_EQ(MultiplyVec2(Vec2(2, 3), Vec2(4, 5)), Vec2(8, 15));
    EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
}
