// Sprite frames and the sprite-frame cache: the four sheet formats, aliases,
// sheets read once, frames removed by name and by sheet, malformed sheets.
#include <gtest/gtest.h>

#include <string>

#include "SpriteFixture.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::Rect;
using kiln::Size;
using kiln::SpriteFrame;
using kiln::Vec2;

// Each test starts from an empty frame cache, since the fixture destroys the instance afterwards
// and cache() makes a new one on demand.
class SpriteFrameCacheTest : public testsupport::SpriteFixture {
protected:
    // Gives the cached texture again on each call, so a frame's texture can be compared by
    // address.
    kiln::Texture2D* sheetTexture() { return _director->getTextureCache()->addImage("sheet.png"); }
};

// Compares with equals() and prints the actual origin and size, which EXPECT_TRUE alone would not
// show. `what` names the frame, as most calls come from a loop.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what)
{
    EXPECT_TRUE(actual.equals(expected)) << what << ": " << actual.origin.x << "," << actual.origin.y << " "
                                         << actual.size.width << "x" << actual.size.height;
}

// Loads one sheet of each format and compares the frames with a table. A sheet listed twice is
// read only the first time; the second row finds its frame already in the cache.
TEST_F(SpriteFrameCacheTest, EachFormatGivesTheFramesItDescribes)
{
    struct Case {
        const char* sheet;
        const char* frame;
        // The size is that of the upright picture, also for rotated frames: both rotated rows have
        // 4 x 2 here and as their original size.
        Rect rectInPixels;
        bool rotated;
        Vec2 offset;
        Size originalSize;
        // Measured from the bottom: y = original height - top - height. For f2_trim, 35 with a
        // height of 40 in 80 leaves 5 above it. With no rect in the sheet the same sum gives 4 - 0
        // - 0 = 4. Formats 0 and 3 leave the rect at zero.
        Rect sourceColorRect;
    };
    const Case cases[] = {
        // Format 0: a negative untrimmed size counts as its absolute value.
        {"sheet.plist", "f0_rg", Rect(0, 0, 4, 2), false, Vec2(0, 0), Size(4, 2), Rect::ZERO},
        {"sheet.plist", "f0_blue", Rect(0, 4, 4, 4), false, Vec2(1, -1), Size(6, 6), Rect::ZERO},
        // Format 1 never reads "rotated"; a missing colour rect still gets its y flipped.
        {"format1.plist", "f1_rg", Rect(0, 0, 4, 2), false, Vec2(0, 0), Size(4, 2), Rect(0, 0, 4, 2)},
        {"format1.plist", "f1_no_colour_rect", Rect(0, 4, 4, 4), false, Vec2(0, 0), Size(4, 4), Rect(0, 4, 0, 0)},
        {"format2.plist", "f2_rg_rot", Rect(4, 0, 4, 2), true, Vec2(0, 0), Size(4, 2), Rect(0, 0, 4, 2)},
        {"format2.plist", "f2_trim", Rect(0, 4, 4, 4), false, Vec2(1, -1), Size(100, 80), Rect(10, 35, 50, 40)},
        // Format 3 takes the size from "spriteSize", not from "textureRect".
        {"format3.plist", "f3_rg_rot", Rect(4, 0, 4, 2), true, Vec2(0, 0), Size(4, 2), Rect::ZERO},
        {"format3.plist", "f3_blue", Rect(0, 4, 4, 4), false, Vec2(0, 0), Size(4, 4), Rect::ZERO},
    };
    for (const Case& c : cases) {
        cache()->addSpriteFramesWithFile(c.sheet);
        SpriteFrame* frame = cache()->getSpriteFrameByName(c.frame);
        ASSERT_NE(frame, nullptr) << c.frame;
        expectRect(frame->getRectInPixels(), c.rectInPixels, c.frame);
        // Points and pixels are the same size in this fixture, so both rects have to agree.
        expectRect(frame->getRect(), c.rectInPixels, c.frame);
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.frame;
        EXPECT_EQ(frame->getOffset(), c.offset) << c.frame;
        EXPECT_EQ(frame->getOriginalSize(), c.originalSize) << c.frame;
        expectRect(frame->getSourceColorRect(), c.sourceColorRect, c.frame);
        EXPECT_EQ(frame->getTexture(), sheetTexture()) << c.frame;
    }
}

// The first sheet to bring a name wins. Sprites may already use that frame, and a later sheet must
// not swap it.
TEST_F(SpriteFrameCacheTest, AFrameNameHeldAlreadyKeepsTheFrameOfTheFirstSheet)
{
    cache()->addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* first = cache()->getSpriteFrameByName("f0_rg");
    cache()->addSpriteFramesWithFile("format2.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("f0_rg"), first);
    expectRect(first->getRectInPixels(), Rect(0, 0, 4, 2), "first sheet's frame");
    // Shows that format2.plist was really read, so f0_rg was kept because its name was taken and
    // not because the sheet was skipped.
    EXPECT_NE(cache()->getSpriteFrameByName("f2_trim"), nullptr);
}

// Sheets are remembered by the string passed in, not by the file it leads to. A full path to a
// sheet already loaded counts as new and is read again, but the names it brings are held already,
// so the frames stay the same objects.
TEST_F(SpriteFrameCacheTest, ASheetIsReadOncePerNameAsGiven)
{
    cache()->addSpriteFramesWithFile("format1.plist");
    EXPECT_TRUE(cache()->isFileLoaded("format1.plist"));
    SpriteFrame* frame = cache()->getSpriteFrameByName("f1_rg");
    cache()->addSpriteFramesWithFile("format1.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("f1_rg"), frame);

    // Another spelling of the same file reads it again, but keeps the frame.
    const std::string otherSpelling = (testsupport::spriteFixtureFolder() / "format1.plist").string();
    cache()->addSpriteFramesWithFile(otherSpelling);
    EXPECT_TRUE(cache()->isFileLoaded(otherSpelling));
    EXPECT_EQ(cache()->getSpriteFrameByName("f1_rg"), frame);
}

// An alias leads to a frame name, and the name to the frame. Removing by alias follows that path
// and drops the frame itself, so its own name and its other aliases find nothing either.
TEST_F(SpriteFrameCacheTest, AliasesNameTheFrameAndRemovingByAliasForgetsBoth)
{
    cache()->addSpriteFramesWithFile("format3.plist");
    SpriteFrame* blue = cache()->getSpriteFrameByName("f3_blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("blue_alias"), blue);
    EXPECT_EQ(cache()->getSpriteFrameByName("azure"), blue);
    EXPECT_EQ(cache()->getSpriteFrameByName("rg_alias"), cache()->getSpriteFrameByName("f3_rg_rot"));
    EXPECT_EQ(cache()->getSpriteFrameByName("no_such_alias"), nullptr);

    cache()->removeSpriteFrameByName("blue_alias");
    EXPECT_EQ(cache()->getSpriteFrameByName("f3_blue"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("blue_alias"), nullptr);
    // The other alias of the removed frame leads nowhere.
    EXPECT_EQ(cache()->getSpriteFrameByName("azure"), nullptr);
}

// Removing one frame by name makes the cache forget all the sheets it has read, not just the one
// the frame came from. Reading a sheet again then fills in the missing frames and leaves those
// still held untouched.
TEST_F(SpriteFrameCacheTest, RemovingAFrameLetsEverySheetBeReadAgainForItsMissingFrames)
{
    cache()->addSpriteFramesWithFile("sheet.plist");
    cache()->addSpriteFramesWithFile("format1.plist");
    SpriteFrame* kept = cache()->getSpriteFrameByName("f0_blue");
    // The extra reference keeps the address in use. Otherwise a frame freed and made anew could
    // land on the same address and pass the comparison below.
    kept->retain();

    cache()->removeSpriteFrameByName("f0_rg");
    EXPECT_EQ(cache()->getSpriteFrameByName("f0_rg"), nullptr);
    EXPECT_FALSE(cache()->isFileLoaded("sheet.plist"));
    EXPECT_FALSE(cache()->isFileLoaded("format1.plist"));

    cache()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_NE(cache()->getSpriteFrameByName("f0_rg"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("f0_blue"), kept);
    kept->release();

    cache()->removeSpriteFrameByName("");
    cache()->removeSpriteFrameByName("never_there");
    // Neither call above takes out a frame. f1_rg was also there all along: forgetting that
    // format1.plist was read does not remove its frames.
    EXPECT_NE(cache()->getSpriteFrameByName("f1_rg"), nullptr);
}

// Unlike removal by name, this forgets only the sheet named, and format1.plist stays remembered.
// The aliases remain but lead to names without a frame until the sheet is loaded again.
TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesItsFramesAndLeavesItsAliases)
{
    cache()->addSpriteFramesWithFile("format3.plist");
    cache()->addSpriteFramesWithFile("format1.plist");
    cache()->removeSpriteFramesFromFile("format3.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("f3_blue"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("blue_alias"), nullptr);
    EXPECT_FALSE(cache()->isFileLoaded("format3.plist"));
    EXPECT_TRUE(cache()->isFileLoaded("format1.plist"));
    EXPECT_NE(cache()->getSpriteFrameByName("f1_rg"), nullptr);

    // The alias finds the frame again once the sheet is back.
    cache()->addSpriteFramesWithFile("format3.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("blue_alias"), cache()->getSpriteFrameByName("f3_blue"));

    cache()->removeSpriteFramesFromFile("no_such_sheet.plist");
    EXPECT_TRUE(cache()->isFileLoaded("format3.plist"));
}

// A sheet that fails must not count as loaded, or a later attempt with the same name would be
// skipped.
TEST_F(SpriteFrameCacheTest, MalformedOrUnloadableSheetsAddNoFrameAndAreNotRemembered)
{
    struct Case {
        const char* sheet;
        const char* frame;
    };
    const Case cases[] = {
        {"bad_format.plist", "bad_format_frame"},
        {"no_aliases.plist", "with_aliases"},
        {"no_aliases.plist", "without_aliases"},
        {"missing_texture.plist", "ghost"},
        {"no_frames.plist", ""},
        {"orphan.plist", ""},
        {"no_dot_in_this_name", ""},
    };
    for (const Case& c : cases) {
        cache()->addSpriteFramesWithFile(c.sheet);
        EXPECT_EQ(cache()->getSpriteFrameByName(c.frame), nullptr) << c.sheet;
        EXPECT_FALSE(cache()->isFileLoaded(c.sheet)) << c.sheet;
    }
    // A sheet file that does not exist does not load the image named after it.
    const std::string orphanImage = kiln::FileUtils::getInstance()->fullPathForFilename("orphan.png");
    // The image has to exist for the next check to mean anything: with no file there, the texture
    // cache would have nothing to load in any case. The lookup uses the full path because that is
    // the key of the texture cache.
    ASSERT_FALSE(orphanImage.empty());
    EXPECT_EQ(_director->getTextureCache()->getTextureForKey(orphanImage), nullptr);

    // "frames" holds a text where a map of frames is expected, and the call answers false.
    kiln::ValueMap notASheet{{"frames", kiln::Value("text")}};
    EXPECT_FALSE(cache()->addSpriteFramesWithDictionary(notASheet, sheetTexture()));
}

// When the caller chooses the texture, the sheet's own texture entry is not used, which is how
// missing_texture.plist can give a frame here. Such a load is not remembered, so the same sheet
// can be loaded again onto another texture.
TEST_F(SpriteFrameCacheTest, SheetsLoadOntoANamedImageOrAGivenTextureWithoutBeingRemembered)
{
    cache()->addSpriteFramesWithFile("missing_texture.plist", "sheet.png");
    SpriteFrame* ghost = cache()->getSpriteFrameByName("ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getTexture(), sheetTexture());
    EXPECT_FALSE(cache()->isFileLoaded("missing_texture.plist"));

    // The named image cannot be loaded, so no frame is added. The next load depends on that: had
    // f1_rg been stored here, it would keep its first frame.
    cache()->addSpriteFramesWithFile("format1.plist", "no_such_image.png");
    EXPECT_EQ(cache()->getSpriteFrameByName("f1_rg"), nullptr);

    kiln::Texture2D* errorTexture = _director->getTextureCache()->addImage("error_texture.png");
    cache()->addSpriteFramesWithFile("format1.plist", errorTexture);
    EXPECT_EQ(cache()->getSpriteFrameByName("f1_rg")->getTexture(), errorTexture);
    EXPECT_FALSE(cache()->isFileLoaded("format1.plist"));
}

// Destroying the cache gives up its references but does not pull frames away from others who hold
// them. The count of 1 is the reference taken by this test.
TEST_F(SpriteFrameCacheTest, DestroyingTheCacheLeavesANewEmptyOne)
{
    cache()->addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* frame = cache()->getSpriteFrameByName("f0_rg");
    frame->retain();
    kiln::SpriteFrameCache::destroyInstance();
    EXPECT_EQ(frame->getReferenceCount(), 1u);
    frame->release();
    EXPECT_EQ(cache()->getSpriteFrameByName("f0_rg"), nullptr);
    EXPECT_FALSE(cache()->isFileLoaded("sheet.plist"));
}

// Objects made with new start with one reference, which the test releases itself. The texture is
// looked up through the texture cache when getTexture is called, and asking again gives the same
// pointer.
TEST_F(SpriteFrameCacheTest, FramesFromAFileNameFetchTheirTextureOnDemandAndClonesDropTheColourRect)
{
    auto* byName = new SpriteFrame();
    byName->initWithTextureFilename("sheet.png", Rect(0, 0, 4, 2), false, Vec2::ZERO, Size(4, 2));
    kiln::Texture2D* texture = byName->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(byName->getTexture(), texture);
    EXPECT_EQ(texture, sheetTexture());
    byName->release();

    auto* none = new SpriteFrame();
    none->initWithTextureFilename("", Rect(0, 0, 4, 2), false, Vec2::ZERO, Size(4, 2));
    EXPECT_EQ(none->getTexture(), nullptr);
    none->release();

    cache()->addSpriteFramesWithFile("format2.plist");
    SpriteFrame* trimmed = cache()->getSpriteFrameByName("f2_trim");
    SpriteFrame* copy = trimmed->clone();
    // f2_trim has a colour rect of (10, 35, 50, 40); the clone starts without it but takes over
    // the rect, the offset and the texture.
    expectRect(copy->getSourceColorRect(), Rect::ZERO, "clone");
    expectRect(copy->getRectInPixels(), trimmed->getRectInPixels(), "clone rect");
    EXPECT_EQ(copy->getOffset(), trimmed->getOffset());
    EXPECT_EQ(copy->getTexture(), trimmed->getTexture());
}

} // namespace
