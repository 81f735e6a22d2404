// The map path record: segments read from the layout JSON, broken ones
// refused, and the length and nearest point of a segment.
#include <gtest/gtest.h>

#include <cmath>

#include "Village/MapPath.h"

namespace {

// Checks the map path record on JSON literals and hand-set segments, with no scene behind them.
// The parser turns a literal into a document, which reaches a path either through AppendSegments,
// whose result tells whether it was taken, or through the constructor, where only the resulting
// chain can be looked at. The last test leaves JSON aside and measures single segments, from a
// straight line down to a single point.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

const char* kTwo = R"([[{"x":0,"y":0},{"x":5,"y":0},{"x":10,"y":0}],
                       [{"x":10,"y":0},{"x":10,"y":5},{"x":10,"y":10}]])";
const char* kThree = R"([[{"x":1,"y":1},{"x":2,"y":2},{"x":3,"y":3}],
                         [{"y":4},{"x":5,"y":5},{"x":6,"y":6}],
                         [{"x":6,"y":6},{"x":7,"y":7},{"x":8,"y":8}]])";

TEST(MapPathTest, AppendsInCallOrderAndOnlyReadersMarkStops)
{
    MapPath path(7, 1);
    EXPECT_TRUE(path.AppendSegments(parse(kTwo)));
    EXPECT_TRUE(path.AppendSegments(parse(kThree)));
    ASSERT_EQ(path.segments.size(), 5u);
    EXPECT_EQ(path.id, 7);
    EXPECT_EQ(path.direction, 1);
    EXPECT_EQ(path.segments[0].start, kiln::Vec2(0, 0));
    // Index 2 is the first segment of kThree, since the two of kTwo hold 0 and 1.
    EXPECT_EQ(path.segments[2].start, kiln::Vec2(1, 1));
    EXPECT_EQ(path.segments[3].start, kiln::Vec2(0, 4)) << "a missing coordinate reads as 0";
    for (const MapPathSegment& segment : path.segments)
        EXPECT_FALSE(segment.stop);
}

TEST(MapPathTest, AnythingButAnArrayGivesAnEmptyChainKeepingIdAndDirection)
{
    for (const char* text : {"null", "{}", "3", "\"path\""}) {
        const MapPath path(parse(text), 4, 1);
        EXPECT_TRUE(path.segments.empty()) << text;
        EXPECT_EQ(path.id, 4);
        EXPECT_EQ(path.direction, 1);
    }
}

TEST(MapPathTest, ASegmentThatIsNotThreeFinitePointsRefusesTheWholePath)
{
    const char* broken[] = {
        R"([[{"x":0,"y":0},{"x":5,"y":0}]])",                                  // two points
        R"([[{"x":0,"y":0},{"x":5,"y":0},{"x":1,"y":1},{"x":2,"y":2}]])",      // four
        R"([[{"x":0,"y":0},{"x":5,"y":0},{"x":"a","y":1}]])",                  // not a number
        R"([[{"x":0,"y":0},{"x":5,"y":0},{"x":1e400,"y":1}]])",                // not finite
        R"([[{"x":0,"y":0},{"x":5,"y":0},{"x":1,"y":1}], 7])",                 // not an array
        R"([[{"x":0,"y":0},[5,0],{"x":1,"y":1}]])",                            // not a point
    };
    for (const char* text : broken) {
        MapPath path(1, 0);
        // Two good segments go in first, so a refusal has something to spoil: the count must still
        // be 2 afterwards, even where the broken text begins with a valid segment.
        ASSERT_TRUE(path.AppendSegments(parse(kTwo)));
        EXPECT_FALSE(path.AppendSegments(parse(text))) << text;
        EXPECT_EQ(path.segments.size(), 2u) << "nothing of it appended: " << text;
    }
}

TEST(MapPathTest, LengthsAndNearestPoints)
{
    MapPathSegment line;
    line.Set({0, 0}, {5, 0}, {10, 0});
    EXPECT_FLOAT_EQ(line.GetLength(), 10.0f);
    // The point (5, 3) drops onto (5, 0), half way along. The next two lie beyond the ends and are
    // held to 0 and 1.
    EXPECT_NEAR(line.GetNearestParameter({5, 3}), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(line.GetNearestParameter({-20, 0}), 0.0f);
    EXPECT_FLOAT_EQ(line.GetNearestParameter({20, 0}), 1.0f);

    // The control point at the midpoint: twice |end - control|.
    MapPathSegment mid;
    mid.Set({2, 2}, {5, 6}, {8, 10});
    // From control to end is (3, 4), so 5 long, and the whole segment is 10.
    EXPECT_NEAR(mid.GetLength(), 2 * 5.0f, 1e-4f);

    // A real curve lies between its chord and its control polygon.
    MapPathSegment curve;
    curve.Set({0, 0}, {10, 20}, {20, 0});
    EXPECT_GT(curve.GetLength(), 20.0f);
    // Each leg of the control polygon is the root of 100 + 400, so the length must fall between 20
    // and about 44.7.
    EXPECT_LT(curve.GetLength(), 2 * std::sqrt(500.0f));

    // Zero length: no division anywhere.
    MapPathSegment dot;
    dot.Set({3, 3}, {3, 3}, {3, 3});
    EXPECT_FLOAT_EQ(dot.GetLength(), 0.0f);
    // Every parameter names the same point here, so only a finite result is asked for, not a
    // certain value.
    EXPECT_TRUE(std::isfinite(dot.GetNearestParameter({9, 9})));
}

} // namespace
