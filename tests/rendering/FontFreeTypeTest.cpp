// TrueType fonts: glyphs rendered on demand into atlas pages (placement,
// letter definitions, new pages when one is full, uploads that reach the
// texture), outlines, distance fields, kerning, and the shared FreeType
// library and font bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasCache.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/renderer/Texture2D.h"

namespace {

using kiln::FontAtlas;
using kiln::FontAtlasCache;
using kiln::FontFreeType;
using kiln::FontLetterDefinition;
using kiln::GlyphCollection;
using kiln::Rect;
using kiln::TTFConfig;
using testsupport::kDejaVuSans;

// What the font itself says of a glyph.
struct Glyph {
    // True when the font returned image bytes; the bytes themselves are not kept.
    bool hasImage;
    long width;
    long height;
    // Placement relative to the pen on the baseline: origin.y is negative for a glyph that rises
    // above it, which is why the tests add it to the ascender.
    Rect rect;
    int xAdvance;
};

Glyph glyphOf(FontFreeType* font, char16_t unit)
{
    // Zeroed first, so a call that writes nothing for a character leaves sizes and advance at 0
    // instead of stray values.
    Glyph glyph{};
    glyph.hasImage = font->getGlyphBitmap(unit, glyph.width, glyph.height, glyph.rect, glyph.xAdvance) != nullptr;
    return glyph;
}

class FontFreeTypeTest : public testsupport::FontFixture {
protected:
    // Requests a dynamic atlas, which gets its glyphs from later prepareLetterDefinitions calls.
    // Going through held() pairs each cache request with one release in TearDown, so tests must
    // not release the atlas themselves.
    FontAtlas* atlasFor(int size, int outline = 0, bool distanceField = false)
    {
        FontAtlas* atlas = held(FontAtlasCache::getFontAtlasTTF(
            TTFConfig(kDejaVuSans, size, GlyphCollection::DYNAMIC, nullptr, distanceField, outline)));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so need
        // a void function. Callers therefore repeat the null check with ASSERT before using the
        // atlas.
        EXPECT_NE(atlas, nullptr);
        return atlas;
    }

    // Gives null when the atlas holds another kind of font.
    static FontFreeType* fontOf(FontAtlas* atlas) { return dynamic_cast<FontFreeType*>(atlas->getFont()); }
};

TEST_F(FontFreeTypeTest, MetricsComeFromTheFaceAtThePixelSize)
{
    FontAtlas* atlas = atlasFor(24);
    ASSERT_NE(atlas, nullptr);
    FontFreeType* font = fontOf(atlas);
    ASSERT_NE(font, nullptr);
    // These numbers belong to this face at 24 pixels: 23 above the baseline and 28 - 23 = 5 below
    // it. Another font file or size needs other numbers.
    EXPECT_EQ(font->getFontMaxHeight(), 28);
    EXPECT_EQ(font->getFontAscender(), 23);
    EXPECT_FLOAT_EQ(atlas->getCommonLineHeight(), 28.0f);

    // An empty first page in the alpha-only format.
    ASSERT_EQ(atlas->getTextures().size(), 1u);
    kiln::Texture2D* page = atlas->getTexture(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixelFormat(), kiln::PixelFormat::A8);
    // The page size is also the bound of 512 that the placement tests below check against.
    EXPECT_EQ(page->getPixelsWide(), 512);
    EXPECT_EQ(page->getPixelsHigh(), 512);
}

TEST_F(FontFreeTypeTest, GlyphsArePlacedLeftToRightWithTheirMetrics)
{
    FontAtlas* atlas = atlasFor(24);
    ASSERT_NE(atlas, nullptr);
    FontFreeType* font = fontOf(atlas);
    const int ascender = font->getFontAscender();
    // Room below the baseline in a line: 28 - 23 = 5 at this size.
    const int base = font->getFontMaxHeight() - ascender;

    // A repeated letter is rendered once; the second text only adds "g".
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"AVA"));
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"Vg"));

    // Where the pen should stand for the next glyph. All three fit in the first row, so only U
    // moves and V stays 0.
    float expectedU = 0;
    for (const char16_t unit : std::u16string(u"AVg")) {
        SCOPED_TRACE(static_cast<char>(unit));
        const Glyph glyph = glyphOf(font, unit);
        ASSERT_TRUE(glyph.hasImage);
        const FontLetterDefinition definition = letter(atlas, unit);
        EXPECT_TRUE(definition.validDefinition);
        EXPECT_EQ(definition.letterCharUTF16, unit);
        EXPECT_EQ(definition.textureID, 0);
        EXPECT_FLOAT_EQ(definition.U, expectedU);
        EXPECT_FLOAT_EQ(definition.V, 0.0f);
        EXPECT_FLOAT_EQ(definition.width, static_cast<float>(glyph.width));
        EXPECT_FLOAT_EQ(definition.height, static_cast<float>(glyph.height));
        EXPECT_FLOAT_EQ(definition.offsetX, glyph.rect.origin.x);
        // Counted down from the top of the line. With an ascender of 23, an image starting 17
        // above the baseline (origin.y of -17) gets 23 - 17 = 6.
        EXPECT_FLOAT_EQ(definition.offsetY, static_cast<float>(ascender) + glyph.rect.origin.y);
        EXPECT_EQ(definition.xAdvance, glyph.xAdvance);
        // Height plus origin.y is how far the image reaches below the baseline. A 17 pixel capital
        // with origin.y -17 reaches 0 below and keeps the full 5; a letter hanging 5 below would
        // be left with 0.
        EXPECT_EQ(definition.clipBottom,
                  static_cast<int>(base - (glyph.height + static_cast<long>(glyph.rect.origin.y))));
        // One empty pixel separates neighbours in a row, so the next glyph starts at width + 1.
        expectedU += definition.width + 1;
    }

    // Capitals stand on the baseline and reach up to about the ascender;
    // "g" hangs below it.
    const FontLetterDefinition a = letter(atlas, u'A');
    EXPECT_GT(a.width, 10.0f);
    EXPECT_GT(a.offsetY, 0.0f);
    EXPECT_EQ(a.clipBottom, base);
    EXPECT_LT(letter(atlas, u'g').clipBottom, base);
    EXPECT_GT(a.xAdvance, 10);
}

TEST_F(FontFreeTypeTest, CharactersWithoutImagesTakeOnePixelAndAreValidOnlyWithAnAdvance)
{
    FontAtlas* atlas = atlasFor(24);
    ASSERT_NE(atlas, nullptr);
    // A space, a code point the font lacks, and half of a surrogate pair.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u" \uFFFF\xD83D"));
    // Prepared last, so its U shows where the three characters before it left the pen.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"A"));

    const FontLetterDefinition space = letter(atlas, u' ');
    EXPECT_TRUE(space.validDefinition);
    EXPECT_GT(space.xAdvance, 0);
    EXPECT_FLOAT_EQ(space.width, 0.0f);
    EXPECT_FLOAT_EQ(space.U, 0.0f);

    for (const char16_t unit : {u'\uFFFF', static_cast<char16_t>(0xD83D)}) {
        // A character without a glyph still gets a stored entry, since letter() also expects the
        // lookup to succeed. Only validDefinition tells it apart from a usable one.
        const FontLetterDefinition missing = letter(atlas, unit);
        EXPECT_FALSE(missing.validDefinition);
        EXPECT_EQ(missing.xAdvance, 0);
    }
    EXPECT_FLOAT_EQ(letter(atlas, u'A').U, 3.0f) << "each image-less character moved the pen one pixel";
    // Empty text counts as success, not as failure.
    EXPECT_TRUE(atlas->prepareLetterDefinitions(u""));
}

TEST_F(FontFreeTypeTest, AFullPageOpensTheNextOneWithTheGlyphThatDidNotFit)
{
    // At 100 pixels the 66 different characters below cannot share one 512 x 512 page, which
    // forces the page change this test is about.
    FontAtlas* atlas = atlasFor(100);
    ASSERT_NE(atlas, nullptr);
    const float lineHeight = atlas->getCommonLineHeight();
    const std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@#%&";
    ASSERT_TRUE(atlas->prepareLetterDefinitions(text));

    // Kept in text order. No character repeats, so this is also the order of placement, and
    // placed[i - 1] is the glyph put down just before placed[i].
    std::vector<FontLetterDefinition> placed;
    for (const char16_t unit : text)
        placed.push_back(letter(atlas, unit));

    // The page and row the walk is on; both change only when a glyph's definition shows a move.
    int page = 0;
    float rowTop = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        const FontLetterDefinition& glyph = placed[i];
        SCOPED_TRACE(static_cast<char>(text[i]));
        ASSERT_TRUE(glyph.validDefinition);
        EXPECT_LE(glyph.U + glyph.width, 512.0f);
        EXPECT_LE(glyph.V + glyph.height, 512.0f);
        if (glyph.textureID != page) {
            // The first glyph of a new page: at its top-left corner, and only
            // because the last row of the previous page could take no more.
            EXPECT_EQ(glyph.textureID, page + 1);
            EXPECT_FLOAT_EQ(glyph.U, 0.0f);
            EXPECT_FLOAT_EQ(glyph.V, 0.0f);
            const FontLetterDefinition& previous = placed[i - 1];
            // The new glyph would have crossed the right edge even after the one pixel gap, so the
            // old row had no room for it.
            EXPECT_GT(previous.U + previous.width + 1 + glyph.width, 512.0f);
            // A further row would start at rowTop + lineHeight and end one line lower. With a line
            // height of 117, say, a row at 351 would need 351 + 234 = 585 and must break the page,
            // while one at 234 needs only 468 and must not.
            EXPECT_GE(rowTop + 2 * lineHeight, 512.0f);
            page = glyph.textureID;
            rowTop = 0;
        } else if (glyph.V != rowTop) {
            EXPECT_FLOAT_EQ(glyph.V, rowTop + lineHeight) << "a new row one line lower";
            EXPECT_FLOAT_EQ(glyph.U, 0.0f);
            rowTop = glyph.V;
        }
        // Compares the glyph with each earlier one on the same page. Two boxes are apart when one
        // ends at or before the start of the other on either axis, so boxes that merely touch
        // pass.
        for (size_t j = 0; j < i; ++j) {
            const FontLetterDefinition& other = placed[j];
            if (other.textureID != glyph.textureID)
                continue;
            const bool apart = other.U + other.width <= glyph.U || glyph.U + glyph.width <= other.U
                            || other.V + other.height <= glyph.V || glyph.V + glyph.height <= other.V;
            EXPECT_TRUE(apart) << "overlaps " << static_cast<char>(text[j]);
        }
    }
    // Without a second page the page-change branch above would never have run and the test would
    // prove nothing about it.
    EXPECT_GE(page, 1);
    EXPECT_EQ(atlas->getTextures().size(), static_cast<size_t>(page + 1));
    for (int i = 0; i <= page; ++i)
        EXPECT_NE(atlas->getTexture(i), nullptr);
}

TEST_F(FontFreeTypeTest, RenderedGlyphsReachThePageTexture)
{
    // A full block covers its whole image, so its middle is opaque.
    FontAtlas* atlas = atlasFor(40);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"A"));
    // Prepared in a second call, so the block's image has to arrive after the "A" has already been
    // rendered.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"\u2588"));
    const FontLetterDefinition block = letter(atlas, u'\u2588');
    ASSERT_TRUE(block.validDefinition);
    // The probes below need this room: at four times the size a width above 10 gives a half width
    // above 20, so a point 8 pixels in from the edge still lies on the block.
    ASSERT_GT(block.width, 10.0f);
    ASSERT_GT(block.height, 10.0f);

    // The block's image drawn four times its size over white: alpha-only
    // pages draw black where the glyph is.
    kiln::Scene* scene = kiln::Scene::create();
    // The white backdrop makes black glyph pixels stand out from places where nothing was drawn.
    scene->addChild(testsupport::SolidRectNode::create(kiln::Size(960, 640), kiln::Color4F(1, 1, 1, 1)));
    kiln::Sprite* sprite = kiln::Sprite::createWithTexture(atlas->getTexture(block.textureID),
                                                           Rect(block.U, block.V, block.width, block.height));
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(4);
    sprite->setPosition(300, 300);
    scene->addChild(sprite);
    showScene(scene);

    // Half of the width at scale 4, which is width * 2. A block 24 wide gives 48, so the side
    // probes fall at x = 260, inside, and x = 356, outside.
    const int halfWidth = static_cast<int>(block.width * 2);
    expectPixelsOfNextFrame({
        {300, 300, {0, 0, 0, 255}, "the middle of the block"},
        {300 - halfWidth + 8, 300, {0, 0, 0, 255}, "inside its left edge"},
        {300 + halfWidth + 8, 300, testsupport::Pixel{255, 255, 255, 255}, "right of the block"},
    });
}

// A point of a glyph image whose 3 x 3 neighbourhood is all `coverage`
// (column, row from the top); false when there is none.
bool findSolidPoint(const std::vector<unsigned char>& image, long width, long height, unsigned char coverage,
                    long& column, long& row)
{
    // The output parameters are the loop counters themselves, so returning from inside leaves them
    // on the centre found. Starting at 1 and stopping one short keeps the 3 x 3 square inside the
    // image; an image under 3 pixels in either direction has no candidate.
    for (row = 1; row + 1 < height; ++row) {
        for (column = 1; column + 1 < width; ++column) {
            bool solid = true;
            for (long dy = -1; dy <= 1 && solid; ++dy)
                for (long dx = -1; dx <= 1 && solid; ++dx)
                    solid = image[(row + dy) * width + column + dx] == coverage;
            if (solid)
                return true;
        }
    }
    // Column and row are now wherever the loops ended and mean nothing, so callers must check the
    // result before using them.
    return false;
}

TEST_F(FontFreeTypeTest, GlyphsOnBothSidesOfAPageBreakReachTheirTextures)
{
    FontAtlas* atlas = atlasFor(100);
    ASSERT_NE(atlas, nullptr);
    FontFreeType* font = fontOf(atlas);
    const std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ASSERT_TRUE(atlas->prepareLetterDefinitions(text));
    // Finds the page break by walking the text in order, which works because glyphs are placed in
    // that order.
    size_t firstOnPage1 = 0;
    while (firstOnPage1 < text.size() && letter(atlas, text[firstOnPage1]).textureID == 0)
        ++firstOnPage1;
    // There must be a glyph before the break, as its index is firstOnPage1 - 1, and one after it,
    // or the text did not fill the page.
    ASSERT_GT(firstOnPage1, 0u);
    ASSERT_LT(firstOnPage1, text.size());

    // The last glyph of page 0 and the first of page 1, each drawn twice its
    // size over white from its bottom-left corner; alpha-only pages draw
    // black where a glyph is.
    constexpr float kScale = 2;
    kiln::Scene* scene = kiln::Scene::create();
    scene->addChild(testsupport::SolidRectNode::create(kiln::Size(960, 640), kiln::Color4F(1, 1, 1, 1)));
    std::vector<PixelProbe> probes;
    const char16_t units[] = {text[firstOnPage1 - 1], text[firstOnPage1]};
    for (int i = 0; i < 2; ++i) {
        const FontLetterDefinition d = letter(atlas, units[i]);
        kiln::Sprite* sprite =
            kiln::Sprite::createWithTexture(atlas->getTexture(d.textureID), Rect(d.U, d.V, d.width, d.height));
        ASSERT_NE(sprite, nullptr);
        // The two glyphs start at x = 100 and x = 500. At twice the size a glyph under 200 pixels
        // wide cannot reach into the other's place.
        const float left = 100.0f + 400.0f * static_cast<float>(i);
        const float bottom = 100.0f;
        sprite->setAnchorPoint(kiln::Vec2(0, 0));
        sprite->setScale(kScale);
        sprite->setPosition(left, bottom);
        scene->addChild(sprite);

        Glyph glyph{};
        // The font's own image serves as the reference: the probe points are chosen from it and
        // then looked for in what the page texture draws.
        const unsigned char* bytes = font->getGlyphBitmap(units[i], glyph.width, glyph.height, glyph.rect,
                                                          glyph.xAdvance);
        ASSERT_NE(bytes, nullptr);
        // One byte a pixel, as this font has no outline; an outlined font has two and would need
        // twice the length.
        const std::vector<unsigned char> image(bytes, bytes + glyph.width * glyph.height);
        // Turns an image pixel into the screen point at its centre. Image rows count down from the
        // top and screen y counts up, hence height - row. For column 10, row 4 of an image 70
        // high, drawn at (100, 100): x = 100 + 2 * 10.5 = 121 and y = 100 + 2 * 65.5 = 231.
        auto screenPoint = [&](long column, long row) {
            return std::array<int, 2>{static_cast<int>(left + kScale * (static_cast<float>(column) + 0.5f)),
                                      static_cast<int>(bottom + kScale * (static_cast<float>(glyph.height - row) - 0.5f))};
        };
        long column = 0;
        long row = 0;
        // The neighbours must match too, so that neither filtering between texels nor rounding of
        // the screen point can change the colour probed.
        ASSERT_TRUE(findSolidPoint(image, glyph.width, glyph.height, 255, column, row));
        const auto inked = screenPoint(column, row);
        probes.push_back({inked[0], inked[1], {0, 0, 0, 255}, i == 0 ? "inside the last glyph of page 0"
                                                                      : "inside the first glyph of page 1"});
        // Overwrites column and row, which is why the inked point was converted first. The blank
        // point shows that the glyph's shape arrived, not just a filled box.
        ASSERT_TRUE(findSolidPoint(image, glyph.width, glyph.height, 0, column, row));
        const auto blank = screenPoint(column, row);
        probes.push_back({blank[0], blank[1], {255, 255, 255, 255}, "a blank part of the glyph's image"});
    }
    showScene(scene);
    expectPixelsOfNextFrame(probes);
}

TEST_F(FontFreeTypeTest, AnOutlineWidensGlyphsAndUsesTwoChannelPages)
{
    FontAtlas* plain = atlasFor(30);
    // Same size as the plain atlas, so each difference measured below comes from the outline of 2.
    FontAtlas* outlined = atlasFor(30, 2);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    FontFreeType* font = fontOf(outlined);
    EXPECT_FLOAT_EQ(font->getOutlineSize(), 2.0f);
    EXPECT_FALSE(font->isDistanceFieldEnabled());
    EXPECT_EQ(outlined->getTexture(0)->getPixelFormat(), kiln::PixelFormat::AI88);

    ASSERT_TRUE(plain->prepareLetterDefinitions(u"O "));
    ASSERT_TRUE(outlined->prepareLetterDefinitions(u"O "));
    const FontLetterDefinition thin = letter(plain, u'O');
    const FontLetterDefinition thick = letter(outlined, u'O');
    ASSERT_TRUE(thick.validDefinition);
    // The outline adds its 2 pixels on the left and on the right: 2 + 2 = 4.
    EXPECT_EQ(thick.xAdvance, thin.xAdvance + 4) << "twice the outline on the advance";
    // The stroked outline is hinted, the glyph is not: the ring is about
    // two pixels wide on each side, give or take the grid.
    EXPECT_GE(thick.width, thin.width + 2);
    EXPECT_GE(thick.height, thin.height + 1);
    // The ring starts further left and higher than the bare glyph, and both offsets grow to the
    // right and down, so both must shrink.
    EXPECT_LT(thick.offsetX, thin.offsetX);
    EXPECT_LT(thick.offsetY, thin.offsetY);

    const FontLetterDefinition space = letter(outlined, u' ');
    EXPECT_TRUE(space.validDefinition);
    // A space has no image to outline, yet its advance grows by the same 4, so spacing stays even
    // across a text.
    EXPECT_EQ(space.xAdvance, letter(plain, u' ').xAdvance + 4);

    // Outline coverage in the first byte of each pixel, the glyph in the
    // second: the outline reaches further out than the glyph, and the ring
    // of the "O" is covered by both.
    long width = 0;
    long height = 0;
    Rect rect;
    int advance = 0;
    const unsigned char* image = font->getGlyphBitmap(u'O', width, height, rect, advance);
    ASSERT_NE(image, nullptr);
    // The middle row crosses the left side of the "O" first, so a scan from the left meets the
    // outline and then the glyph.
    const long middleRow = height / 2;
    long firstOutline = -1;
    long firstGlyph = -1;
    for (long x = 0; x < width; ++x) {
        // Two bytes a pixel: in an image 30 wide, x = 3 of row 15 is at (450 + 3) * 2 = 906, with
        // outline coverage there and glyph coverage at 907.
        const unsigned char* pixel = image + (middleRow * width + x) * 2;
        if (firstOutline < 0 && pixel[0] > 128)
            firstOutline = x;
        if (firstGlyph < 0 && pixel[1] > 128)
            firstGlyph = x;
    }
    // -1 means nothing above half coverage was found; it must be ruled out before firstGlyph is
    // used as an index below.
    ASSERT_GE(firstOutline, 0);
    ASSERT_GE(firstGlyph, 0);
    EXPECT_LT(firstOutline, firstGlyph);
    EXPECT_GT(image[(middleRow * width + firstGlyph) * 2], 128) << "the outline covers the glyph's edge too";
}

TEST_F(FontFreeTypeTest, GlyphsTallerThanALineStayInsideTheirPage)
{
    // A thick outline makes every glyph taller than the line height, so the
    // last row of a page has less room than a glyph needs.
    FontAtlas* atlas = atlasFor(24, 8);
    ASSERT_NE(atlas, nullptr);
    std::u16string text;
    // 94 characters here and 192 in the next loop, enough to fill the first page down to its last
    // row and go on to another.
    for (char16_t unit = u'!'; unit <= u'~'; ++unit)
        text += unit;
    for (char16_t unit = u'\u00C0'; unit <= u'\u017F'; ++unit)
        text += unit;
    ASSERT_TRUE(atlas->prepareLetterDefinitions(text));

    bool tallerThanALine = false;
    for (const char16_t unit : text) {
        const FontLetterDefinition glyph = letter(atlas, unit);
        // Characters the font lacks and those without an image take no box that could cross an
        // edge.
        if (!glyph.validDefinition || glyph.width == 0)
            continue;
        tallerThanALine |= glyph.height > atlas->getCommonLineHeight();
        EXPECT_LE(glyph.V + glyph.height, 512.0f) << "U+" << std::hex << static_cast<int>(unit);
        EXPECT_LE(glyph.U + glyph.width, 512.0f) << "U+" << std::hex << static_cast<int>(unit);
    }
    // Guards the premise: if no glyph were taller than a line, the bounds above would hold without
    // testing the tight last row.
    EXPECT_TRUE(tallerThanALine);
    EXPECT_GE(atlas->getTextures().size(), 2u);
}

TEST_F(FontFreeTypeTest, DistanceFieldGlyphsCarryTheirSpread)
{
    FontAtlas* plain = atlasFor(50);
    // Asks for 20 but is compared with a plain font of 50. The sums below hold only if the field
    // glyphs are rendered at 50 pixels regardless of the 20 asked for.
    FontAtlas* field = atlasFor(20, 0, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(fontOf(field)->isDistanceFieldEnabled());
    EXPECT_EQ(field->getTexture(0)->getPixelFormat(), kiln::PixelFormat::A8);

    ASSERT_TRUE(plain->prepareLetterDefinitions(u"H"));
    ASSERT_TRUE(field->prepareLetterDefinitions(u"H"));
    const FontLetterDefinition h = letter(plain, u'H');
    const FontLetterDefinition spread = letter(field, u'H');
    // The field adds 3 pixels on each side of the glyph, so 3 + 3 = 6 in both directions.
    EXPECT_FLOAT_EQ(spread.width, h.width + 6);
    EXPECT_FLOAT_EQ(spread.height, h.height + 6);
    EXPECT_FLOAT_EQ(spread.offsetX, h.offsetX + 3);
    EXPECT_FLOAT_EQ(spread.offsetY, h.offsetY - 3);
    // The spread is only a margin of the image; letters must not move apart because of it.
    EXPECT_EQ(spread.xAdvance, h.xAdvance);
}

// Uses no fixture, because makeDistanceMap is static and works on plain bytes without a font or a
// GL context.
TEST(FontDistanceMapTest, AGlyphSitsInTheMiddleOfItsField)
{
    // A 10 x 12 block of full coverage.
    const std::vector<unsigned char> block(10 * 12, 255);
    const std::vector<unsigned char> map = FontFreeType::makeDistanceMap(block.data(), 10, 12);
    // The block plus 3 pixels of margin on each side: 10 + 6 = 16 wide and 12 + 6 = 18 high.
    constexpr int w = 16;
    constexpr int h = 18;
    ASSERT_EQ(map.size(), static_cast<size_t>(w * h));
    // Widened to int so that a failed check prints a number and not a character.
    auto at = [&](int x, int y) { return static_cast<int>(map[y * w + x]); };

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(at(x, y), at(w - 1 - x, y)) << x << "," << y << " mirrors left and right";
            EXPECT_EQ(at(x, y), at(x, h - 1 - y)) << x << "," << y << " mirrors top and bottom";
            // The block moved in by the margin: columns 3 to 12 and rows 3 to 14. 128 is the level
            // of the edge itself, higher inside and lower outside.
            const bool inside = x >= 3 && x < 13 && y >= 3 && y < 15;
            if (inside)
                EXPECT_GT(at(x, y), 128) << x << "," << y;
            else
                EXPECT_LT(at(x, y), 128) << x << "," << y;
        }
    }
    // 16 levels a pixel: half a pixel from the edge either side, deeper
    // inside, further outside.
    EXPECT_EQ(at(3, 9), 136);
    EXPECT_EQ(at(2, 9), 120);
    EXPECT_EQ(at(0, 9), 88);
    EXPECT_GT(at(7, 9), at(5, 9));
}

TEST_F(FontFreeTypeTest, KerningGoesOnThePairsSecondCharacter)
{
    FontAtlas* atlas = atlasFor(24);
    ASSERT_NE(atlas, nullptr);
    FontFreeType* font = fontOf(atlas);
    const int to = font->getHorizontalKerningForChars(u'T', u'o');
    EXPECT_LT(to, 0) << "the face kerns \"To\"";
    EXPECT_EQ(font->getHorizontalKerningForChars(u'T', 0xFFFF), 0) << "a character the font lacks";

    // Starts at a value no text can give, so a call that forgets to write the count is noticed.
    int count = -1;
    const std::unique_ptr<int[]> kernings = font->getHorizontalKerningForTextUTF16(u"ToT", count);
    ASSERT_EQ(count, 3);
    ASSERT_NE(kernings, nullptr);
    // One entry per character, each holding the kerning against the character before it. The first
    // has none before it and stays 0.
    EXPECT_EQ(kernings[0], 0);
    EXPECT_EQ(kernings[1], to);
    EXPECT_EQ(kernings[2], font->getHorizontalKerningForChars(u'o', u'T'));

    // Empty text gives no array at all, so callers must look at the count or the pointer before
    // reading an entry.
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    EXPECT_EQ(count, 0);
    const std::unique_ptr<int[]> single = font->getHorizontalKerningForTextUTF16(u"T", count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(single[0], 0);
}

TEST_F(FontFreeTypeTest, APresetCollectionIsRenderedWithTheAtlas)
{
    // No prepareLetterDefinitions call follows: the lookups below succeed only if the glyphs were
    // rendered when the atlas was made.
    FontAtlas* atlas = held(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 16, GlyphCollection::NEHE)));
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition definition;
    for (char16_t unit = 0x21; unit <= 0x7E; ++unit)
        EXPECT_TRUE(atlas->getLetterDefinitionForChar(unit, definition)) << static_cast<char>(unit);
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u' ', definition));
    // Here the lookup itself fails, as the character was never asked for. That differs from a
    // character the font lacks, which has an entry marked invalid.
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'\u00E9', definition));

    // The custom set is passed as UTF-8, two bytes for U+00E9 and three for U+20AC, while lookups
    // take UTF-16 units.
    FontAtlas* custom = held(FontAtlasCache::getFontAtlasTTF(
        TTFConfig(kDejaVuSans, 17, GlyphCollection::CUSTOM, "\xC3\xA9\xE2\x82\xAC")));
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->getLetterDefinitionForChar(u'\u00E9', definition));
    EXPECT_TRUE(custom->getLetterDefinitionForChar(u'\u20AC', definition));
    EXPECT_FALSE(custom->getLetterDefinitionForChar(u'A', definition));
}

TEST_F(FontFreeTypeTest, FontsOutliveAShutDownOfTheLibraryAndReopenIt)
{
    // Made directly and not through the cache, so the test alone decides when they go: the retains
    // below are matched by the releases after the shut-down.
    FontFreeType* small = FontFreeType::create(kDejaVuSans, 12, GlyphCollection::DYNAMIC, nullptr);
    FontFreeType* outlined = FontFreeType::create(kDejaVuSans, 14, GlyphCollection::DYNAMIC, nullptr, false, 1);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(outlined, nullptr);
    small->retain();
    outlined->retain();

    // The faces and the stroker still work after a shut-down is asked for,
    // and go cleanly with their fonts.
    FontFreeType::shutdownFreeType();
    // The outlined font is the one that needs the stroker, the small one only its face, so both
    // are exercised after the shut-down.
    EXPECT_NE(glyphOf(outlined, u'x').width, 0);
    EXPECT_TRUE(glyphOf(small, u'x').hasImage);
    small->release();
    outlined->release();
    frame();

    // Both earlier fonts have been released by now, so this creation has to bring the library back
    // up by itself.
    FontFreeType* again = FontFreeType::create(kDejaVuSans, 12, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(glyphOf(again, u'x').hasImage);
    // A font file that cannot be found gives null and not a font without a face.
    EXPECT_EQ(FontFreeType::create("no_such_font.ttf", 12, GlyphCollection::DYNAMIC, nullptr), nullptr);
}

} // namespace
