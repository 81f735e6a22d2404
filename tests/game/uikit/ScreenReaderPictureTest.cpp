// The screen reader tells two sprites drawing the same picture: the same
// part of the same sheet, whatever their tint (a locked crest's silhouette
// draws the crest's own picture in parchment).
#include <gtest/gtest.h>

#include "game/foundation/GameSceneFixture.h"
#include "game/support/ScreenReader.h"
#include "game/uikit/FlatFrames.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace screen_reader_picture_test {

using ScreenReaderPictureTest = gametest::GameSceneFixture;

// Compares one sprite with a table of others, each differing from it in one respect: tint, part of
// the sheet, sheet, or not being a sprite at all. The two sheets are entered as frames first, and
// their textures are then taken from the frame cache, so the sprites can be cut from them freely.
// Tint must not count, while texture and rectangle must both match.
TEST_F(ScreenReaderPictureTest, SpritesDrawTheSamePictureOnlyFromOnePartOfOneSheet)
{
    // Both sheets have the same size, so the left half has the same rectangle on each and only the
    // texture can tell them apart.
    uikittest::addFlatFrame("picture_test_sheet.png", 64, 32);
    uikittest::addFlatFrame("picture_test_other.png", 64, 32);
    kiln::SpriteFrameCache* cache = kiln::SpriteFrameCache::getInstance();
    kiln::Texture2D* sheet = cache->getSpriteFrameByName("picture_test_sheet.png")->getTexture();
    kiln::Texture2D* other = cache->getSpriteFrameByName("picture_test_other.png")->getTexture();
    const kiln::Rect left(0, 0, 32, 32);
    const kiln::Rect right(32, 0, 32, 32);
    kiln::Sprite* picture = kiln::Sprite::createWithTexture(sheet, left);
    kiln::Sprite* tinted = kiln::Sprite::createWithTexture(sheet, left);
    tinted->setColor(kiln::Color3B(195, 171, 140));

    struct Case {
        const char* what;
        kiln::Node* other;
        bool same;
    };
    const Case cases[] = {
        {"the same part of the same sheet", kiln::Sprite::createWithTexture(sheet, left), true},
        {"the same part, tinted", tinted, true},
        {"another part of the same sheet", kiln::Sprite::createWithTexture(sheet, right), false},
        {"the same part of another sheet", kiln::Sprite::createWithTexture(other, left), false},
        {"a node that is no sprite", kiln::Node::create(), false},
        {"nothing", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked both ways round, since the answer must not depend on the order, and so that null
        // is tried in either place.
        EXPECT_EQ(gametest::ScreenReader::drawSamePicture(picture, c.other), c.same);
        EXPECT_EQ(gametest::ScreenReader::drawSamePicture(c.other, picture), c.same);
    }
}

} // namespace screen_reader_picture_test
