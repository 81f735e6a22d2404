// The nine-slice sprite: how cap insets cut a region (plain and turned in its
// sheet), where the parts go and how they stretch at a size, re-cutting, the
// tint, and what it draws (one draw call, corners kept, read back).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ExtensionFixture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/renderer/Renderer.h"

namespace {

using kiln::Rect;
using kiln::Size;
using kiln::Sprite;
using kiln::SpriteFrame;
using kiln::Vec2;
using kiln::extension::Scale9Sprite;
using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
using testsupport::kYellow;

// Wide enough for the thirds written with four decimals, such as 126.6667 for 126.66666..., and
// far below the one-pixel differences a wrong cut would show.
constexpr float kTolerance = 1e-3f;

// Compares field by field with a tolerance, because cuts into thirds are not exact in floats. The
// checks are non-fatal, so one failure still reports the other fields, each labelled with the
// caller's text.
void expectRect(const Rect& actual, const Rect& expected, const char* what)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kTolerance) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kTolerance) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance) << what;
}

class Scale9SpriteTest : public testsupport::ExtensionFixture {
protected:
    // Builds a one-colour texture of the given size and cuts a sprite from it. A zero rect stands
    // for the whole texture; any other rect is the region as shown, unturned, even when rotated is
    // true. The region's size also serves as the frame's original size, so nothing counts as
    // trimmed.
    Scale9Sprite* sliced(float width, float height, const Rect& capInsets, bool rotated = false,
                         const Rect& rect = Rect::ZERO)
    {
        kiln::Texture2D* texture = plainTexture(static_cast<int>(width), static_cast<int>(height));
        Rect region = rect.equals(Rect::ZERO) ? Rect(0, 0, width, height) : rect;
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, region, rotated, Vec2::ZERO, region.size);
        Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, capInsets);
        // An ASSERT cannot be used in a function that returns a value, so after a failure here the
        // null pointer still reaches the caller.
        EXPECT_NE(sprite, nullptr);
        return sprite;
    }

    // Lays the parts out as the next visit would.
    void layOut(Scale9Sprite* sprite) { sprite->visit(); }
};

TEST_F(Scale9SpriteTest, NoCapInsetsCutsTheRegionIntoThirds)
{
    Scale9Sprite* sprite = sliced(30, 30, Rect::ZERO);
    // A zero rect asks for equal thirds: 30 / 3 = 10, so the centre cell starts at (10, 10) and
    // measures 10 x 10.
    expectRect(sprite->getCapInsetsInternal(), Rect(10, 10, 10, 10), "centre cell");
    for (Sprite* part : {sprite->getTopLeft(), sprite->getTop(), sprite->getTopRight(), sprite->getLeft(),
                         sprite->getCentre(), sprite->getRight(), sprite->getBottomLeft(), sprite->getBottom(),
                         sprite->getBottomRight()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getContentSize(), Size(10, 10));
    }
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(Scale9SpriteTest, CapInsetsPlaceAndStretchThePartsAtASize)
{
    // The insets give the centre cell, with y counted from the top. Columns are 10, 80 and 100 -
    // 10 - 80 = 10 wide; rows are 8, 30 and 50 - 8 - 30 = 12 high. Unequal top and bottom rows
    // make a vertical mix-up visible.
    Scale9Sprite* sprite = sliced(100, 50, Rect(10, 8, 80, 30));
    EXPECT_EQ(sprite->getBottomRight()->getContentSize(), Size(10, 12)) << "right column 10, bottom row 12";
    sprite->setContentSize(Size(200, 100));
    // The size is set first and the visit follows, so the positions and scales read below belong
    // to 200 x 100.
    layOut(sprite);

    // The corners keep their size and the centre takes the rest: (200 - 10 - 10) / 80 = 2.25
    // across and (100 - 8 - 12) / 30 = 80 / 30 up.
    EXPECT_NEAR(sprite->getCentre()->getScaleX(), 2.25f, kTolerance);
    EXPECT_NEAR(sprite->getCentre()->getScaleY(), 80.0f / 30.0f, kTolerance);
    struct Place {
        const char* part;
        Sprite* sprite;
        Vec2 position;
        float scaleX;
        float scaleY;
    };
    const float v = 80.0f / 30.0f;
    // Positions are lower-left corners with y up, as the zero anchors checked below require. The
    // right column starts at 10 + 180 = 190 and the top row at 12 + 80 = 92. Edges stretch along
    // one axis, corners along neither.
    const Place places[] = {
        {"bottomLeft", sprite->getBottomLeft(), Vec2(0, 0), 1, 1},
        {"bottomRight", sprite->getBottomRight(), Vec2(190, 0), 1, 1},
        {"topLeft", sprite->getTopLeft(), Vec2(0, 92), 1, 1},
        {"topRight", sprite->getTopRight(), Vec2(190, 92), 1, 1},
        {"centre", sprite->getCentre(), Vec2(10, 12), 2.25f, v},
        {"left", sprite->getLeft(), Vec2(0, 12), 1, v},
        {"right", sprite->getRight(), Vec2(190, 12), 1, v},
        {"bottom", sprite->getBottom(), Vec2(10, 0), 2.25f, 1},
        {"top", sprite->getTop(), Vec2(10, 92), 2.25f, 1},
    };
    for (const Place& p : places) {
        EXPECT_NEAR(p.sprite->getPosition().x, p.position.x, kTolerance) << p.part;
        EXPECT_NEAR(p.sprite->getPosition().y, p.position.y, kTolerance) << p.part;
        EXPECT_NEAR(p.sprite->getScaleX(), p.scaleX, kTolerance) << p.part;
        EXPECT_NEAR(p.sprite->getScaleY(), p.scaleY, kTolerance) << p.part;
        EXPECT_EQ(p.sprite->getAnchorPoint(), Vec2::ZERO) << p.part;
    }
}

TEST_F(Scale9SpriteTest, ARotatedFrameCutsTheTurnedRegion)
{
    // The region is 60 x 40 as shown, stored turned at (100, 200) of a sheet.
    Scale9Sprite* sprite = sliced(256, 256, Rect::ZERO, true, Rect(100, 200, 60, 40));
    ASSERT_NE(sprite->getTopLeft(), nullptr);
    EXPECT_TRUE(sprite->isSpriteFrameRotated());
    Sprite* topLeft = sprite->getTopLeft();
    EXPECT_TRUE(topLeft->isTextureRectRotated());
    // Stored turned, the region takes 40 x 60 in the sheet, x 100 to 140 and y 200 to 260. Its
    // shown top-left lies at the stored top-right, so x is 140 - 13.3333 = 126.6667. The rect's
    // size stays as shown, 20 x 13.3333, not swapped.
    expectRect(topLeft->getTextureRect(), Rect(126.6667f, 200, 20, 13.3333f), "top-left part in the sheet");
    // The bottom-right part of the region is the turned rectangle's bottom-left.
    expectRect(sprite->getBottomRight()->getTextureRect(), Rect(100, 240, 20, 13.3333f), "bottom-right part");
}

TEST_F(Scale9SpriteTest, InsetsBecomeCapInsets)
{
    Scale9Sprite* sprite = sliced(30, 30, Rect::ZERO);
    sprite->setInsetLeft(5);
    // The four insets turn into a centre rect: x 5, y 0, width 30 - 5 - 0 = 25, height 30. The
    // rows above and below it therefore have no height.
    expectRect(sprite->getCapInsets(), Rect(5, 0, 25, 30), "one inset");
    EXPECT_EQ(sprite->getLeft()->getContentSize().width, 5);
    EXPECT_EQ(sprite->getTop()->getContentSize().height, 0);
    // With every inset back at 0 the rect is zero, which means thirds and not a centre filling the
    // whole image.
    sprite->setInsetLeft(0);
    expectRect(sprite->getCapInsets(), Rect::ZERO, "all insets 0 cut into thirds again");
    expectRect(sprite->getCapInsetsInternal(), Rect(10, 10, 10, 10), "thirds");
}

TEST_F(Scale9SpriteTest, CapInsetsReachingOutsideTheImageAreClampedIntoIt)
{
    struct Case {
        Rect given;
        Rect used;
    };
    // The origin is clamped first, then the size to what is left from there: 40 + 80 passes 100,
    // so the width becomes 60. A negative origin moves to 0 without shortening the width, which
    // stays 80.
    const Case cases[] = {
        {Rect(40, 8, 80, 30), Rect(40, 8, 60, 30)},   // centre wider than what is left
        {Rect(-10, 8, 80, 30), Rect(0, 8, 80, 30)},   // left of the image
        {Rect(150, 60, 10, 10), Rect(100, 50, 0, 0)}, // wholly outside
        {Rect(10, 8, -5, 30), Rect(10, 8, 0, 30)},    // negative size
    };
    for (const Case& c : cases) {
        Scale9Sprite* sprite = sliced(100, 50, c.given);
        expectRect(sprite->getCapInsetsInternal(), c.used, "clamped cut");
        for (Sprite* part : {sprite->getTopLeft(), sprite->getTopRight(), sprite->getBottomLeft(),
                             sprite->getBottomRight(), sprite->getCentre()}) {
            const Rect r = part->getTextureRect();
            EXPECT_GE(r.size.width, 0);
            EXPECT_GE(r.size.height, 0);
            EXPECT_GE(r.origin.x, 0);
            EXPECT_LE(r.origin.x + r.size.width, 100 + kTolerance);
            EXPECT_LE(r.origin.y + r.size.height, 50 + kTolerance);
        }
        // A centre without size stretches nothing instead of dividing by 0.
        sprite->setContentSize(Size(200, 100));
        // The third case has a 0 x 0 centre and the fourth a 0 wide one, so a plain size / centre
        // division would give infinity here.
        layOut(sprite);
        EXPECT_TRUE(std::isfinite(sprite->getCentre()->getScaleX()));
        EXPECT_TRUE(std::isfinite(sprite->getCentre()->getScaleY()));
    }
}

TEST_F(Scale9SpriteTest, SetCapInsetsKeepsTheSizeAndSetSpriteFrameResetsIt)
{
    Scale9Sprite* sprite = sliced(30, 30, Rect::ZERO);
    sprite->setPreferredSize(Size(120, 60));
    sprite->setCapInsets(Rect(4, 4, 22, 22));
    EXPECT_EQ(sprite->getContentSize(), Size(120, 60));
    // Makes the top inset non-zero, so that the 0 expected after the frame change proves a reset.
    sprite->setInsetTop(3);

    SpriteFrame* other = SpriteFrame::createWithTexture(plainTexture(50, 20), Rect(0, 0, 50, 20));
    sprite->setSpriteFrame(other);
    EXPECT_EQ(sprite->getContentSize(), Size(50, 20));
    EXPECT_EQ(sprite->getInsetTop(), 0);
    EXPECT_EQ(sprite->getOriginalSize(), Size(50, 20));
}

TEST_F(Scale9SpriteTest, TintIsKeptAcrossRecutsButNotRememberedWhileEmpty)
{
    Scale9Sprite* empty = Scale9Sprite::create();
    empty->setColor(kiln::Color3B(10, 20, 30));
    EXPECT_EQ(empty->getColor(), kiln::Color3B::WHITE) << "an empty sprite takes no tint";
    EXPECT_EQ(empty->getBatchNode(), nullptr);

    Scale9Sprite* sprite = sliced(30, 30, Rect::ZERO);
    sprite->setColor(kiln::Color3B(10, 20, 30));
    sprite->setOpacity(100);
    // The tint is set before this cut, so the parts checked below must carry it over from the
    // earlier one.
    sprite->setCapInsets(Rect(5, 5, 20, 20));
    EXPECT_EQ(sprite->getTopLeft()->getColor(), kiln::Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getTopLeft()->getOpacity(), 100);
}

TEST_F(Scale9SpriteTest, UnknownFramesAndMissingImagesGiveNothingOrAnEmptySprite)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    // Ends the first capture; gtest allows one stdout capture at a time, so this has to come
    // before the next one starts.
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("kiln: Could not allocate Scale9Sprite()"), std::string::npos) << logged;

    testing::internal::CaptureStdout();
    Scale9Sprite* sprite = Scale9Sprite::create();
    EXPECT_FALSE(sprite->initWithFile("no_such_image.png"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getCentre(), nullptr);
    EXPECT_TRUE(sprite->getChildren().empty());
    // Sizing and visiting with no parts must simply do nothing harmful; the test passes by getting
    // through both calls.
    sprite->setContentSize(Size(50, 50));
    sprite->visit();
}

TEST_F(Scale9SpriteTest, DrawsAllNinePartsInOneDrawKeepingTheCorners)
{
    // 30 x 30 image: a red top-left corner, yellow other corners, green
    // edges, a blue centre, 10 x 10 cells.
    kiln::Texture2D* texture = paintedTexture(
        3, 3, 10, {kRed, kGreen, kYellow, kGreen, kBlue, kGreen, kYellow, kGreen, kYellow});
    SpriteFrame* sheetFrame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(sheetFrame);
    ASSERT_NE(sprite, nullptr);
    sprite->setPreferredSize(Size(200, 100));
    // With the anchor at the lower-left corner the sprite spans x 100 to 300 and y 100 to 200,
    // which the sample points rely on.
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(100, 100);
    runScene({sprite});

    // Points are in GL coordinates, y up, so 195 falls in the top row (190 to 200) and 105 in the
    // bottom one. The single red corner would show a flipped or turned layout.
    expectPixelsOfNextFrame({
        {105, 195, kRed, "top-left corner stays 10 x 10 at the top"},
        {200, 195, kGreen, "top edge, stretched along"},
        {105, 150, kGreen, "left edge, stretched up"},
        {105, 105, kYellow, "bottom-left corner"},
        {295, 105, kYellow, "bottom-right corner"},
        {295, 195, kYellow, "top-right corner"},
        {200, 150, kBlue, "stretched centre"},
        {295, 150, kGreen, "right edge"},
        {305, 150, testsupport::kBlack, "nothing beyond the size"},
    });
    frame();
    // The count covers the whole frame, so it can be 1 because the sprite is the one node given to
    // the scene.
    EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), 1u) << "the nine parts are one batch";
}

} // namespace
