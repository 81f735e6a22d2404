// Points, sizes, rectangles, matrices, affine transforms and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kiln/math/AffineTransform.h"
#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Vec2.h"
#include "kiln/math/Vec3.h"
#include "kiln/math/Vec4.h"

using namespace kiln;

namespace {

// Checks the math types against values worked out by hand, mostly through small tables of cases
// and the expect helpers below. Near helpers allow an absolute error per component; expectMatSame
// demands equality and is used where the arithmetic is exact or two routes must give the same
// result. Beyond plain values, the tests pin conventions that callers depend on: column-major
// storage, which operand of a product acts first, what is left untouched on failure, and how
// colour channels round. The tests share no mutable state, so their order does not matter.
constexpr float kPi = std::numbers::pi_v<float>;
// This is an absolute error, suited to results of about unit size. Tests whose rounding errors add
// up over larger values pass 1e-4f instead.
constexpr float kNear = 1e-5f;

// A tolerance of 0 turns the helper into an equality check, and a NaN component fails whatever the
// tolerance.
void expectVec2Near(const Vec2& actual, float x, float y, float tolerance = kNear)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

void expectVec3Near(const Vec3& actual, float x, float y, float z, float tolerance = kNear)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

void expectRectNear(const Rect& actual, float x, float y, float width, float height, float tolerance = kNear)
{
    EXPECT_NEAR(actual.origin.x, x, tolerance);
    EXPECT_NEAR(actual.origin.y, y, tolerance);
    EXPECT_NEAR(actual.size.width, width, tolerance);
    EXPECT_NEAR(actual.size.height, height, tolerance);
}

void expectMatNear(const Mat4& actual, const Mat4& expected, float tolerance = kNear)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// Compares with ==, so 0 and -0 count as the same element while a NaN would fail even against
// itself.
void expectMatSame(const Mat4& actual, const Mat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

// A matrix with nothing special about it: every element differs.
Mat4 generalMatrix()
{
    // The arguments are read row by row, although the elements are stored by column. The values
    // must keep the matrix invertible, because InverseUndoesTheMatrix asserts that its inverse
    // exists. They are also exact in binary, so they add no rounding of their own.
    return Mat4(2, -1, 0.5f, 3,
                1, 4, -2, -1,
                0.25f, 1, 3, 2,
                1, -0.5f, 1, 5);
}

} // namespace

// ---- Vec2 ----------------------------------------------------------------

TEST(Vec2Test, EqualsIsStrictlyWithinFloatEpsilon)
{
    struct Case {
        Vec2 a, b;
        bool equal;
    };
    // FLT_EPSILON is about 1.19e-7, so a difference of 1e-7 counts as equal and 2e-7 does not. A
    // difference of exactly FLT_EPSILON is unequal, which fixes the comparison as less-than rather
    // than less-or-equal.
    const Case cases[] = {
        {{0, 0}, {1e-7f, 0}, true},
        {{0, 0}, {0, -1e-7f}, true},
        {{0, 0}, {2e-7f, 0}, false},
        {{0, 0}, {0, 2e-7f}, false},
        {{0, 0}, {FLT_EPSILON, 0}, false},
        {{5, 5}, {5, 5}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.b.x << "," << c.b.y;
        // The operators must follow the same tolerance as equals; an exact == would fail the 1e-7
        // rows.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Vec2Test, NormalizeCases)
{
    struct Case {
        Vec2 in;
        Vec2 out;
    };
    // (3, 4) has length 5 and becomes (0.6, 0.8). For the last row, the square of 1e-38 underflows
    // to zero in float, so a length computed that way gives nothing usable to divide by.
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{3, 4}, {0.6f, 0.8f}},
        {{1, 0}, {1, 0}},
        {{0, -2}, {0, -1}},
        // Too short to have a direction: left as it is.
        {{1e-38f, 0}, {1e-38f, 0}},
    };
    for (const Case& c : cases) {
        Vec2 v = c.in;
        v.normalize();
        EXPECT_FLOAT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y;

        // The copying form must agree with the in-place form on every row, including the two that
        // stay unchanged.
        const Vec2 copy = c.in.getNormalized();
        EXPECT_FLOAT_EQ(copy.x, c.out.x);
        EXPECT_FLOAT_EQ(copy.y, c.out.y);
    }
}

TEST(Vec2Test, GetNormalizedLeavesOriginal)
{
    const Vec2 v(3, 4);
    const Vec2 n = v.getNormalized();
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(v.y, 4);
    EXPECT_NEAR(n.length(), 1.0f, 1e-6f);
}

TEST(Vec2Test, ArithmeticInPlaceAndOperators)
{
    // Each call works on the result of the one before: (1, 2) becomes (4, 6), then (3, 5), then
    // (6, 10). Changing one step shifts the expected values after it.
    Vec2 v(1, 2);
    v.add(Vec2(3, 4));
    expectVec2Near(v, 4, 6);
    v.subtract(Vec2(1, 1));
    expectVec2Near(v, 3, 5);
    v.scale(2);
    expectVec2Near(v, 6, 10);

    // Negating zero must flip the sign bit, as unary minus does; computing 0 - x would give +0.
    // The test reads signbit because -0 == 0 is true and a plain comparison could not tell them
    // apart.
    Vec2 zero;
    zero.negate();
    EXPECT_TRUE(std::signbit(zero.x));
    EXPECT_TRUE(std::signbit(zero.y));

    expectVec2Near(Vec2(1, 2) + Vec2(3, 5), 4, 7);
    expectVec2Near(Vec2(1, 2) - Vec2(3, 5), -2, -3);
    expectVec2Near(Vec2(1, 2) * 3, 3, 6);
    expectVec2Near(3 * Vec2(1, 2), 3, 6);
    expectVec2Near(-Vec2(1, 2), -1, -2);

    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distance(Vec2(4, 5)), 5);
    EXPECT_TRUE(Vec2::ZERO.equals(Vec2(0, 0)));
}

TEST(Vec2Test, RotateByAngleIsCounterClockwiseAboutPivot)
{
    // Relative to the pivot (1, 1) the point is (1, 0). A positive quarter turn makes that (0, 1),
    // and adding the pivot back gives (1, 2); the negative turn gives (0, -1) and so (1, 0).
    const Vec2 p(2, 1);
    expectVec2Near(p.rotateByAngle(Vec2(1, 1), kPi / 2), 1, 2);
    expectVec2Near(p.rotateByAngle(Vec2(1, 1), -kPi / 2), 1, 0);
    expectVec2Near(p.rotateByAngle(Vec2(0, 0), kPi), -2, -1);
    expectVec2Near(p, 2, 1);
}

TEST(Vec2Test, IsLineIntersectCases)
{
    struct Case {
        const char* name;
        Vec2 A, B, C, D;
        bool meets;
        float s, t;
    };
    // s measures along A to B and t along C to D, both in units of that segment's length. They are
    // not limited to 0..1: in the second row the lines meet at (3, 0), which is A + 3(B - A) and C
    // - 1(D - C). Coincident lines and a segment of zero length count as not meeting.
    const Case cases[] = {
        {"crossing at both midpoints", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f, 0.5f},
        {"lines meet beyond both segments", {0, 0}, {1, 0}, {3, 1}, {3, 2}, true, 3.0f, -1.0f},
        {"meeting at B and C", {0, 0}, {2, 0}, {2, 0}, {2, 5}, true, 1.0f, 0.0f},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, 0, 0},
        {"coincident", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, 0, 0},
        {"A equals B", {1, 1}, {1, 1}, {0, 0}, {0, 2}, false, 0, 0},
        {"C equals D", {0, 0}, {2, 0}, {1, 1}, {1, 1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These marker values differ from each other and from the expected results, so a write to
        // either output in a case that does not meet shows up below.
        float s = 42.0f;
        float t = 43.0f;
        EXPECT_EQ(Vec2::isLineIntersect(c.A, c.B, c.C, c.D, &s, &t), c.meets);
        if (c.meets) {
            EXPECT_FLOAT_EQ(s, c.s);
            EXPECT_FLOAT_EQ(t, c.t);
        } else {
            EXPECT_EQ(s, 42.0f);
            EXPECT_EQ(t, 43.0f);
        }
        // Outputs are optional.
        EXPECT_EQ(Vec2::isLineIntersect(c.A, c.B, c.C, c.D), c.meets);
    }
}

// ---- Vec3 ----------------------------------------------------------------

TEST(Vec3Test, DotCrossSubtractNormalize)
{
    EXPECT_FLOAT_EQ(Vec3(1, 2, 3).dot(Vec3(4, -5, 6)), 12);

    Vec3 out;
    Vec3::cross(Vec3(1, 0, 0), Vec3(0, 1, 0), &out);
    expectVec3Near(out, 0, 0, 1);
    // By components: 3*7 - 4*6 = -3, 4*5 - 2*7 = 6 and 2*6 - 3*5 = -3.
    Vec3::cross(Vec3(2, 3, 4), Vec3(5, 6, 7), &out);
    expectVec3Near(out, -3, 6, -3);

    Vec3::subtract(Vec3(5, 6, 7), Vec3(1, 2, 3), &out);
    expectVec3Near(out, 4, 4, 4);

    Vec3 v(0, 3, 4);
    v.normalize();
    expectVec3Near(v, 0, 0.6f, 0.8f);
    Vec3 zero;
    zero.normalize();
    // With tolerance 0 the zero vector must stay exactly zero; dividing by its length would give
    // NaN and fail here.
    expectVec3Near(zero, 0, 0, 0, 0);
}

// ---- Size and Rect -------------------------------------------------------

TEST(SizeTest, ArithmeticAndEquality)
{
    const Size a(4, 6);
    EXPECT_TRUE((a + Size(1, 2)).equals(Size(5, 8)));
    EXPECT_TRUE((a - Size(1, 2)).equals(Size(3, 4)));
    EXPECT_TRUE((a * 0.5f).equals(Size(2, 3)));
    EXPECT_TRUE((a / 2).equals(Size(2, 3)));

    // Division by zero is passed through to floating-point arithmetic, so positive sizes become
    // infinite instead of being caught or clamped.
    const Size inf = a / 0.0f;
    EXPECT_TRUE(std::isinf(inf.width));
    EXPECT_TRUE(std::isinf(inf.height));

    EXPECT_TRUE(Size(0, 0).equals(Size(1e-7f, 0)));
    EXPECT_FALSE(Size(0, 0).equals(Size(0, 2e-7f)));
    EXPECT_TRUE(Size::ZERO == Size());
    EXPECT_TRUE(Size::ZERO != Size(1, 0));
}

TEST(RectTest, EdgesAndMidpoints)
{
    Rect r;
    // A negative width is stored as given, not normalized. getMinX returns the origin, 10, and
    // getMaxX returns origin plus width, 6, so the "min" edge can lie to the right of the "max"
    // one. The midpoint is still correct: 10 - 2 = 8.
    r.setRect(10, 20, -4, 6);
    EXPECT_FLOAT_EQ(r.size.width, -4);
    EXPECT_FLOAT_EQ(r.getMinX(), 10);
    EXPECT_FLOAT_EQ(r.getMaxX(), 6);
    EXPECT_FLOAT_EQ(r.getMidX(), 8);
    EXPECT_FLOAT_EQ(r.getMinY(), 20);
    EXPECT_FLOAT_EQ(r.getMaxY(), 26);
    EXPECT_FLOAT_EQ(r.getMidY(), 23);

    EXPECT_TRUE(Rect::ZERO.equals(Rect()));
    // Equality applies the small tolerance to both origin and size; the next two lines exceed it
    // in one field each.
    EXPECT_TRUE(Rect(1e-7f, 0, 0, -1e-7f) == Rect::ZERO);
    EXPECT_TRUE(Rect(0, 0, 0, 2e-7f) != Rect::ZERO);
    EXPECT_TRUE(Rect(0, 2e-7f, 0, 0) != Rect::ZERO);
}

TEST(RectTest, ContainsPointIncludesAllEdges)
{
    const Rect r(0, 0, 10, 10);
    struct Case {
        Vec2 p;
        bool inside;
    };
    // Both the low and the high edges belong to the rectangle, so two rectangles side by side both
    // contain a point on their common edge.
    const Case cases[] = {
        {{0, 0}, true},     {{10, 10}, true},     {{0, 10}, true},      {{10, 0}, true},
        {{5, 5}, true},     {{-0.001f, 5}, false}, {{10.001f, 5}, false}, {{5, -0.001f}, false},
        {{5, 10.001f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(RectTest, IntersectsRectCountsTouchingAsIntersecting)
{
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool hits;
    };
    // Contact at a single edge or corner is enough: (-5, -5, 5, 5) ends exactly at (0, 0) and
    // hits. A gap of 0.001 on one axis is a miss even when the other axis overlaps.
    const Case cases[] = {
        {{10, 10, 5, 5}, true},      // corner contact
        {{10, 2, 5, 5}, true},       // right edge contact
        {{-5, -5, 5, 5}, true},      // bottom-left corner contact
        {{2, 2, 2, 2}, true},        // inside
        {{-5, -5, 20, 20}, true},    // around
        {{10.001f, 0, 5, 5}, false}, // right
        {{-5.001f, 0, 5, 5}, false}, // left
        {{0, 10.001f, 5, 5}, false}, // above
        {{0, -5.001f, 5, 5}, false}, // below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.hits) << c.other.origin.x << "," << c.other.origin.y;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersectsRect(r), c.hits);
    }
}

TEST(RectTest, UnionHandlesNegativeSizes)
{
    // The second rectangle runs from x = 5 back to -5 and from y = -5 to -3. Joined with 0..10 on
    // both axes this gives -5..10 each way, hence a size of 15 by 15. Unlike getMinX, the union
    // puts the edges in order first, and its result has a positive size.
    expectRectNear(Rect(0, 0, 10, 10).unionWithRect(Rect(5, -5, -10, 2)), -5, -5, 15, 15);
    expectRectNear(Rect(5, -5, -10, 2).unionWithRect(Rect(0, 0, 10, 10)), -5, -5, 15, 15);
    expectRectNear(Rect(0, 0, 1, 1).unionWithRect(Rect(3, 4, 1, 1)), 0, 0, 4, 5);
    expectRectNear(Rect(10, 10, -10, -10).unionWithRect(Rect(2, 2, 1, 1)), 0, 0, 10, 10);
}

// ---- Mat4 ----------------------------------------------------------------

TEST(Mat4Test, ConstructorsAndLayout)
{
    const Mat4 rows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // Row r, column c is stored at m[c * 4 + r], so the 2 from row 0, column 1 lands in m[4]. The
    // array constructor takes the elements in storage order, the sixteen-argument one by rows.
    const float columnMajor[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    expectMatSame(rows, Mat4(columnMajor));
    EXPECT_EQ(rows.m[0], 1);
    EXPECT_EQ(rows.m[4], 2);
    EXPECT_EQ(rows.m[8], 3);
    EXPECT_EQ(rows.m[12], 4);

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatSame(Mat4(), Mat4(identity));
    expectMatSame(Mat4::IDENTITY, Mat4(identity));
}

TEST(Mat4Test, TranslationLivesInElements12To14)
{
    Mat4 t;
    Mat4::createTranslation(1, 2, 3, &t);
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);

    Vec3 p(10, 20, 30);
    t.transformPoint(&p);
    expectVec3Near(p, 11, 22, 33);

    // A direction (w = 0) is not moved; a point (w = 1) is.
    Vec4 dir(1, 1, 1, 0);
    t.transformVector(&dir);
    EXPECT_FLOAT_EQ(dir.x, 1);
    EXPECT_FLOAT_EQ(dir.w, 0);
    Vec4 point;
    t.transformVector(Vec4(1, 1, 1, 1), &point);
    EXPECT_FLOAT_EQ(point.x, 2);
    EXPECT_FLOAT_EQ(point.z, 4);
    EXPECT_FLOAT_EQ(point.w, 1);
}

TEST(Mat4Test, ProductMatchesHandComputedRowByRowValues)
{
    // A shears x by 2y; B translates by (3, 4, 0). A x B: B first, then A.
    const Mat4 a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const Mat4 b(1, 0, 0, 3, 0, 1, 0, 4, 0, 0, 1, 0, 0, 0, 0, 1);
    Mat4 product;
    // A point at the origin is moved to (3, 4) and then sheared to x = 3 + 2*4 = 11, which is the
    // last entry of the first row. In the reverse order below, the shear leaves the origin in
    // place and that entry is 3. Small integers keep both products exact.
    Mat4::multiply(a, b, &product);
    expectMatSame(product, Mat4(1, 2, 0, 11, 0, 1, 0, 4, 0, 0, 1, 0, 0, 0, 0, 1));

    Mat4::multiply(b, a, &product);
    expectMatSame(product, Mat4(1, 2, 0, 3, 0, 1, 0, 4, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Mat4Test, MultiplyAppliesTheArgumentFirst)
{
    Mat4 translate;
    Mat4::createTranslation(1, 0, 0, &translate);
    Mat4 rotate;
    Mat4::createRotationY(kPi / 2, &rotate);

    Mat4 m = translate;
    // The product is m x rotate and replaces m, so the matrix passed in acts on a point before
    // what m already held.
    m.multiply(rotate);
    Vec3 p;
    // (1, 0, 0) rotated a quarter turn about Y is (0, 0, -1), then moved by +x.
    m.transformPoint(Vec3(1, 0, 0), &p);
    expectVec3Near(p, 1, 0, -1);

    // TransformConcat also applies its second argument first. AffineTransformConcat, tested
    // further down, does the opposite, so arguments cannot be carried over from one to the other
    // in the same order.
    const Mat4 concat = TransformConcat(translate, rotate);
    expectMatSame(concat, m);
    // The 2D point is taken at z = 0. The rotation sends it to z = -1 and the translation to x =
    // 1; only x and y come back.
    expectVec2Near(PointApplyTransform(Vec2(1, 0), concat), 1, 0);
}

TEST(Mat4Test, MultiplyMayWriteIntoEitherInput)
{
    const Mat4 a = generalMatrix();
    Mat4 b;
    Mat4::createRotationX(0.3f, &b);
    // Adding a translation makes b more than a pure rotation, so its last column takes part in the
    // product as well.
    b.m[12] = 5;
    Mat4 expected;
    Mat4::multiply(a, b, &expected);

    // A product that wrote its elements straight into the destination would overwrite inputs still
    // needed for later elements. The three cases alias the first operand, the second, and both at
    // once, and each must match a product written to a separate matrix.
    Mat4 intoFirst = a;
    Mat4::multiply(intoFirst, b, &intoFirst);
    expectMatSame(intoFirst, expected);

    Mat4 intoSecond = b;
    Mat4::multiply(a, intoSecond, &intoSecond);
    expectMatSame(intoSecond, expected);

    Mat4 squared = a;
    Mat4::multiply(squared, squared, &squared);
    Mat4 squaredExpected;
    Mat4::multiply(a, a, &squaredExpected);
    expectMatSame(squared, squaredExpected);
}

TEST(Mat4Test, ScalarMultiply)
{
    Mat4 out;
    // Doubling a float of this size only changes its exponent, so the results can be compared
    // exactly.
    generalMatrix().multiply(2.0f, &out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out.m[i], generalMatrix().m[i] * 2.0f);
}

TEST(Mat4Test, RotationsAboutXAndY)
{
    Mat4 rx;
    // A positive angle turns +y towards +z about the x axis, and +z towards +x about the y axis
    // below.
    Mat4::createRotationX(kPi / 2, &rx);
    Vec3 p;
    rx.transformPoint(Vec3(0, 1, 0), &p);
    expectVec3Near(p, 0, 0, 1);

    Mat4 ry;
    Mat4::createRotationY(kPi / 2, &ry);
    ry.transformPoint(Vec3(0, 0, 1), &p);
    expectVec3Near(p, 1, 0, 0);
}

TEST(Mat4Test, InverseUndoesTheMatrix)
{
    Mat4 m = generalMatrix();
    // Stops the test on failure, since the products below mean nothing if m was not inverted. The
    // inverse is then checked on both sides.
    ASSERT_TRUE(m.inverse());
    Mat4 product;
    Mat4::multiply(generalMatrix(), m, &product);
    expectMatNear(product, Mat4::IDENTITY, 1e-5f);
    Mat4::multiply(m, generalMatrix(), &product);
    expectMatNear(product, Mat4::IDENTITY, 1e-5f);

    expectMatSame(generalMatrix().getInversed(), m);

    Mat4 t;
    Mat4::createTranslation(1, -2, 3, &t);
    Mat4 back;
    Mat4::createTranslation(-1, 2, -3, &back);
    // The inverse of a pure translation must come out exact, hence the tolerance of 0.
    expectMatNear(t.getInversed(), back, 0);
}

TEST(Mat4Test, SingularMatrixIsLeftUnchanged)
{
    // The third row is all zeros.
    const Mat4 singular(1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 13, 14, 15, 16);
    Mat4 m = singular;
    EXPECT_FALSE(m.inverse());
    expectMatSame(m, singular);
    // getInversed has no failure flag: for a singular matrix it returns the matrix itself. Code
    // that needs to know whether an inverse exists has to call inverse() and test the result.
    expectMatSame(singular.getInversed(), singular);

    // Determinant 1e-40 is below the cut-off; 1e-36 is above it.
    const Mat4 tiny(1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f);
    m = tiny;
    EXPECT_FALSE(m.inverse());
    expectMatSame(m, tiny);

    m = Mat4(1e-9f, 0, 0, 0, 0, 1e-9f, 0, 0, 0, 0, 1e-9f, 0, 0, 0, 0, 1e-9f);
    EXPECT_TRUE(m.inverse());
    // Neighbouring floats near 1e9 are 64 apart, so the 1e3 margin is a relative error of about
    // one in a million.
    EXPECT_NEAR(m.m[0], 1e9f, 1e3f);
}

TEST(Mat4Test, OrthographicMapsTheBoxOntoTheUnitCube)
{
    // The box is off centre on x and y, so a missing translation term would show. With zNear =
    // -1024 the near plane lies at z = 1024, which maps to -1, and z = -1024 maps to +1.
    const float left = -20, right = 460, bottom = 10, top = 330, zNear = -1024, zFar = 1024;
    Mat4 m;
    Mat4::createOrthographicOffCenter(left, right, bottom, top, zNear, zFar, &m);

    // Looking down -z: the near plane is at z = -near.
    Vec3 p;
    m.transformPoint(Vec3(left, bottom, -zNear), &p);
    expectVec3Near(p, -1, -1, -1);
    m.transformPoint(Vec3(right, top, -zFar), &p);
    expectVec3Near(p, 1, 1, 1);
    m.transformPoint(Vec3((left + right) / 2, (bottom + top) / 2, 0), &p);
    expectVec3Near(p, 0, 0, 0);

    // These four elements are the bottom row, 0 0 0 1. It keeps w at 1, so transformPoint gives
    // the final position without any division.
    EXPECT_EQ(m.m[3], 0);
    EXPECT_EQ(m.m[7], 0);
    EXPECT_EQ(m.m[11], 0);
    EXPECT_EQ(m.m[15], 1);
}

TEST(Mat4Test, PerspectiveMatchesIndependentValues)
{
    Mat4 m;
    Mat4::createPerspective(60, 1.5f, 1, 100, &m);

    // The field of view is the full vertical angle in degrees, so 60 uses the tangent of 30. Only
    // the x scale is divided by the aspect ratio. With near 1 and far 100 the third row holds
    // -(100 + 1)/(100 - 1) and -2*100*1/(100 - 1).
    const float t = std::sqrt(3.0f); // 1 / tan(30 degrees)
    Mat4 expected(t / 1.5f, 0, 0, 0,
                  0, t, 0, 0,
                  0, 0, -101.0f / 99.0f, -200.0f / 99.0f,
                  0, 0, -1, 0);
    expectMatNear(m, expected);

    // After the division by w, the near plane lands on -1 and the far plane on +1.
    Vec4 clip;
    m.transformVector(Vec4(0, 0, -1, 1), &clip);
    EXPECT_NEAR(clip.z / clip.w, -1, kNear);
    // At the far plane z becomes 10100/99 - 200/99 = 100 and w is 100, giving 1.
    m.transformVector(Vec4(0, 0, -100, 1), &clip);
    EXPECT_NEAR(clip.z / clip.w, 1, kNear);

    // transformPoint does not divide by w.
    Vec3 p;
    m.transformPoint(Vec3(1, 1, -2), &p);
    expectVec3Near(p, t / 1.5f, t, -2 * -101.0f / 99.0f - 200.0f / 99.0f);
}

TEST(Mat4Test, PerspectiveWithARightAngleHalfFieldLeavesDestination)
{
    // Half of these angles is 90, 0 and 180 degrees, where the tangent is unbounded or zero and
    // gives no usable scale. The destination starts as a general matrix, so resetting it to
    // identity would also fail.
    for (float fieldOfView : {180.0f, 0.0f, 360.0f}) {
        const Mat4 before = generalMatrix();
        Mat4 m = before;
        Mat4::createPerspective(fieldOfView, 1.0f, 1, 100, &m);
        SCOPED_TRACE(fieldOfView);
        expectMatSame(m, before);
    }
}

TEST(Mat4Test, LookAtPutsTheEyeAtTheOriginFacingMinusZ)
{
    Mat4 m;
    Mat4::createLookAt(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 1, 0), &m);
    Mat4 expected;
    Mat4::createTranslation(0, 0, -5, &expected);
    // The view matrix moves the world instead of the eye: an eye at z = 5 shifts points by -5,
    // placing the target at (0, 0, -5).
    expectMatNear(m, expected);

    // From +x looking at the origin, with an up vector that is not unit length.
    Mat4::createLookAt(5, 0, 0, 0, 0, 0, 0, 3, 0, &m);
    // The second row stays 0 1 0 0 although the up vector has length 3, so its length does not
    // scale the view.
    expectMatNear(m, Mat4(0, 0, -1, 0,
                          0, 1, 0, 0,
                          1, 0, 0, -5,
                          0, 0, 0, 1));

    // Eye to target is (3, 4, 0), of length 5, so the target must land at z = -5. The up vector is
    // at right angles to that direction, so one step along it is exactly one unit of view y.
    const Vec3 eye(1, 2, 3), target(4, 6, 3), up(0, 0, 1);
    Mat4::createLookAt(eye, target, up, &m);
    Mat4 floats;
    Mat4::createLookAt(1, 2, 3, 4, 6, 3, 0, 0, 1, &floats);
    // The vector and the float overloads must produce identical elements.
    expectMatSame(m, floats);

    Vec3 p;
    m.transformPoint(eye, &p);
    expectVec3Near(p, 0, 0, 0);
    m.transformPoint(target, &p);
    expectVec3Near(p, 0, 0, -5);
    m.transformPoint(Vec3(1, 2, 4), &p); // one step along up from the eye
    expectVec3Near(p, 0, 1, 0);
}

// ---- Affine transforms -----------------------------------------------------

namespace {

// The fields are listed in the order a, b, c, d, tx, ty, so the two 1s are a and d.
constexpr AffineTransform kIdentityAffine{1, 0, 0, 1, 0, 0};

void expectAffineNear(const AffineTransform& t, const AffineTransform& e, float tolerance = kNear)
{
    EXPECT_NEAR(t.a, e.a, tolerance);
    EXPECT_NEAR(t.b, e.b, tolerance);
    EXPECT_NEAR(t.c, e.c, tolerance);
    EXPECT_NEAR(t.d, e.d, tolerance);
    EXPECT_NEAR(t.tx, e.tx, tolerance);
    EXPECT_NEAR(t.ty, e.ty, tolerance);
}

} // namespace

TEST(AffineTransformTest, PointApplyUsesColumnsAAndBThenCAndD)
{
    // x is a*x + c*y + tx = 2 + 50 + 11 = 63, and y is b*x + d*y + ty = 3 + 70 + 13 = 86.
    // Different primes make a swapped coefficient change the result.
    const AffineTransform t{2, 3, 5, 7, 11, 13};
    expectVec2Near(PointApplyAffineTransform(Vec2(1, 10), t), 2 + 50 + 11, 3 + 70 + 13);
}

TEST(AffineTransformTest, PointApplyRoundsOnceFromDoublePrecision)
{
    // In float steps 2^24 + 1 + 1 rounds back to 2^24 twice; in double it is
    // exactly 2^24 + 2, which a float can hold.
    const AffineTransform t{1, 0, 1, 1, 1, 0};
    // Floats are 2 apart from 2^24 on, so a result rounded along the way would miss by a whole
    // step; exact comparison catches it.
    EXPECT_EQ(PointApplyAffineTransform(Vec2(16777216.0f, 1), t).x, 16777218.0f);
}

TEST(AffineTransformTest, ConcatAppliesTheFirstTransformFirst)
{
    const AffineTransform translate{1, 0, 0, 1, 10, 0};
    const AffineTransform scale{2, 0, 0, 2, 0, 0};
    // Translating first takes (1, 1) to (11, 1) and scaling doubles it to (22, 2). With the order
    // swapped, (2, 2) is moved to (12, 2).
    expectVec2Near(PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(translate, scale)), 22, 2);
    expectVec2Near(PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(scale, translate)), 12, 2);

    const AffineTransform t1{0.5f, 1, -2, 3, 4, -1};
    const AffineTransform t2{1.5f, -0.25f, 0.75f, 2, -3, 6};
    const Vec2 p(3, -7);
    // Applying t1 gives (19.5, -19), and t2 takes that to (12, -36.875). The combined transform
    // must reach the same point up to rounding.
    const Vec2 stepwise = PointApplyAffineTransform(PointApplyAffineTransform(p, t1), t2);
    const Vec2 combined = PointApplyAffineTransform(p, AffineTransformConcat(t1, t2));
    expectVec2Near(combined, stepwise.x, stepwise.y, 1e-4f);
}

TEST(AffineTransformTest, InvertRoundTrips)
{
    // The determinant a*d - b*c is 0.5*3 - 1*(-2) = 3.5, so an inverse exists. It is tested on
    // both sides, as concatenation depends on order.
    const AffineTransform t{0.5f, 1, -2, 3, 4, -1};
    const AffineTransform inverse = AffineTransformInvert(t);
    expectAffineNear(AffineTransformConcat(t, inverse), kIdentityAffine);
    expectAffineNear(AffineTransformConcat(inverse, t), kIdentityAffine);

    const Vec2 p(3, -7);
    const Vec2 back = PointApplyAffineTransform(PointApplyAffineTransform(p, t), inverse);
    expectVec2Near(back, 3, -7, 1e-4f);
}

TEST(AffineTransformTest, RotateAndTranslateActBeforeTheTransform)
{
    expectVec2Near(PointApplyAffineTransform(Vec2(1, 0), AffineTransformRotate(kIdentityAffine, kPi / 2)), 0, 1);

    const AffineTransform moved{1, 0, 0, 1, 10, 0};
    // (1, 0) is rotated to (0, 1) first and then moved to (10, 1). Rotating after the move would
    // give (0, 11).
    expectVec2Near(PointApplyAffineTransform(Vec2(1, 0), AffineTransformRotate(moved, kPi / 2)), 10, 1);

    const AffineTransform scale{2, 0, 0, 3, 5, 5};
    // The offset passes through the existing scale: 2*1 + 5 = 7 and 3*1 + 5 = 8. The scale entries
    // do not change.
    const AffineTransform translated = AffineTransformTranslate(scale, 1, 1);
    expectAffineNear(translated, AffineTransform{2, 0, 0, 3, 7, 8});
}

TEST(AffineTransformTest, RectApplyGivesTheBoxAroundTheCorners)
{
    // A quarter turn maps (0, 0, 2, 1) onto x in [-1, 0], y in [0, 2].
    const AffineTransform quarter = AffineTransformRotate(kIdentityAffine, kPi / 2);
    expectRectNear(RectApplyAffineTransform(Rect(0, 0, 2, 1), quarter), -1, 0, 1, 2);

    // An eighth turn of the unit square: a diamond around the origin's corner.
    const AffineTransform eighth = AffineTransformRotate(kIdentityAffine, kPi / 4);
    const float h = std::sqrt(2.0f) / 2;
    // The corners land on (0, 0), (h, h), (-h, h) and (0, 2h). The result is the upright box
    // around them, so it is larger than the rotated square.
    expectRectNear(RectApplyAffineTransform(Rect(0, 0, 1, 1), eighth), -h, 0, 2 * h, 2 * h);
}

TEST(AffineTransformTest, MatrixAndAffineFormsAgree)
{
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    const Mat4 m(c * 2, -s, 0, 30,
                 s * 2, c, 0, -4,
                 0, 0, 1, 9,
                 0, 0, 0, 1);
    AffineTransform t{};
    // The six values are picked from column-major storage: elements 0, 1, 4 and 5 for the linear
    // part, 12 and 13 for the translation. The z offset of 9 has no place in the affine form and
    // is dropped.
    GLToCGAffine(m.m, &t);
    expectAffineNear(t, AffineTransform{c * 2, s * 2, -s, c, 30, -4});

    const Rect r(-3, 2, 10, 5);
    const Rect viaAffine = RectApplyAffineTransform(r, t);
    expectRectNear(RectApplyTransform(r, m), viaAffine.origin.x, viaAffine.origin.y, viaAffine.size.width,
                   viaAffine.size.height, 1e-4f);

    const Vec2 p = PointApplyAffineTransform(Vec2(1, 2), t);
    expectVec2Near(PointApplyTransform(Vec2(1, 2), m), p.x, p.y);
}

// ---- Colours ----------------------------------------------------------------

TEST(ColorTest, NamedColours)
{
    struct Case {
        const char* name;
        Color3B c3;
        Color4B c4;
        Color4F cf;
        Color3B expected;
        float fr, fg, fb;
    };
    // The byte and float constants are separate values and need not convert into each other.
    // ORANGE's 0.5 does truncate to 127, but GRAY's 0.65 times 255 is 165.75, which would truncate
    // to 165, not 166.
    const Case cases[] = {
        {"WHITE", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, {255, 255, 255}, 1, 1, 1},
        {"YELLOW", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, {255, 255, 0}, 1, 1, 0},
        {"GREEN", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, {0, 255, 0}, 0, 1, 0},
        {"BLUE", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, {0, 0, 255}, 0, 0, 1},
        {"RED", Color3B::RED, Color4B::RED, Color4F::RED, {255, 0, 0}, 1, 0, 0},
        {"MAGENTA", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, {255, 0, 255}, 1, 0, 1},
        {"BLACK", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, {0, 0, 0}, 0, 0, 0},
        {"ORANGE", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, {255, 127, 0}, 1, 0.5f, 0},
        {"GRAY", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, {166, 166, 166}, 0.65f, 0.65f, 0.65f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.c3 == c.expected);
        EXPECT_TRUE(Color3B(c.c4) == c.expected);
        EXPECT_EQ(c.c4.a, 255);
        EXPECT_EQ(c.cf.r, c.fr);
        EXPECT_EQ(c.cf.g, c.fg);
        EXPECT_EQ(c.cf.b, c.fb);
        EXPECT_EQ(c.cf.a, 1.0f);
    }
}

TEST(ColorTest, DefaultsAreTransparentBlack)
{
    EXPECT_TRUE(Color3B() == Color3B(0, 0, 0));
    const Color4B c4;
    // The byte channels cannot be negative, so a sum of 0 proves that each one is 0.
    EXPECT_EQ(c4.r + c4.g + c4.b + c4.a, 0);
    const Color4F cf;
    EXPECT_EQ(cf.r + cf.g + cf.b + cf.a, 0.0f);
}

TEST(ColorTest, BytesFromFloatsTruncateAndWrap)
{
    struct Case {
        float in;
        int out;
    };
    // Each channel is multiplied by 255 and its fraction cut off: 0.999 gives 254.745 and so 254.
    // Values above 1 are not clamped: 1.5 gives 382, and 382 - 256 = 126 is what remains in a
    // byte.
    const Case cases[] = {{1.0f, 255}, {0.999f, 254}, {0.5f, 127}, {0.0f, 0}, {1.5f, 126}};
    for (const Case& c : cases) {
        const Color4B b(Color4F(c.in, c.in, c.in, c.in));
        EXPECT_EQ(b.r, c.out) << c.in;
        EXPECT_EQ(b.a, c.out) << c.in;
    }
    const Color4B mixed(Color4F(1.0f, 0.0f, 0.5f, 0.25f));
    EXPECT_EQ(mixed.r, 255);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_EQ(mixed.b, 127);
    EXPECT_EQ(mixed.a, 63);
}

TEST(ColorTest, ThreeByteEqualityAndTheAlphaRule)
{
    EXPECT_TRUE(Color3B(1, 2, 3) == Color3B(1, 2, 3));
    EXPECT_FALSE(Color3B(1, 2, 3) != Color3B(1, 2, 3));
    EXPECT_TRUE(Color3B(1, 2, 3) != Color3B(1, 2, 4));

    struct Case {
        Color4B other;
        bool differs;
    };
    // Against a four-channel colour, the three-channel one counts as having alpha 255. White with
    // alpha 254 therefore differs although its r, g and b match.
    const Case cases[] = {
        {{255, 255, 255, 255}, false},
        {{255, 255, 255, 254}, true},
        {{255, 255, 255, 0}, true},
        {{255, 254, 255, 255}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color3B::WHITE != c.other, c.differs) << int(c.other.g) << "," << int(c.other.a);

    // Conversion, unlike comparison, ignores alpha: even at alpha 0 the three colour bytes are
    // carried over unscaled.
    const Color3B dropped(Color4B(9, 8, 7, 0));
    EXPECT_TRUE(dropped == Color3B(9, 8, 7));
}
