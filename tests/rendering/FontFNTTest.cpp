// Bitmap fonts: .fnt descriptions in text and block form, their cache, the
// atlas built from them, their kerning, and descriptions that are malformed
// or cut short (refused without reading past their bytes).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "support/TempDir.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::BMFontConfiguration;
using kiln::FontAtlas;
using kiln::FontFNT;
using kiln::FontLetterDefinition;

// Binary mode keeps line endings as they are, and the streambuf iterators do not skip whitespace,
// so the offsets used by the cut tests match the file's bytes. A file that cannot be opened gives
// an empty vector.
std::vector<char> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size is passed separately because block files contain zero bytes, which would end a C string
// early. A size of 0 leaves an empty file. The stream closes on return, so the file can be read at
// once.
void writeFile(const std::filesystem::path& path, const char* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
}

class FontFNTTest : public testsupport::FontFixture {
protected:
    // A new atlas of the file's font (the test owns it).
    FontAtlas* atlasOf(const std::string& file, const kiln::Vec2& offset = kiln::Vec2::ZERO)
    {
        // A failed check is only recorded here, because ASSERT macros need a function that returns
        // void. Callers must therefore test the returned atlas for null themselves.
        FontFNT* font = FontFNT::create(file, offset);
        EXPECT_NE(font, nullptr) << file;
        return font ? font->createFontAtlas() : nullptr;
    }
};

// The two fixture files describe one font; they differ where noted.
struct FormCase {
    const char* file;
    float bU;                  // "B" is defined twice in the text form
    std::set<uint32_t> chars;  // the text form's "C" is on page 1
    // Kerning depends on the order of the pair, so AV and VA, and AB and BA, have values of their
    // own.
    int kerningAV;
    int kerningVA;
    int kerningAB;
    int kerningBA;
};

// Most of the values differ between the forms, so reading one file in place of the other would
// show. 0x10041 is picked so that its low 16 bits are 0x41, the code of "A": an id cut to 16 bits
// would overwrite that letter.
const FormCase kForms[] = {
    {"text.fnt", 20, {32, 65, 66, 86, 103}, -2, -1, 1, 0},
    {"binary.fnt", 10, {32, 65, 66, 86, 103, 0x10041}, -3, -2, 0, 4},
};

TEST_F(FontFNTTest, BothFormsGiveTheDescribedCharacters)
{
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.file);
        // The configuration belongs to the cache, so the test does not release it.
        BMFontConfiguration* configuration = kiln::FNTConfigLoadFile(form.file);
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->getCommonHeight(), 16);
        const kiln::BMFontPadding& padding = configuration->getPadding();
        EXPECT_EQ(padding.top, 1);
        EXPECT_EQ(padding.right, 2);
        EXPECT_EQ(padding.bottom, 3);
        EXPECT_EQ(padding.left, 4);
        // The image name is resolved against the folder of the description, not against the
        // working directory.
        EXPECT_EQ(configuration->getAtlasName(), testsupport::fontFixtureFolder().string() + "/glyphs.png");
        EXPECT_EQ(configuration->getCharacterSet(), form.chars);

        const kiln::BMFontDef& a = configuration->getFontDefDictionary().at(65);
        EXPECT_TRUE(a.rect.equals(kiln::Rect(0, 0, 10, 12)));
        EXPECT_EQ(a.xOffset, 1);
        EXPECT_EQ(a.yOffset, 2);
        EXPECT_EQ(a.xAdvance, 11);
        // The key is built from the pair in reading order. For text.fnt, (65, 86) gives -2, while
        // the reversed pair is expected to give -1.
        EXPECT_EQ(configuration->getKerningDictionary().at(BMFontConfiguration::kerningKey(65, 86)), form.kerningAV);
        EXPECT_EQ(kiln::FNTConfigLoadFile(form.file), configuration) << "parsed once, then cached";
    }
}

TEST_F(FontFNTTest, TheAtlasHoldsOneLetterPerCharacterOnTheFontsImage)
{
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.file);
        FontAtlas* atlas = atlasOf(form.file);
        ASSERT_NE(atlas, nullptr);
        EXPECT_FLOAT_EQ(atlas->getCommonLineHeight(), 16.0f);
        ASSERT_EQ(atlas->getTextures().size(), 1u);
        EXPECT_EQ(atlas->getTexture(0), _director->getTextureCache()->addImage("glyphs.png"));

        struct Expected {
            char16_t unit;
            float U, V, width, height, offsetX, offsetY;
            int xAdvance;
        };
        // The space has an empty rectangle but is a valid letter with an advance of 5. Dropping
        // characters that have no pixels would therefore lose the gaps between words.
        const Expected letters[] = {
            // The character beyond U+FFFF in the block form does not replace "A".
            {u'A', 0, 0, 10, 12, 1, 2, 11},
            {u'V', 30, 0, 10, 12, 0, 2, 10},
            {u'g', 40, 14, 8, 16, 0, 6, 9},
            {u' ', 0, 0, 0, 0, 0, 0, 5},
        };
        for (const Expected& e : letters) {
            const FontLetterDefinition d = letter(atlas, e.unit);
            SCOPED_TRACE(static_cast<char>(e.unit));
            EXPECT_TRUE(d.validDefinition);
            EXPECT_EQ(d.textureID, 0);
            EXPECT_FLOAT_EQ(d.U, e.U);
            EXPECT_FLOAT_EQ(d.V, e.V);
            EXPECT_FLOAT_EQ(d.width, e.width);
            EXPECT_FLOAT_EQ(d.height, e.height);
            EXPECT_FLOAT_EQ(d.offsetX, e.offsetX);
            EXPECT_FLOAT_EQ(d.offsetY, e.offsetY);
            EXPECT_EQ(d.xAdvance, e.xAdvance);
            EXPECT_EQ(d.clipBottom, 0);
        }
        EXPECT_FLOAT_EQ(letter(atlas, u'B').U, form.bU) << "a repeated character keeps its last definition";
        // Page 1 matters for the text form, which does define "C". The block form's character set
        // has no "C" at all, so the same check holds for both.
        FontLetterDefinition absent;
        EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'C', absent)) << "characters on page 1 are left out";
        atlas->release();
    }
}

TEST_F(FontFNTTest, TheImageOffsetMovesEveryLetter)
{
    FontAtlas* atlas = atlasOf("text.fnt", kiln::Vec2(3, 4));
    ASSERT_NE(atlas, nullptr);
    // "A" starts at (0, 0) on the image, so its U and V are the offset itself, 3 and 4. Its width
    // stays 10, which shows that the offset moves the rectangle without resizing it.
    const FontLetterDefinition a = letter(atlas, u'A');
    EXPECT_FLOAT_EQ(a.U, 3.0f);
    EXPECT_FLOAT_EQ(a.V, 4.0f);
    EXPECT_FLOAT_EQ(a.width, 10.0f);
    atlas->release();
}

TEST_F(FontFNTTest, KerningGoesOnThePairsFirstCharacter)
{
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.file);
        FontFNT* font = FontFNT::create(form.file);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getHorizontalKerningForChars(u'A', u'V'), form.kerningAV);
        // No kerning is given for this pair, and a pair without an entry counts as 0 and not as a
        // failure.
        EXPECT_EQ(font->getHorizontalKerningForChars(u'V', u'V'), 0);

        int count = -1;
        // Entry i holds the kerning between characters i and i + 1. "AVAB" has the pairs AV, VA
        // and AB, which for text.fnt give -2, -1, 1 and then 0 for the final letter.
        const std::unique_ptr<int[]> kernings = font->getHorizontalKerningForTextUTF16(u"AVAB", count);
        ASSERT_EQ(count, 4);
        ASSERT_NE(kernings, nullptr);
        EXPECT_EQ(kernings[0], form.kerningAV);
        EXPECT_EQ(kernings[1], form.kerningVA);
        EXPECT_EQ(kernings[2], form.kerningAB);
        EXPECT_EQ(kernings[3], 0) << "the last letter has no pair";

        // Checks the direction of the lookup: text.fnt has 1 for AB and 0 for BA, while binary.fnt
        // has 0 and 4. Swapped characters would fail in both forms.
        const std::unique_ptr<int[]> ba = font->getHorizontalKerningForTextUTF16(u"BA", count);
        EXPECT_EQ(ba[0], form.kerningBA);
        EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(FontFNTTest, MalformedDescriptionsAreRefused)
{
    const char* refused[] = {
        "no_such_file.fnt",
        "bad_number.fnt",         // an advance beyond 16 bits
        "bad_word.fnt",           // "x=left"
        "id_beyond_32_bits.fnt",  // a character id no form can hold
        "short_header.fnt",       // "BMF" and nothing more
        "block_past_end.fnt",     // a block longer than the file
        "huge_block.fnt",         // a block of 4 GB
        "cut_block_header.fnt",   // the file ends inside a block header
        "unterminated_pages.fnt", // an image name without its zero byte
        "short_info.fnt",         // too short to hold the padding
        "short_common.fnt",       // too short to hold the line height
    };
    for (const char* file : refused) {
        // Each file is requested twice, first as a bare description and then as a font, so a
        // refusal has to hold on the second request as well.
        EXPECT_EQ(kiln::FNTConfigLoadFile(file), nullptr) << file;
        EXPECT_EQ(FontFNT::create(file), nullptr) << file;
    }
}

TEST_F(FontFNTTest, AFontToolsInvalidCharacterGlyphLoadsInBothForms)
{
    // Written as id=-1 in text and 0xFFFFFFFF in blocks: the text form was
    // once refused whole for it while its block twin loaded.
    for (const char* file : {"invalid_glyph.fnt", "invalid_glyph_binary.fnt"}) {
        SCOPED_TRACE(file);
        BMFontConfiguration* configuration = kiln::FNTConfigLoadFile(file);
        ASSERT_NE(configuration, nullptr);
        // The id is kept as the full unsigned 32-bit value, which is what -1 becomes when it is
        // converted to uint32_t. Both forms therefore end up with the same key.
        EXPECT_EQ(configuration->getCharacterSet(), (std::set<uint32_t>{32, 65, 66, 86, 103, 0xFFFFFFFFu}));
        EXPECT_TRUE(configuration->getFontDefDictionary().at(0xFFFFFFFFu).rect.equals(kiln::Rect(0, 16, 8, 8)));

        FontAtlas* atlas = atlasOf(file);
        ASSERT_NE(atlas, nullptr);
        EXPECT_FLOAT_EQ(letter(atlas, u'A').U, 0) << "the glyph replaces no letter";
        EXPECT_FLOAT_EQ(letter(atlas, u'A').width, 10);
        FontLetterDefinition absent;
        // 0xFFFF is what remains of 0xFFFFFFFF in a 16-bit unit. Finding a letter there would mean
        // that the id had been cut down instead of left out of the atlas.
        EXPECT_FALSE(atlas->getLetterDefinitionForChar(static_cast<char16_t>(0xFFFF), absent));
        atlas->release();
    }
}

TEST_F(FontFNTTest, DescriptionsWithoutCharactersOrLineHeightGiveNoAtlas)
{
    for (const char* file : {"header_only.fnt", "zero_height.fnt"}) {
        BMFontConfiguration* configuration = kiln::FNTConfigLoadFile(file);
        ASSERT_NE(configuration, nullptr) << file;
        FontFNT* font = FontFNT::create(file);
        // A description without characters may be refused either here or when the atlas is made,
        // and the test accepts both. For zero_height.fnt the last line of the test requires a
        // font, so the atlas check cannot be skipped unnoticed for that file.
        if (font) {
            EXPECT_EQ(font->createFontAtlas(), nullptr) << file;
        }
    }
    EXPECT_TRUE(kiln::FNTConfigLoadFile("header_only.fnt")->getCharacterSet().empty());
    ASSERT_NE(FontFNT::create("zero_height.fnt"), nullptr);
}

TEST_F(FontFNTTest, AMissingImageGivesNoFontButKeepsTheDescriptionCached)
{
    BMFontConfiguration* configuration = kiln::FNTConfigLoadFile("missing_image.fnt");
    ASSERT_NE(configuration, nullptr);
    // The description parses and the font fails only over its image. The same pointer coming back
    // afterwards shows that this failure does not throw away the parsed description.
    EXPECT_EQ(FontFNT::create("missing_image.fnt"), nullptr);
    EXPECT_EQ(kiln::FNTConfigLoadFile("missing_image.fnt"), configuration);
}

TEST_F(FontFNTTest, PurgingReleasesTheCachedDescriptions)
{
    BMFontConfiguration* configuration = kiln::FNTConfigLoadFile("text.fnt");
    ASSERT_NE(configuration, nullptr);
    // This extra reference keeps the configuration alive through the purge, so its count can be
    // read afterwards. It also keeps the address occupied, so the reparsed configuration cannot
    // land there and look like the old one.
    configuration->retain();
    const uint32_t held = configuration->getReferenceCount();
    FontFNT::purgeCachedData();
    EXPECT_EQ(configuration->getReferenceCount(), held - 1);
    BMFontConfiguration* reparsed = kiln::FNTConfigLoadFile("text.fnt");
    EXPECT_NE(reparsed, configuration);
    EXPECT_NE(reparsed, nullptr);
    configuration->release();
}

TEST_F(FontFNTTest, ABlockFileCutAnywhereButBetweenBlocksIsRefused)
{
    const std::vector<char> whole = readFile(testsupport::fontFixtureFolder() / "binary.fnt");
    ASSERT_GT(whole.size(), 20u);
    // Where the blocks end: after the header and after each block.
    std::set<size_t> ends = {4};
    // Walks the blocks by their own lengths: one type byte, four length bytes with the lowest
    // first, then the content. A block at offset 4 with 20 bytes of content would end at 4 + 5 +
    // 20 = 29.
    for (size_t at = 4; at + 5 <= whole.size();) {
        // Read as unsigned, since a plain char of 0x80 or more could be negative and would spoil
        // the sum. The top length byte is widened before its shift so that it cannot overflow an
        // int.
        const auto* p = reinterpret_cast<const unsigned char*>(whole.data() + at + 1);
        at += 5 + (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<size_t>(p[3]) << 24));
        ends.insert(at);
    }
    // The walk must land exactly on the file's end. Otherwise the set of block ends would be
    // wrong, and so would every expectation in the loop below.
    ASSERT_EQ(*ends.rbegin(), whole.size());

    testsupport::TempDir folder("font-cut");
    for (size_t length = 1; length <= whole.size(); ++length) {
        // Every length gets a file name of its own, so no result can come from an earlier, shorter
        // cut.
        const std::filesystem::path path = folder.path() / ("cut" + std::to_string(length) + ".fnt");
        writeFile(path, whole.data(), length);
        BMFontConfiguration* configuration = BMFontConfiguration::create(path.string());
        if (length < 3) // too short to say "BMF": read as (unparsable) text
            continue;
        // A cut is accepted only where a block ends. Length 4, the bare header, counts as such an
        // end and must load, while 3, "BMF" without its fourth byte, must be refused. The full
        // length is in the set too, so the uncut file is tested as well.
        EXPECT_EQ(configuration != nullptr, ends.count(length) == 1) << "cut after " << length << " bytes";
    }
}

TEST_F(FontFNTTest, ATextFileCutAnywhereParsesOrIsRefusedCleanly)
{
    const std::vector<char> whole = readFile(testsupport::fontFixtureFolder() / "text.fnt");
    testsupport::TempDir folder("font-cut");
    // Starts at 0, unlike the block test, to include the empty file, and runs up to the complete
    // text.
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::filesystem::path path = folder.path() / ("cut" + std::to_string(length) + ".fnt");
        writeFile(path, whole.data(), length);
        // The call is made for every length, though only some results are checked. A cut within a
        // line may go either way: a number shortened from 40 to 4 still reads as a number, while a
        // key without its value may not parse.
        BMFontConfiguration* configuration = BMFontConfiguration::create(path.string());
        if (length == 0) {
            EXPECT_EQ(configuration, nullptr) << "an empty file";
        } else if (whole[length - 1] == '\n') {
            EXPECT_NE(configuration, nullptr) << "whole lines after " << length << " bytes";
        }
    }
}

} // namespace
