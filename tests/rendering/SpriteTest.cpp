// Sprites: what they draw from each sheet format, flipped and tinted; the
// placeholder for missing frames; their quad, colours and blend function;
// the shading switch; quads of one texture merged into one draw call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::BlendFunc;
using kiln::Color3B;
using kiln::Color4B;
using kiln::Label;
using kiln::Rect;
using kiln::Size;
using kiln::Sprite;
using kiln::SpriteFrame;
using kiln::Texture2D;
using kiln::Vec2;
using testsupport::Pixel;

constexpr Pixel kRedPixel{255, 0, 0, 255};
constexpr Pixel kGreenPixel{0, 255, 0, 255};
constexpr Pixel kBluePixel{0, 0, 255, 255};
constexpr Pixel kMagentaPixel{255, 0, 255, 255};

using testsupport::kScale;

// Adds two helpers to the shared fixture, which supplies the director, the frame cache, the scene
// runner and the pixel reader. Tests place sprites at fixed points, run them in a scene and
// compare sampled pixels, or skip drawing and inspect the quad directly.
class SpriteTest : public testsupport::SpriteFixture {
protected:
    // A sprite of the sheet image's frame, centred at (x, y).
    Sprite* placed(Sprite* sprite, float x, float y)
    {
        EXPECT_NE(sprite, nullptr);
        // The scale turns each texel into a block of 10 x 10 pixels, so a 4 x 2 image becomes 40 x
        // 20 and a sample point can sit well away from colour edges.
        sprite->setScale(kScale);
        sprite->setPosition(x, y);
        return sprite;
    }

    // A texture made from raw RGBA pixels, owned by the texture cache.
    Texture2D* rawTexture(const std::string& key, int width, int height, bool premultiplied)
    {
        // Four bytes a pixel, all 255: opaque white. White at full alpha has the same bytes
        // premultiplied or straight, so two textures made here with different flags differ in the
        // flag alone.
        std::vector<unsigned char> texels(static_cast<size_t>(width * height * 4), 255);
        auto* image = new kiln::Image();
        EXPECT_TRUE(image->initWithRawData(texels.data(), static_cast<ssize_t>(texels.size()), width, height, 8,
                                           premultiplied));
        Texture2D* texture = _director->getTextureCache()->addImage(image, key);
        // The image was made with new, so this function holds a reference of its own and must give
        // it up once the texture exists; the texture stays with the cache.
        image->release();
        return texture;
    }
};

// The sheet's 4 x 2 image (red left, green right) as each format stores it.
struct FrameCase {
    const char* sheet;
    const char* frame;
};

// Each row must give the same picture, however its sheet stores it. The last two rows name two
// frames of one sheet, so that sheet is loaded twice in a run and has to stay usable after the
// second load.
const FrameCase kRedGreenFrames[] = {
    {"sheet.plist", "f0_rg"},
    {"format1.plist", "f1_rg"},
    {"format2.plist", "f2_rg_rot"},
    {"format3.plist", "f3_rg_rot"},
    {"format3.plist", "rg_alias"},
};

TEST_F(SpriteTest, SpritesOfEverySheetFormatShowTheirImageUpright)
{
    for (const FrameCase& c : kRedGreenFrames) {
        cache()->addSpriteFramesWithFile(c.sheet);
        Sprite* plain = placed(Sprite::createWithSpriteFrameName(c.frame), 200, 200);
        Sprite* flipped = placed(Sprite::createWithSpriteFrameName(c.frame), 500, 200);
        flipped->setFlippedX(true);
        // The content size is the image's own, in unscaled units: still 4 x 2 although the sprite
        // is already scaled to cover 40 x 20 pixels.
        EXPECT_EQ(plain->getContentSize(), Size(4, 2)) << c.frame;
        runScene({plain, flipped});
        // Each sprite covers 40 x 20 pixels about its position.
        const std::vector<Pixel> pixels =
            pixelsOfNextFrame({{190, 200}, {210, 200}, {490, 200}, {510, 200}, {200, 215}, {225, 200}});
        // Stops the test here on a short read, since the lines below index the vector without
        // checking.
        ASSERT_EQ(pixels.size(), 6u);
        // The plain sprite spans x 180 to 220 with the colour change at 200, so 190 and 210 hit
        // the middles of the two halves. The flipped one changes at 500 and must show them
        // swapped.
        EXPECT_EQ(pixels[0], kRedPixel) << c.frame;
        EXPECT_EQ(pixels[1], kGreenPixel) << c.frame;
        EXPECT_EQ(pixels[2], kGreenPixel) << c.frame << " flipped";
        EXPECT_EQ(pixels[3], kRedPixel) << c.frame << " flipped";
        // A frame drawn without being turned back would stand 20 wide and 40 high, from y 180 to
        // 220, and light the point at y 215. Drawn properly it ends at 210. The point at x 225
        // catches a sprite that is too wide.
        EXPECT_EQ(pixels[4], testsupport::kBlack) << c.frame << " above";
        EXPECT_EQ(pixels[5], testsupport::kBlack) << c.frame << " right";
    }
}

TEST_F(SpriteTest, FlippingVerticallyTurnsTheImageUpsideDown)
{
    // The blue block under the red-green row: a frame of the sheet's left
    // half, 4 wide and 8 high, red-green on top and blue below.
    Texture2D* sheet = _director->getTextureCache()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    Sprite* upright = placed(Sprite::createWithTexture(sheet, Rect(0, 0, 4, 8)), 200, 200);
    Sprite* flipped = placed(Sprite::createWithTexture(sheet, Rect(0, 0, 4, 8)), 500, 200);
    flipped->setFlippedY(true);
    runScene({upright, flipped});
    // 40 x 80 pixels: the top 20 rows show the red block on the left.
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{190, 230}, {190, 180}, {490, 170}, {490, 220}});
    ASSERT_EQ(pixels.size(), 4u);
    // Both sprites span y 160 to 240, and the red-green row takes 20 of those pixels. Upright it
    // lies at 220 to 240, so y 230 is red and 180 blue; upside down it lies at 160 to 180, so 170
    // is red and 220 blue.
    EXPECT_EQ(pixels[0], kRedPixel);
    EXPECT_EQ(pixels[1], kBluePixel);
    EXPECT_EQ(pixels[2], kRedPixel);
    EXPECT_EQ(pixels[3], kBluePixel);
}

TEST_F(SpriteTest, TintAndOpacityColourWhatIsDrawn)
{
    cache()->addSpriteFramesWithFile("sheet.plist");
    Sprite* tinted = placed(Sprite::createWithSpriteFrameName("f0_rg"), 200, 200);
    // The tint multiplies channel by channel: red (255, 0, 0) times cyan leaves nothing, while
    // green (0, 255, 0) passes unchanged.
    tinted->setColor(Color3B(0, 255, 255));
    Sprite* faded = placed(Sprite::createWithSpriteFrameName("f0_blue"), 500, 200);
    faded->setOpacity(128);
    runScene({tinted, faded});
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{190, 200}, {210, 200}, {500, 200}});
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[0], testsupport::kBlack) << "red under a cyan tint";
    // The black pixel before this one would look the same if nothing had been drawn; the green
    // half proves that the sprite is there.
    EXPECT_EQ(pixels[1], kGreenPixel);
    // Half of the blue over the black background.
    EXPECT_EQ(pixels[2][0], 0);
    // Opacity 128 of 255 leaves 255 * 128 / 255 = 128 of the blue, and black adds nothing. The
    // tolerance of 1 allows for rounding in the blend.
    EXPECT_NEAR(pixels[2][2], 128, 1);
}

TEST_F(SpriteTest, AMissingFrameShowsThePlaceholderImageAndLogsItsName)
{
    // Both sprites are created while stdout is captured, so a repeated message would show up. The
    // capture ends before the first assertion: an early return in between would leave it running,
    // and gtest allows one stdout capture at a time.
    testing::internal::CaptureStdout();
    // Keep this name out of other tests: it is logged once, so an earlier use in the same process
    // could use up the line expected here.
    Sprite* missing = Sprite::createWithSpriteFrameName("no_such_frame_logged");
    Sprite* again = Sprite::createWithSpriteFrameName("no_such_frame_logged");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(again, nullptr);
    // Asking the cache for the same file gives back the texture the sprites already share, so
    // comparing pointers is enough.
    Texture2D* placeholder = _director->getTextureCache()->addImage(Sprite::ERROR_TEXTURE);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(missing->getTexture(), placeholder);
    EXPECT_EQ(missing->getContentSize(), Size(4, 4));
    // Nothing is written over the game: the name goes to the log, once.
    EXPECT_EQ(missing->getChildrenCount(), 0);
    const std::string line = "no sprite frame \"no_such_frame_logged\"";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The second search starts one character after the first hit; finding nothing there means the
    // line occurs exactly once, although two sprites asked for the frame.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "logged once per name: " << log;

    cache()->addSpriteFramesWithFile("sheet.plist");
    Sprite* reset = Sprite::createWithSpriteFrameName("f0_rg");
    // The placeholder must also replace a good frame, size included: the sprite goes from 4 x 2 to
    // 4 x 4.
    reset->setSpriteFrame("no_such_frame");
    EXPECT_EQ(reset->getTexture(), placeholder);
    EXPECT_EQ(reset->getContentSize(), Size(4, 4));
    EXPECT_EQ(reset->getChildrenCount(), 0);
    Sprite* nulled = Sprite::createWithSpriteFrameName("f0_rg");
    // The cast picks the overload that takes a frame, as opposed to the one taking a name that is
    // used above.
    nulled->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(nulled->getTexture(), placeholder);

    // This sprite stays unscaled and covers x 198 to 202, while the other is enlarged to 40 x 40
    // pixels so that its squares can be sampled one by one.
    missing->setPosition(200, 400);
    runScene({missing, placed(reset, 500, 200)});
    // Magenta squares at the top-left and bottom-right, black elsewhere;
    // a row through the middle of where the name used to be stays black
    // beyond the 4-pixel placeholder.
    std::vector<std::array<int, 2>> points = {{490, 210}, {510, 190}, {510, 210}};
    // Walks 60 pixels to either side of the placeholder and leaves out 196 to 204, which is its
    // width plus a margin of two pixels or so.
    for (int x = 140; x <= 260; ++x)
        if (x < 196 || x > 204)
            points.push_back({x, 400});
    const std::vector<Pixel> pixels = pixelsOfNextFrame(points);
    ASSERT_EQ(pixels.size(), points.size());
    EXPECT_EQ(pixels[0], kMagentaPixel);
    EXPECT_EQ(pixels[1], kMagentaPixel);
    EXPECT_EQ(pixels[2], testsupport::kBlack);
    // The first three points belong to the enlarged placeholder, so counting starts after them.
    const auto lit = std::count_if(pixels.begin() + 3, pixels.end(), [](const Pixel& p) { return p[0] > 0 || p[1] > 0 || p[2] > 0; });
    EXPECT_EQ(lit, 0) << "no letters beside the placeholder";
}

TEST_F(SpriteTest, SpritesOfOneTextureDrawInOneCallAndAlternatingTexturesSplit)
{
    cache()->addSpriteFramesWithFile("sheet.plist");
    struct Case {
        std::vector<const char*> frames;
        size_t drawCalls;
    };
    // Merging works on neighbours in drawing order. The second row alternates two textures and
    // needs four calls; the third shows two sprites of each texture as well, but grouped, and
    // needs two.
    const Case cases[] = {
        {{"f0_rg", "f0_blue", "f0_rg", "f0_blue", "f0_rg"}, 1},
        {{"f0_rg", "no_such_frame", "f0_blue", "no_such_frame"}, 4},
        {{"f0_rg", "f0_blue", "no_such_frame", "no_such_frame"}, 2},
    };
    for (const Case& c : cases) {
        kiln::Scene* scene = kiln::Scene::create();
        // Sprites are 40 pixels wide at most and stand 100 apart, so they do not overlap.
        float x = 100;
        for (const char* name : c.frames) {
            // Shown by name rather than created by it, so that the placeholder
            // carries no name label of its own.
            Sprite* sprite = Sprite::createWithSpriteFrameName("f0_rg");
            sprite->setSpriteFrame(name);
            scene->addChild(placed(sprite, x, 300));
            x += 100;
        }
        showScene(scene);
        EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), c.drawCalls) << c.frames.size();
        // Merging must not lose quads: five sprites still give 30 indices even when they go out in
        // a single call.
        EXPECT_EQ(_director->getRenderer()->getDrawnVertices(), 6 * c.frames.size()) << "six indices a quad";
    }
}

TEST_F(SpriteTest, SpritesOffScreenAreNotDrawn)
{
    cache()->addSpriteFramesWithFile("sheet.plist");
    // The second sprite ends at x = -480, far left of the screen. Were it drawn too, the count
    // below would be 12.
    runScene({placed(Sprite::createWithSpriteFrameName("f0_rg"), 200, 200),
              placed(Sprite::createWithSpriteFrameName("f0_rg"), -500, 200)});
    frame();
    EXPECT_EQ(_director->getRenderer()->getDrawnVertices(), 6u) << "one quad of six indices";
}

TEST_F(SpriteTest, ASpriteWithoutATextureSharesTheWhitePlaceholder)
{
    Sprite* first = Sprite::create();
    Sprite* second = Sprite::create();
    ASSERT_NE(first, nullptr);
    // This looks the texture up without loading it, so it has to come after the sprites whose
    // creation puts it into the cache.
    Texture2D* white = _director->getTextureCache()->getTextureForKey(Sprite::WHITE_TEXTURE_KEY);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(first->getTexture(), white);
    EXPECT_EQ(second->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    // The sprite does not take its size from the 2 x 2 placeholder; it stays empty until it is
    // given something to show.
    EXPECT_EQ(first->getContentSize(), Size::ZERO);
    EXPECT_EQ(first->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, FilesAndTexturesThatCannotBeLoadedGiveNoSprite)
{
    EXPECT_EQ(Sprite::create("no_such_image.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    Sprite* fromFile = Sprite::create("sheet.png");
    ASSERT_NE(fromFile, nullptr);
    // With no rectangle given, the sprite shows the whole 8 x 8 image.
    EXPECT_EQ(fromFile->getContentSize(), Size(8, 8));
    // A texture name that cannot be loaded leaves the sprite as it was.
    fromFile->setTexture(std::string("no_such_image.png"));
    EXPECT_EQ(fromFile->getTexture(), _director->getTextureCache()->addImage("sheet.png"));
}

TEST_F(SpriteTest, VertexColoursAreMultipliedByOpacityOnlyForPremultipliedTextures)
{
    struct Case {
        bool premultiplied;
        BlendFunc blend;
        Color4B colour;
    };
    // Colour (255, 200, 100) at opacity 128: premultiplied, green becomes 200 * 128 / 255 = 100
    // and blue 100 * 128 / 255 = 50. Straight alpha keeps the colour as set and leaves the
    // multiplying to the blend function. The alpha is 128 in both.
    const Case cases[] = {
        {true, BlendFunc::ALPHA_PREMULTIPLIED, Color4B(128, 100, 50, 128)},
        {false, BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(255, 200, 100, 128)},
    };
    for (const Case& c : cases) {
        // Separate keys keep the two textures apart in the cache.
        Texture2D* texture = rawTexture(c.premultiplied ? "/premultiplied" : "/straight", 4, 4, c.premultiplied);
        ASSERT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setColor(Color3B(255, 200, 100));
        sprite->setOpacity(128);
        EXPECT_EQ(sprite->getBlendFunc().src, c.blend.src);
        EXPECT_EQ(sprite->getBlendFunc().dst, c.blend.dst);
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.premultiplied);
        for (const auto* vertex : {&sprite->getQuad().bl, &sprite->getQuad().br, &sprite->getQuad().tl,
                                   &sprite->getQuad().tr}) {
            // Arrays of int compare the four channels at once and print a mismatch as numbers.
            EXPECT_EQ((std::array<int, 4>{vertex->colors.r, vertex->colors.g, vertex->colors.b, vertex->colors.a}),
                      (std::array<int, 4>{c.colour.r, c.colour.g, c.colour.b, c.colour.a}))
                << c.premultiplied;
        }
    }
}

TEST_F(SpriteTest, RotatedRectanglesTakeTheTurnedTexelsOfTheTexture)
{
    Texture2D* texture = rawTexture("/big", 128, 128, false);
    // The rectangle gives the unturned size, 40 x 20. In the texture the turned image takes 20
    // across and 40 down: u from 10 to 30 and v from 10 to 50, over 128.
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(10, 10, 40, 20), true);
    const auto& quad = sprite->getQuad();
    // The sprite's bottom edge runs down the texture and its left edge runs across it: from bl to
    // br only v changes, from bl to tl only u. Swapping any two corners would mirror or misturn
    // the image.
    EXPECT_FLOAT_EQ(quad.bl.texCoords.u, 10 / 128.0f);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.v, 10 / 128.0f);
    EXPECT_FLOAT_EQ(quad.br.texCoords.u, 10 / 128.0f);
    EXPECT_FLOAT_EQ(quad.br.texCoords.v, 50 / 128.0f);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 30 / 128.0f);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 10 / 128.0f);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.u, 30 / 128.0f);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.v, 50 / 128.0f);
    // The quad keeps the unturned size.
    EXPECT_FLOAT_EQ(quad.tr.vertices.x - quad.bl.vertices.x, 40);
    EXPECT_FLOAT_EQ(quad.tr.vertices.y - quad.bl.vertices.y, 20);
}

TEST_F(SpriteTest, TrimOffsetsPlaceTheQuadInsideTheUntrimmedBoxAndFlipWithIt)
{
    cache()->addSpriteFramesWithFile("format2.plist");
    // f2_trim: a 4 x 4 image offset by (1, -1) in a 100 x 80 box.
    Sprite* sprite = Sprite::createWithSpriteFrameName("f2_trim");
    EXPECT_EQ(sprite->getContentSize(), Size(100, 80));
    // The offset is measured between centres, so the corner adds half the spare room: (100 - 4) /
    // 2 = 48 and (80 - 4) / 2 = 38, which gives (49, 37).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1 + 48, -1 + 38));
    sprite->setFlippedX(true);
    // Flipping mirrors the trim as well: the x offset changes sign and the corner moves from 49 to
    // 47, while y stays at 37. The quad's top is then 37 + 4 = 41.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(-1 + 48, -1 + 38));
    EXPECT_EQ(sprite->getQuad().bl.vertices.x, 47);
    EXPECT_EQ(sprite->getQuad().tr.vertices.y, 41);
}

TEST_F(SpriteTest, TheSourceColourRectFollowsTheFrameShown)
{
    cache()->addSpriteFramesWithFile("format2.plist");
    cache()->addSpriteFramesWithFile("format3.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("f2_trim");
    EXPECT_TRUE(sprite->getSourceColorRect().equals(Rect(10, 35, 50, 40)));
    sprite->setSpriteFrame("f3_blue");
    // The new frame has no such rectangle, and the one from the previous frame must not linger.
    EXPECT_TRUE(sprite->getSourceColorRect().equals(Rect::ZERO));
}

TEST_F(SpriteTest, TheShownFrameReadsBackAndIsRecognised)
{
    cache()->addSpriteFramesWithFile("format2.plist");
    SpriteFrame* trimmed = cache()->getSpriteFrameByName("f2_trim");
    Sprite* sprite = Sprite::createWithSpriteFrame(trimmed);
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    // This frame comes from the same sheet, so belonging to the same sheet must not be enough for
    // a match.
    EXPECT_FALSE(sprite->isFrameDisplayed(cache()->getSpriteFrameByName("f2_rg_rot")));
    EXPECT_FALSE(sprite->isFrameDisplayed(nullptr));
    SpriteFrame* back = sprite->getSpriteFrame();
    EXPECT_TRUE(back->getRectInPixels().equals(trimmed->getRectInPixels()));
    EXPECT_EQ(back->getOffset(), trimmed->getOffset());
    EXPECT_EQ(back->getOriginalSize(), trimmed->getOriginalSize());
    // The source colour rectangle is not carried into the frame read back, although this sprite
    // has one. The next check shows that recognising a frame does not depend on it.
    EXPECT_TRUE(back->getSourceColorRect().equals(Rect::ZERO));
    EXPECT_TRUE(sprite->isFrameDisplayed(back));
}

TEST_F(SpriteTest, ShadingDarkensAndRestoresOnlyOnAChange)
{
    Sprite* sprite = Sprite::create("sheet.png");
    sprite->setColor(Color3B(255, 200, 100));
    sprite->setOpacity(200);
    sprite->setShaded(true);
    EXPECT_EQ(sprite->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(sprite->getOpacity(), 70);
    // A second switch-on must not save the dark colour over the real one.
    sprite->setShaded(true);
    sprite->setShaded(false);
    EXPECT_EQ(sprite->getColor(), Color3B(255, 200, 100));
    EXPECT_EQ(sprite->getOpacity(), 200);
    sprite->setColor(Color3B(1, 2, 3));
    // Shading is already off, so this call must change nothing. Restoring again would bring back
    // (255, 200, 100) over the colour set just before.
    sprite->setShaded(false);
    EXPECT_EQ(sprite->getColor(), Color3B(1, 2, 3));
}

TEST_F(SpriteTest, TheDescriptionNamesTagAndTexture)
{
    Sprite* sprite = Sprite::create("sheet.png");
    sprite->setTag(7);
    // The texture's name is assigned at run time, so the expected text is built from the sprite's
    // own texture.
    EXPECT_EQ(sprite->getDescription(),
              "<Sprite | Tag = 7, TextureID = " + std::to_string(sprite->getTexture()->getName()) + ">");
}

} // namespace
