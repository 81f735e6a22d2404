// System-font text bitmaps: measuring, wrapping, alignment, stroke, font
// fallbacks and the premultiplied RGBA output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kiln/platform/Device.h"

namespace {

using kiln::Device;
using kiln::FontDefinition;
using TextAlign = kiln::Device::TextAlign;

// What render returns. Width and height start at -1 and keep that value when there was nothing to
// draw, because the device then leaves its outputs untouched.
struct Bitmap {
    kiln::Data data;
    int width = -1;
    int height = -1;
    bool premultiplied = false;

    // Rows follow each other without padding, four bytes a pixel, with alpha last. In a bitmap 10
    // wide, pixel (2, 1) has its alpha at (1 * 10 + 2) * 4 + 3 = 51. The coordinates are not
    // checked, so they must lie inside the bitmap.
    int alpha(int x, int y) const { return data.getBytes()[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// The smallest rectangle holding every pixel with some alpha, limited to rows
// [fromRow, toRow).
struct InkBox {
    // The defaults form an empty box, since right is less than left.
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive

    bool empty() const { return right < left; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// A negative toRow stands for the bitmap's height, so the defaults scan everything.
InkBox inkBox(const Bitmap& bitmap, int fromRow = 0, int toRow = -1)
{
    if (toRow < 0)
        toRow = bitmap.height;
    // The box starts inside out, with left and top past the far edge and right and bottom at -1.
    // The first inked pixel then sets all four sides, and a bitmap without ink keeps right below
    // left, which is what empty() tests.
    InkBox box{bitmap.width, bitmap.height, -1, -1};
    // The row range is clamped to the bitmap, so a caller may ask for rows beyond either end.
    for (int y = std::max(fromRow, 0); y < std::min(toRow, bitmap.height); ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.alpha(x, y) == 0)
                continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// The defaults give the tests one common font and size, so that widths and line heights from
// separate renders can be compared.
FontDefinition definition(const std::string& fontName = "Helvetica", int size = 24)
{
    FontDefinition def;
    def.fontName = fontName;
    def.fontSize = size;
    return def;
}

Bitmap render(const char* text, const FontDefinition& def = definition(), TextAlign align = TextAlign::TOP_LEFT)
{
    Bitmap bitmap;
    // The size and the premultiplied flag are written straight into the fields of the bitmap.
    bitmap.data = Device::getTextureDataForText(text, def, align, bitmap.width, bitmap.height, bitmap.premultiplied);
    return bitmap;
}

TEST(DeviceText, HelloGivesAnRgbaBitmapWithInk)
{
    const Bitmap hello = render("Hello");
    ASSERT_FALSE(hello.data.isNull());
    EXPECT_GT(hello.width, 0);
    EXPECT_GT(hello.height, 0);
    // Four bytes a pixel and no row padding, which the offset in Bitmap::alpha depends on.
    EXPECT_EQ(hello.data.getSize(), static_cast<ssize_t>(hello.width) * hello.height * 4);
    EXPECT_TRUE(hello.premultiplied);
    EXPECT_FALSE(inkBox(hello).empty());
}

TEST(DeviceText, WidthGrowsWithTheText)
{
    const int shortWidth = render("Hi").width;
    const int longerWidth = render("Hello").width;
    const int longestWidth = render("Hello, world").width;
    EXPECT_LT(shortWidth, longerWidth);
    EXPECT_LT(longerWidth, longestWidth);
    // The comma hangs below the baseline, yet the height is the same: it comes from the font and
    // not from the ink of the text.
    EXPECT_EQ(render("Hi").height, render("Hello, world").height) << "one line, one line height";
}

TEST(DeviceText, LinesBreakAtNewlinesTheWidestLineGivesTheWidth)
{
    const Bitmap line = render("Hello, wide world");
    const Bitmap twoLines = render("Hi\nHello, wide world");
    EXPECT_EQ(twoLines.width, line.width);
    // Exactly twice one line, so no extra spacing is put between lines.
    EXPECT_EQ(twoLines.height, 2 * line.height);
}

TEST(DeviceText, WordsWrapInsideTheWidth)
{
    const char* text = "one two three four five six";
    const Bitmap unbounded = render(text);
    FontDefinition narrow = definition();
    // A zero dimension means no limit on that side: the width is held to 90 and the height follows
    // from the number of lines.
    narrow.dimensions = kiln::Size(90, 0);
    const Bitmap wrapped = render(text, narrow);
    ASSERT_FALSE(wrapped.data.isNull());
    EXPECT_LE(wrapped.width, 90);
    EXPECT_GE(wrapped.height, 3 * unbounded.height);
    // An unbounded height holds whole lines, so dividing by the height of a single line leaves no
    // remainder.
    EXPECT_EQ(wrapped.height % unbounded.height, 0) << "whole lines";
}

TEST(DeviceText, AWordWiderThanTheBoxIsCutNotLost)
{
    FontDefinition narrow = definition();
    // 30 is less than the word needs and there is no space to break at, so the break has to fall
    // within the word. The extra height checked below shows that the rest went on to further
    // lines.
    narrow.dimensions = kiln::Size(30, 0);
    const Bitmap wrapped = render("Unbreakable", narrow);
    ASSERT_FALSE(wrapped.data.isNull());
    EXPECT_LE(wrapped.width, 30);
    EXPECT_GT(wrapped.height, render("Unbreakable").height);
}

TEST(DeviceText, LinesBeyondABoundedHeightAreDropped)
{
    const int lineHeight = render("A").height;
    FontDefinition shortBox = definition();
    // Two and a half lines: a line height of 28 would give 56 + 14 = 70. The third line does not
    // fit in full.
    shortBox.dimensions = kiln::Size(0, static_cast<float>(lineHeight * 2 + lineHeight / 2));
    const Bitmap clipped = render("A\nB\nC\nD", shortBox);
    ASSERT_FALSE(clipped.data.isNull());
    // A bounded height is used as given, not rounded down to whole lines.
    EXPECT_EQ(clipped.height, static_cast<int>(shortBox.dimensions.height));
    // Two lines of ink at most: nothing in the last half line.
    EXPECT_LT(inkBox(clipped).bottom, lineHeight * 2);
}

struct AlignmentCase {
    TextAlign align;
    int column; // 0 left, 1 centre, 2 right
    int row;    // 0 top, 1 centre, 2 bottom
};

class DeviceTextAlignment : public ::testing::TestWithParam<AlignmentCase> {};

// The first line is short, so it shows the horizontal alignment inside the
// width the long second line sets; the box is taller than the text, so the
// whole text shows the vertical alignment.
TEST_P(DeviceTextAlignment, PlacesTheInk)
{
    const AlignmentCase& c = GetParam();
    const int lineHeight = render("Hi").height;
    FontDefinition tall = definition();
    // The width is left free so that the longer line sets it, and 300 leaves spare rows for the
    // vertical alignment to act on.
    tall.dimensions = kiln::Size(0, 300);
    const Bitmap bitmap = render("Hi\nHello there, wide world", tall, c.align);
    ASSERT_FALSE(bitmap.data.isNull());
    ASSERT_EQ(bitmap.height, 300);

    const InkBox whole = inkBox(bitmap);
    ASSERT_FALSE(whole.empty());
    // Dividing the centre of the ink by a third of the height and truncating gives the row 0, 1 or
    // 2. With 300 rows a third is 100, so ink centred at row 150 falls in 1 and at row 280 in 2.
    const double third = bitmap.height / 3.0;
    EXPECT_EQ(static_cast<int>(whole.centreY() / third), c.row) << "ink rows " << whole.top << ".." << whole.bottom;

    // Half a line height from the top of the ink takes in the upper part of "Hi" and stops short
    // of the second line, whose width would hide where the first one sits.
    const InkBox firstLine = inkBox(bitmap, whole.top, whole.top + lineHeight / 2);
    ASSERT_FALSE(firstLine.empty());
    // The same division into thirds, now across the width.
    const double columnWidth = bitmap.width / 3.0;
    EXPECT_EQ(static_cast<int>(firstLine.centreX() / columnWidth), c.column)
        << "first line ink " << firstLine.left << ".." << firstLine.right << " of " << bitmap.width;
}

// The numbers are the expected column and then the row. An alignment that names one edge centres
// the other axis: TOP is column 1, row 0, and LEFT is column 0, row 1.
INSTANTIATE_TEST_SUITE_P(NineWays, DeviceTextAlignment,
                         ::testing::Values(AlignmentCase{TextAlign::TOP_LEFT, 0, 0}, AlignmentCase{TextAlign::TOP, 1, 0},
                                           AlignmentCase{TextAlign::TOP_RIGHT, 2, 0},
                                           AlignmentCase{TextAlign::LEFT, 0, 1}, AlignmentCase{TextAlign::CENTER, 1, 1},
                                           AlignmentCase{TextAlign::RIGHT, 2, 1},
                                           AlignmentCase{TextAlign::BOTTOM_LEFT, 0, 2},
                                           AlignmentCase{TextAlign::BOTTOM, 1, 2},
                                           AlignmentCase{TextAlign::BOTTOM_RIGHT, 2, 2}));

TEST(DeviceText, ColoursArePremultipliedAndSolidInkHasTheFillColour)
{
    // Large, broad letters give pixels that are covered completely as well as partly covered
    // edges, and the test needs both kinds.
    FontDefinition orange = definition("Helvetica", 40);
    orange.fontFillColor = kiln::Color3B(255, 128, 0);
    const Bitmap bitmap = render("Mw", orange);
    ASSERT_FALSE(bitmap.data.isNull());
    const unsigned char* bytes = bitmap.data.getBytes();
    int solid = 0;
    int partial = 0;
    for (ssize_t i = 0; i < bitmap.data.getSize(); i += 4) {
        const int a = bytes[i + 3];
        // A premultiplied channel can't exceed its alpha: green 128 at alpha 100 comes to about
        // 50. The check is fatal so that a wrong bitmap stops at its first pixel instead of
        // reporting thousands.
        ASSERT_LE(bytes[i], a);
        ASSERT_LE(bytes[i + 1], a);
        ASSERT_LE(bytes[i + 2], a);
        if (a == 255) {
            ++solid;
            EXPECT_EQ(bytes[i], 255);
            EXPECT_EQ(bytes[i + 1], 128);
            EXPECT_EQ(bytes[i + 2], 0);
        } else if (a > 0) {
            ++partial;
            // The fill has no blue, so blue is 0 at any coverage. Red and green scale with the
            // alpha and are held only to the limit above.
            EXPECT_EQ(bytes[i + 2], 0);
        }
    }
    // Both counts must be above zero, or one of the branches would have checked nothing.
    EXPECT_GT(solid, 0);
    EXPECT_GT(partial, 0) << "edges are smoothed";
}

TEST(DeviceText, StrokeAddsItsMarginAndDrawsAroundTheInk)
{
    FontDefinition plain = definition("Helvetica", 32);
    // The fill is pure red and the stroke pure blue, so a blue byte can come from nowhere but the
    // stroke.
    plain.fontFillColor = kiln::Color3B(255, 0, 0);
    FontDefinition stroked = plain;
    stroked.strokeEnabled = true;
    stroked.strokeSize = 1.5f;
    stroked.strokeColor = kiln::Color3B(0, 0, 255);

    const Bitmap without = render("Ok", plain);
    const Bitmap with = render("Ok", stroked);
    ASSERT_FALSE(with.data.isNull());
    // A stroke of 1.5 adds 4 in each direction, as two whole pixels on every side would.
    EXPECT_EQ(with.width, without.width + 4);
    EXPECT_EQ(with.height, without.height + 4);

    // The extents are compared and not the positions, because the margin also shifts the ink
    // within the bitmap.
    const InkBox a = inkBox(without);
    const InkBox b = inkBox(with);
    EXPECT_GT(b.right - b.left, a.right - a.left);
    EXPECT_GT(b.bottom - b.top, a.bottom - a.top);

    bool strokeShows = false;
    for (ssize_t i = 0; i < with.data.getSize(); i += 4)
        strokeShows = strokeShows || with.data.getBytes()[i + 2] > 0;
    EXPECT_TRUE(strokeShows) << "the stroke colour is drawn";

    // A disabled stroke adds nothing, whatever its size.
    FontDefinition disabled = stroked;
    // The size and colour stay set and just the flag is off, so the flag alone has to decide about
    // the margin.
    disabled.strokeEnabled = false;
    EXPECT_EQ(render("Ok", disabled).width, without.width);
}

TEST(DeviceText, FontNamesTheGameUsesAndUnknownNamesAllDraw)
{
    for (const char* name : {"Helvetica", "Helvetica-Bold", "Arial", "Thonburi", "AmericanTypewriter",
                             "fonts/Marker Felt.ttf", "NoSuchFontAnywhere", ""}) {
        // A name without a matching font still has to draw, so neither a path nor an unknown name
        // may end in a null bitmap.
        const Bitmap bitmap = render("Hello", definition(name));
        ASSERT_FALSE(bitmap.data.isNull()) << name;
        EXPECT_FALSE(inkBox(bitmap).empty()) << name;
    }
}

TEST(DeviceText, HelveticaAndArialShareTheirStandIn)
{
    const Bitmap helvetica = render("Same face", definition("Helvetica"));
    const Bitmap arial = render("Same face", definition("Arial"));
    // Must be fatal: std::equal reads as many bytes from the second buffer as the first one holds,
    // and would run past a smaller one.
    ASSERT_EQ(helvetica.data.getSize(), arial.data.getSize());
    EXPECT_TRUE(std::equal(helvetica.data.getBytes(), helvetica.data.getBytes() + helvetica.data.getSize(),
                           arial.data.getBytes()));
    EXPECT_GT(render("Same face", definition("Helvetica-Bold")).width, helvetica.width) << "bold is wider";
}

// Width 7, height 9 and the false flag are markers: finding them unchanged shows that an early
// return writes none of the outputs.
TEST(DeviceText, NothingToDrawLeavesTheOutputsAlone)
{
    struct Case {
        const char* label;
        const char* text;
        int fontSize;
    };
    // In the last case C0 80 is an overlong form of the zero character, which UTF-8 forbids. That
    // one sequence rejects the whole text, valid letters included.
    const Case cases[] = {
        {"null text", nullptr, 24},
        {"empty text", "", 24},
        {"no font size", "Hello", 0},
        {"ill-formed UTF-8", "Hel\xC0\x80lo", 24},
    };
    for (const Case& c : cases) {
        int width = 7;
        int height = 9;
        bool premultiplied = false;
        const kiln::Data data = Device::getTextureDataForText(c.text, definition("Helvetica", c.fontSize),
                                                              TextAlign::CENTER, width, height, premultiplied);
        EXPECT_TRUE(data.isNull()) << c.label;
        EXPECT_EQ(width, 7) << c.label;
        EXPECT_EQ(height, 9) << c.label;
        EXPECT_FALSE(premultiplied) << c.label;
    }
}

TEST(DeviceText, UnicodeTextDraws)
{
    const Bitmap bitmap = render("Grüße ☺");
    ASSERT_FALSE(bitmap.data.isNull());
    // Wider than its ASCII start alone, so the characters after it take up room as well.
    EXPECT_GT(bitmap.width, render("Gr").width);
}

} // namespace
