// Points, sizes and rectangles read from their brace text form.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kiln/math/GeometryFromString.h"

using namespace kiln;

namespace {

// The two pieces are compared only when ok is true. On failure the output list itself must be
// empty.
struct SplitCase {
    std::string text;
    bool ok;
    std::string first;
    std::string second;
};

// Pieces are taken as written: numbers are only read later.
const SplitCase kSplitCases[] = {
    {"{3,4}", true, "3", "4"},
    {"{ 1.5 , abc}", true, " 1.5 ", " abc"},
    {"x{1,2}y", true, "1", "2"},
    {"{1,2}}", true, "1", "2"},
    {"{-1,2e3}", true, "-1", "2e3"},
    {"", false, "", ""},
    {"{}", false, "", ""},
    {"{3}", false, "", ""},
    {"{3,4,5}", false, "", ""},
    {"{3,4,}", false, "", ""},
    {"3,4", false, "", ""},
    {"{,4}", false, "", ""},
    {"{4,}", false, "", ""},
    {"{,}", false, "", ""},
    {"}3,4{", false, "", ""},
    {"{{3,4}", false, "", ""},
    {"{3,4", false, "", ""},
    {"3,4}", false, "", ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. It makes a failing case show its text instead of raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class SplitWithFormTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWithFormTest, SplitsOrFailsWithAnEmptyList)
{
    const SplitCase& c = GetParam();
    // Three stale entries match neither the two pieces of a success nor the empty list of a
    // failure, so a function that forgets to clear or replace its output is caught either way.
    std::vector<std::string> pieces = {"left", "over", "from before"};
    EXPECT_EQ(splitWithForm(c.text, pieces), c.ok);
    if (c.ok) {
        // Fatal on purpose, because the next lines index the list.
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0], c.first);
        EXPECT_EQ(pieces[1], c.second);
    } else {
        EXPECT_TRUE(pieces.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitWithFormTest, ::testing::ValuesIn(kSplitCases));

// Both readers share these rows: first is x or width, second is y or height.
struct PairCase {
    std::string text;
    float first;
    float second;
};

// Bad texts read as (0, 0).
const PairCase kPairCases[] = {
    {"{3,4}", 3, 4},
    {"{1.5,abc}", 1.5f, 0},
    {"{ -2.5, 1e2 }", -2.5f, 100},
    {"junk{7,8}junk", 7, 8},
    {"{0.1,0.2}", 0.1f, 0.2f},
    {"{3,4,5}", 0, 0},
    {"{3}", 0, 0},
    {"3,4", 0, 0},
    {"{,4}", 0, 0},
    {"}3,4{", 0, 0},
    {"", 0, 0},
};

void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class PairFromStringTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairFromStringTest, PointAndSizeReadBothNumbers)
{
    const PairCase& c = GetParam();
    const Vec2 p = PointFromString(c.text);
    // Compared exactly, with no tolerance, so "0.1" has to give the very float 0.1f. A piece that
    // is not a number reads as 0 without spoiling the other: "{1.5,abc}" gives (1.5, 0).
    EXPECT_EQ(p.x, c.first);
    EXPECT_EQ(p.y, c.second);
    const Size s = SizeFromString(c.text);
    EXPECT_EQ(s.width, c.first);
    EXPECT_EQ(s.height, c.second);
}

INSTANTIATE_TEST_SUITE_P(Texts, PairFromStringTest, ::testing::ValuesIn(kPairCases));

struct RectCase {
    std::string text;
    // A negative size is kept as written, as in the row with height -5.
    float x, y, width, height;
};

// Bad texts read as the zero rectangle.
const RectCase kRectCases[] = {
    {"{{1,2},{3,4}}", 1, 2, 3, 4},
    {"{{1.5, -2},{ 30,40}}", 1.5f, -2, 30, 40},
    {"  {{0,0},{10,-5}} trailing", 0, 0, 10, -5},
    {"{{1,2},{3,4}},{{5,6},{7,8}}", 1, 2, 3, 4},
    {"{{a,2},{3,4}}", 0, 2, 3, 4},
    {"", 0, 0, 0, 0},
    {"{{1,2},{3,4}", 0, 0, 0, 0},
    {"{{1,2}{3,4}}", 0, 0, 0, 0},
    {"{{1,2},{3}}", 0, 0, 0, 0},
    {"{{1,2,3},{4,5}}", 0, 0, 0, 0},
    {"{{,2},{3,4}}", 0, 0, 0, 0},
    {"{1,2},{3,4}}", 0, 0, 0, 0},
    {"1,2,3,4", 0, 0, 0, 0},
    // Closing braces ahead of the opening one do not frame a rectangle.
    {"}}}{{1,2},{3,4}", 0, 0, 0, 0},
};

void PrintTo(const RectCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class RectFromStringTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectFromStringTest, ReadsOriginThenSize)
{
    const RectCase& c = GetParam();
    // A piece that is present but not a number costs just that value, so "{{a,2},{3,4}}" gives (0,
    // 2, 3, 4). An empty piece breaks the form, so "{{,2},{3,4}}" loses all four.
    const Rect r = RectFromString(c.text);
    EXPECT_EQ(r.origin.x, c.x);
    EXPECT_EQ(r.origin.y, c.y);
    EXPECT_EQ(r.size.width, c.width);
    EXPECT_EQ(r.size.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Texts, RectFromStringTest, ::testing::ValuesIn(kRectCases));

} // namespace
