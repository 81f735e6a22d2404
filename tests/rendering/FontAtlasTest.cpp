// Fonts' glyph collections, the atlas's letter and page tables, and the atlas
// cache: its keys, sharing one atlas per key, and giving atlases back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FontTestSupport.h"
#include "kiln/2d/Font.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasCache.h"
#include "kiln/2d/FontCharMap.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::FontAtlas;
using kiln::FontAtlasCache;
using kiln::FontLetterDefinition;
using kiln::GlyphCollection;
using kiln::TTFConfig;
using testsupport::kDejaVuSans;

// The smallest concrete font: the collection logic is the base class's.
class PlainFont : public kiln::Font {
public:
    // The compiler-supplied constructor leaves the whole base state as kiln::Font sets it, which
    // is what lets a later test read the base's own defaults.
    PlainFont() = default;
    // The atlas comes back from new, so the caller owns it and must release it.
    FontAtlas* createFontAtlas() override { return new FontAtlas(*this); }
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string&, int& count) const override
    {
        // Zero entries and a null array together mean no kerning, so a caller must look at the
        // count or the pointer before indexing.
        count = 0;
        return nullptr;
    }
};

// Builds the UTF-8 text of an inclusive range, in ascending order. Only the one- and two-byte
// forms are written, so last must not go beyond 0x7FF.
std::string codePoints(char32_t first, char32_t last)
{
    std::string text;
    for (char32_t c = first; c <= last; ++c) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // The lead byte carries the bits above the low six and the next byte carries those
            // six. For 0xE9, 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

TEST(GlyphCollectionTest, EachCollectionGivesItsText)
{
    const std::string nehe = codePoints(0x21, 0x7E) + " ";
    const std::string ascii = "\"!" + codePoints(0x23, 0x7E) + codePoints(0xA1, 0xFE) + " ";
    // 0x21 to 0x7E is 94 one-byte characters, and the space makes 95.
    ASSERT_EQ(nehe.size(), 95u);
    // The sizes are bytes, not characters: 2 for the quote and exclamation mark, 92 for 0x23 to
    // 0x7E, 2 x 94 = 188 for 0xA1 to 0xFE, and 1 for the space. The total of 283 stands for 189
    // characters.
    ASSERT_EQ(ascii.size(), 283u);

    struct Case {
        GlyphCollection glyphs;
        const char* custom;
        const char* expected; // null: no text
    };
    // The rows borrow the c_str() pointers of nehe and ascii, so both strings must stay alive and
    // unchanged until the loop ends. The last row keeps an empty custom text apart from a null
    // one: it expects an empty string, not a null pointer.
    const Case cases[] = {
        {GlyphCollection::DYNAMIC, nullptr, nullptr},
        {GlyphCollection::NEHE, nullptr, nehe.c_str()},
        {GlyphCollection::ASCII, nullptr, ascii.c_str()},
        {GlyphCollection::CUSTOM, nullptr, nullptr},
        {GlyphCollection::CUSTOM, "abc\xC3\xA9", "abc\xC3\xA9"},
        // A preset collection drops the custom text; the others keep it.
        {GlyphCollection::NEHE, "xyz", nehe.c_str()},
        {GlyphCollection::ASCII, "xyz", ascii.c_str()},
        {GlyphCollection::DYNAMIC, "xyz", "xyz"},
        {GlyphCollection::CUSTOM, "", ""},
    };
    for (const Case& c : cases) {
        PlainFont font;
        // Seeds the font with text that no row expects. If a later call failed to clear or replace
        // the old text, the rows expecting null would find "left over" instead.
        font.setCurrentGlyphCollection(GlyphCollection::CUSTOM, "left over");
        font.setCurrentGlyphCollection(c.glyphs, c.custom);
        const char* text = font.getCurrentGlyphCollection();
        SCOPED_TRACE(static_cast<int>(c.glyphs));
        EXPECT_EQ(font.getGlyphCollection(), c.glyphs);
        if (!c.expected) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.expected);
        }
    }
}

TEST(GlyphCollectionTest, ANewFontUsesTheAsciiSet)
{
    PlainFont font;
    EXPECT_EQ(font.getGlyphCollection(), GlyphCollection::ASCII);
    // The same 283 bytes as the ASCII row above, here without any call to choose a collection.
    EXPECT_EQ(std::strlen(font.getCurrentGlyphCollection()), 283u);
    EXPECT_EQ(font.getFontMaxHeight(), 0);
}

// The key is the file, the collection and the size joined by underscores, with "df" put directly
// before the size for a distance field. Size 25 with a distance field ends in "df25" and without
// one would end in "25", so the two kinds cannot share an atlas.
TEST(FontAtlasCacheTest, KeysNameFileCollectionDistanceFieldAndSize)
{
    struct Case {
        GlyphCollection glyphs;
        bool distanceField;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {GlyphCollection::DYNAMIC, false, 24, "f.ttf_DYNAMIC_24"},
        {GlyphCollection::NEHE, false, 12, "f.ttf_NEHE_12"},
        {GlyphCollection::ASCII, true, 25, "f.ttf_ASCII_df25"},
        {GlyphCollection::CUSTOM, false, 0, "f.ttf_CUSTOM_0"},
    };
    // The arguments go in as file, size, collection, flag, which is not the order of the fields in
    // Case.
    for (const Case& c : cases)
        EXPECT_EQ(FontAtlasCache::generateFontName("f.ttf", c.size, c.glyphs, c.distanceField), c.expected);
}

TEST(TTFConfigTest, AnOutlineTurnsTheDistanceFieldOff)
{
    const TTFConfig defaults;
    EXPECT_EQ(defaults.fontFilePath, "");
    EXPECT_EQ(defaults.fontSize, 12);
    EXPECT_EQ(defaults.glyphs, GlyphCollection::DYNAMIC);
    EXPECT_EQ(defaults.customGlyphs, nullptr);
    EXPECT_FALSE(defaults.distanceFieldEnabled);
    EXPECT_EQ(defaults.outlineSize, 0);

    // The two configurations differ only in the last argument, the outline size. An outline of 1
    // is enough to overrule the distance field that both ask for.
    EXPECT_TRUE(TTFConfig("a.ttf", 20, GlyphCollection::DYNAMIC, nullptr, true, 0).distanceFieldEnabled);
    EXPECT_FALSE(TTFConfig("a.ttf", 20, GlyphCollection::DYNAMIC, nullptr, true, 1).distanceFieldEnabled);
}

class FontAtlasTest : public testsupport::FontFixture {};

TEST_F(FontAtlasTest, LetterDefinitionsAreStoredByCharacterAndReplaced)
{
    PlainFont font;
    // The font lives on the stack and the atlas holds a reference to it, so the atlas must be
    // released before the font goes out of scope. The count of 2 is the font's own reference plus
    // the atlas's.
    auto* atlas = new FontAtlas(font);
    EXPECT_EQ(font.getReferenceCount(), 2u) << "the atlas holds its font";

    FontLetterDefinition a;
    a.letterCharUTF16 = u'a';
    a.U = 3;
    a.validDefinition = true;
    atlas->addLetterDefinition(a);
    // The same character is added again with only U changed, so a lookup that gives 7 shows that
    // the second definition took the place of the first.
    a.U = 7;
    atlas->addLetterDefinition(a);

    FontLetterDefinition out;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'a', out));
    EXPECT_FLOAT_EQ(out.U, 7.0f);
    EXPECT_TRUE(out.validDefinition);

    // A missing character leaves `out` as it was, but marked invalid.
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'b', out));
    EXPECT_FALSE(out.validDefinition);
    // The 7 is left from the lookup of "a". Callers that reuse one definition must go by the
    // return value or validDefinition, since the other fields may belong to an earlier character.
    EXPECT_FLOAT_EQ(out.U, 7.0f);

    // Only TrueType atlases render glyphs on demand.
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u"ab"));

    atlas->release();
    EXPECT_EQ(font.getReferenceCount(), 1u);
}

TEST_F(FontAtlasTest, PagesAreRetainedUntilReleased)
{
    PlainFont font;
    auto* atlas = new FontAtlas(font);
    kiln::Texture2D* texture = _director->getTextureCache()->addImage("glyphs.png");
    ASSERT_NE(texture, nullptr);
    // The texture cache has its own hold on the texture, so the later checks compare with this
    // starting count and not with a fixed number.
    const uint32_t before = texture->getReferenceCount();

    // One texture goes into two slots to show that the atlas retains per slot and not per distinct
    // texture: two slots add two references.
    atlas->addTexture(texture, 0);
    atlas->addTexture(texture, 3);
    EXPECT_EQ(texture->getReferenceCount(), before + 2);
    EXPECT_EQ(atlas->getTexture(3), texture);
    // Slots need not be contiguous. The gap between 0 and 3 reads as null, and the table's size
    // counts the two filled slots, not the highest index plus one.
    EXPECT_EQ(atlas->getTexture(1), nullptr);
    EXPECT_EQ(atlas->getTextures().size(), 2u);

    atlas->releaseTextures();
    EXPECT_TRUE(atlas->getTextures().empty());
    EXPECT_EQ(texture->getReferenceCount(), before);

    // An atlas whose pages were released can take new ones. This page is left in place on purpose,
    // so that the atlas's destruction has something to give back.
    atlas->addTexture(texture, 0);
    atlas->release();
    EXPECT_EQ(texture->getReferenceCount(), before) << "destroying the atlas releases its pages";
}

TEST_F(FontAtlasTest, OneTrueTypeAtlasPerFileSizeAndOutlineWhateverTheCollection)
{
    // Each request hands the caller one reference. The count of 1 after the first request shows
    // that the cache keeps none of its own, which is why the last give-back can destroy the atlas.
    FontAtlas* first = FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 20, GlyphCollection::ASCII));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getReferenceCount(), 1u);

    FontAtlas* second = FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 20, GlyphCollection::DYNAMIC));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->getReferenceCount(), 2u);

    // Each of these two requests differs from the first in one property, size or outline. They go
    // through held(), while first and second stay raw pointers because this test gives those back
    // by hand.
    FontAtlas* otherSize = held(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 21)));
    FontAtlas* outlined = held(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 20, GlyphCollection::DYNAMIC,
                                                                         nullptr, false, 2)));
    ASSERT_NE(otherSize, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(otherSize, first);
    EXPECT_NE(outlined, first);
    frame(); // the fonts' creation references go with the autorelease pool

    // The last give-back destroys the atlas and frees its key: the next
    // request builds a new one.
    kiln::Font* font = first->getFont();
    // Keeps the font alive after its atlas is gone, so that its count can still be read. The 1
    // expected below is this reference alone, which holds only because frame() has already drained
    // the pool's reference.
    font->retain();
    // second and first are the same pointer, so these two calls match the two requests: the count
    // goes from 2 to 1, and then the atlas is destroyed. first must not be used after that.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(second));
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_EQ(font->getReferenceCount(), 1u) << "the atlas released its font";
    font->release();

    FontAtlas* again = held(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 20)));
    ASSERT_NE(again, nullptr);
    // Freshness is judged by the count and not by comparing with first, since the allocator may
    // give a new atlas the address of the old one.
    EXPECT_EQ(again->getReferenceCount(), 1u);
}

TEST_F(FontAtlasTest, ADistanceFieldAtlasIsRenderedAtFiftyPixels)
{
    // One requested size lies below 50 and the other above it, so sharing an atlas shows that the
    // requested size does not reach the key in either direction.
    FontAtlas* small = held(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 30, GlyphCollection::DYNAMIC,
                                                                      nullptr, true)));
    FontAtlas* large = held(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 90, GlyphCollection::DYNAMIC,
                                                                      nullptr, true)));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small, large) << "both are cached under size 50 with \"df\"";
    // getFont() gives the base type, and the cast also proves that a FreeType font stands behind
    // the atlas.
    auto* font = dynamic_cast<kiln::FontFreeType*>(small->getFont());
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isDistanceFieldEnabled());

    // Same file and same size 50, so the distance field is all that separates this atlas from the
    // shared one.
    FontAtlas* plain = held(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 50)));
    EXPECT_NE(plain, small);
}

TEST_F(FontAtlasTest, FontsThatCannotBeMadeGiveNoAtlasAndStoreNothing)
{
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig("no_such_font.ttf", 20)), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig("glyphs.png", 20)), nullptr) << "not a font";
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT("no_such_font.fnt"), nullptr);
    // This description does parse and does give a font; it is the atlas step that fails, because
    // the line height is zero. The missing file above fails earlier, at loading.
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT("zero_height.fnt"), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap("no_such_map.plist"), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap("no_such_map.png", 16, 32, 48), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(nullptr, 16, 32, 48), nullptr);

    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
    PlainFont font;
    auto* stranger = new FontAtlas(font);
    // A false result means that the caller still owns its reference, so the test has to release
    // the atlas itself.
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(stranger));
    EXPECT_EQ(stranger->getReferenceCount(), 1u) << "an atlas the cache does not hold is not released";
    stranger->release();
}

TEST_F(FontAtlasTest, BitmapFontAtlasesAreSharedPerFile)
{
    FontAtlas* first = held(FontAtlasCache::getFontAtlasFNT("text.fnt"));
    FontAtlas* offset = held(FontAtlasCache::getFontAtlasFNT("text.fnt", kiln::Vec2(5, 5)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(offset, first) << "the image offset is not part of the key";
    // With the second request's offset of 5 applied, U would be 5. It stays 0 because the atlas
    // was built by the first request.
    EXPECT_FLOAT_EQ(letter(first, u'A').U, 0.0f);
    // binary.fnt describes nearly the same font on the same image, but the key follows the
    // description file, so it gets its own atlas.
    EXPECT_NE(held(FontAtlasCache::getFontAtlasFNT("binary.fnt")), first);
}

TEST_F(FontAtlasTest, CharMapAtlasesAreSharedPerImageFileOrTextureAndCells)
{
    FontAtlas* fromFile = held(FontAtlasCache::getFontAtlasCharMap("charmap.png", 16, 32, 48));
    // Cells twice as wide and another first character are asked for, yet "0" is still found and is
    // still 16 wide below. For an image file the name alone decides which atlas is returned.
    FontAtlas* otherCells = held(FontAtlasCache::getFontAtlasCharMap("charmap.png", 32, 32, 65));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(otherCells, fromFile) << "the first request's cells hold";
    EXPECT_EQ(letter(fromFile, u'0').width, 16.0f);

    // The list cuts the same image into the same cells, but it is cached under the list's own name
    // and so apart from the image file.
    FontAtlas* fromList = held(FontAtlasCache::getFontAtlasCharMap("charmap.plist"));
    ASSERT_NE(fromList, nullptr);
    EXPECT_NE(fromList, fromFile);

    kiln::Texture2D* texture = _director->getTextureCache()->addImage("charmap.png");
    FontAtlas* fromTexture = held(FontAtlasCache::getFontAtlasCharMap(texture, 16, 32, 48));
    FontAtlas* sameTexture = held(FontAtlasCache::getFontAtlasCharMap(texture, 16, 32, 48));
    // Only the first character differs here, 65 instead of 48, and that is enough for a separate
    // atlas when the source is a texture.
    FontAtlas* otherStart = held(FontAtlasCache::getFontAtlasCharMap(texture, 16, 32, 65));
    ASSERT_NE(fromTexture, nullptr);
    EXPECT_EQ(sameTexture, fromTexture);
    EXPECT_NE(otherStart, fromTexture) << "a texture's cells and first character are part of its key";
    EXPECT_NE(fromTexture, fromFile);
}

} // namespace
