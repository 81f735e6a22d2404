// Char-map fonts: the grid of cells each create form makes into letters,
// grids with no whole cell, cell sizes that cannot cut a grid, and kerning.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "FontTestSupport.h"
#include "support/TempDir.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontCharMap.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::FontAtlas;
using kiln::FontCharMap;
using kiln::FontLetterDefinition;

class FontCharMapTest : public testsupport::FontFixture {
protected:
    // The texture cache gives back the same texture for the same file, so tests can compare an
    // atlas's page with grid() by pointer.
    kiln::Texture2D* grid() { return _director->getTextureCache()->addImage("charmap.png"); }
};

TEST_F(FontCharMapTest, EachCreateFormCutsTheGridFromItsFirstCharacter)
{
    // charmap.png is 160 x 64: two rows of ten 16 x 32 cells from "0" (48).
    struct Case {
        const char* form;
        std::function<FontCharMap*()> create;
    };
    // The lambdas put off each create call until the loop reaches its row. The texture row
    // captures this because grid() needs the fixture.
    const Case cases[] = {
        {"property list", [] { return FontCharMap::create("charmap.plist"); }},
        {"image file", [] { return FontCharMap::create("charmap.png", 16, 32, 48); }},
        {"texture", [this] { return FontCharMap::create(grid(), 16, 32, 48); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        FontCharMap* font = c.create();
        ASSERT_NE(font, nullptr);
        // Each pass owns its atlas and releases it at the end of the loop body.
        FontAtlas* atlas = font->createFontAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_FLOAT_EQ(atlas->getCommonLineHeight(), 32.0f);
        ASSERT_EQ(atlas->getTextures().size(), 1u);
        EXPECT_EQ(atlas->getTexture(0), grid());

        struct Cell {
            char16_t unit;
            float U;
            float V;
        };
        // A cell's index is its character minus 48, ten to a row. "9" is index 9, so U is 9 x 16 =
        // 144 in row 0. ";" is 59, index 11, so column 1 of row 1 gives (16, 32). "C" is 67, index
        // 19, the last cell, at (144, 32).
        for (const Cell& cell : {Cell{u'0', 0, 0}, Cell{u'9', 144, 0}, Cell{u';', 16, 32}, Cell{u'C', 144, 32}}) {
            const FontLetterDefinition d = letter(atlas, cell.unit);
            SCOPED_TRACE(static_cast<char>(cell.unit));
            EXPECT_TRUE(d.validDefinition);
            EXPECT_FLOAT_EQ(d.U, cell.U);
            EXPECT_FLOAT_EQ(d.V, cell.V);
            EXPECT_FLOAT_EQ(d.width, 16.0f);
            EXPECT_FLOAT_EQ(d.height, 32.0f);
            EXPECT_FLOAT_EQ(d.offsetX, 0.0f);
            EXPECT_FLOAT_EQ(d.offsetY, 0.0f);
            EXPECT_EQ(d.textureID, 0);
            EXPECT_EQ(d.xAdvance, 16);
        }
        // Twenty cells cover characters 48 to 67. "/" is 47 and "D" is 68, the neighbours just
        // outside each end.
        FontLetterDefinition outside;
        EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'/', outside));
        EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'D', outside));
        atlas->release();
    }
}

TEST_F(FontCharMapTest, AGridWithoutAWholeCellHasNoLettersButItsImageAndLineHeight)
{
    // A cell of 161 is one pixel wider than the image, so no column fits although three rows of 20
    // would. The line height comes from the cell height and does not depend on any letter.
    FontCharMap* font = FontCharMap::create(grid(), 161, 20, 48);
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition d;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'0', d));
    EXPECT_EQ(atlas->getTexture(0), grid());
    EXPECT_FLOAT_EQ(atlas->getCommonLineHeight(), 20.0f);
    atlas->release();
}

TEST_F(FontCharMapTest, CellsWithoutASizeAreRefused)
{
    // Each row spoils one dimension and keeps the other usable, so width and height are each
    // tested for zero and for a negative value.
    const int sizes[][2] = {{0, 32}, {16, 0}, {-16, 32}, {16, -1}};
    for (const auto& size : sizes) {
        EXPECT_EQ(FontCharMap::create(grid(), size[0], size[1], 48), nullptr) << size[0] << " x " << size[1];
        EXPECT_EQ(FontCharMap::create("charmap.png", size[0], size[1], 48), nullptr) << size[0] << " x " << size[1];
    }
    EXPECT_EQ(FontCharMap::create(nullptr, 16, 32, 48), nullptr);
}

TEST_F(FontCharMapTest, AMissingImageGivesNoFont)
{
    testsupport::TempDir folder("charmap");
    const std::filesystem::path list = folder.path() / "missing.plist";
    // Everything in this list but the image name is usable, which leaves the absent image as the
    // reason for the refusal. The stream is a temporary, so the file is flushed and closed at the
    // end of this statement, before create reads it.
    std::ofstream(list) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>textureFilename</key><string>nothing.png</string>"
                           "<key>itemWidth</key><integer>16</integer>"
                           "<key>itemHeight</key><integer>32</integer>"
                           "<key>firstChar</key><integer>48</integer></dict></plist>\n";
    EXPECT_EQ(FontCharMap::create(list.string()), nullptr);
    EXPECT_EQ(FontCharMap::create("no_such_map.plist"), nullptr);
    EXPECT_EQ(FontCharMap::create("no_such_map.png", 16, 32, 48), nullptr);
}

TEST_F(FontCharMapTest, KerningIsZeroForEveryLetter)
{
    FontCharMap* font = FontCharMap::create(grid(), 16, 32, 48);
    ASSERT_NE(font, nullptr);
    // Starts at a value no call can give, so a call that left count alone would show. In the same
    // way, the 5 from the first call must become 0 for the empty text.
    int count = -1;
    const std::unique_ptr<int[]> kernings = font->getHorizontalKerningForTextUTF16(u"01234", count);
    ASSERT_EQ(count, 5);
    ASSERT_NE(kernings, nullptr);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(kernings[i], 0);
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
