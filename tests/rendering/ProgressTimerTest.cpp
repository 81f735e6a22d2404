// Progress timers: the radial fan and the bar strip they build from their
// sprite's quad, clamping, what drops or keeps the geometry, colour, what
// they draw (read back) and their draw calls; and the ProgressTo action.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/ActionProgressTimer.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::ProgressTimer;
using kiln::ProgressTo;
using kiln::Rect;
using kiln::Size;
using kiln::Sprite;
using kiln::Texture2D;
using kiln::V2F_C4B_T2F;
using kiln::V3F_C4B_T2F;
using kiln::Vec2;
using testsupport::Pixel;
using Type = ProgressTimer::Type;

// The side is even, so the four colours meet exactly between texels 31 and 32. The helpers below
// divide by it, and the pixel tests scale it, so a change here moves the expected numbers there.
constexpr int kTextureSize = 64;
constexpr float kProgressTolerance = 1e-4f;

class ProgressTimerTest : public testsupport::SpriteFixture {
protected:
    // A 64 x 64 texture in four colours: red top-left, green top-right,
    // blue bottom-left, yellow bottom-right.
    Texture2D* quadrantTexture()
    {
        const Pixel quadrants[2][2] = {{testsupport::kRed, testsupport::kGreen},
                                       {testsupport::kBlue, testsupport::kYellow}};
        std::vector<unsigned char> texels;
        for (int row = 0; row < kTextureSize; ++row) {
            for (int column = 0; column < kTextureSize; ++column) {
                // Multiplying before dividing matters, since all of this is integer arithmetic:
                // rows 0 to 31 give index 0 and rows 32 to 63 give 1, while row / kTextureSize on
                // its own would be 0 for every row.
                const Pixel& p = quadrants[row * 2 / kTextureSize][column * 2 / kTextureSize];
                texels.insert(texels.end(), p.begin(), p.end());
            }
        }
        auto* image = new kiln::Image();
        // The last argument marks the texels as already premultiplied. The sprites made from this
        // texture therefore premultiply their tint, which the colour test relies on. With alpha
        // 255 in the image the texels themselves are the same either way.
        EXPECT_TRUE(image->initWithRawData(texels.data(), static_cast<ssize_t>(texels.size()), kTextureSize,
                                           kTextureSize, 8, true));
        Texture2D* texture = _director->getTextureCache()->addImage(image, "/progress_quadrants");
        // Gives up the reference that came with new; callers get the texture as a plain pointer
        // and do not release it.
        image->release();
        return texture;
    }

    Sprite* quadrantSprite() { return Sprite::createWithTexture(quadrantTexture()); }

    // The type goes in before the percentage, because a change of type drops whatever geometry a
    // percentage has built. With the default of 0 the new timer has no vertices yet, so a test can
    // still set the midpoint and rate before the first build.
    ProgressTimer* timer(Type type, float percentage = 0.0f)
    {
        ProgressTimer* t = ProgressTimer::create(quadrantSprite());
        EXPECT_NE(t, nullptr);
        t->setType(type);
        t->setPercentage(percentage);
        return t;
    }

    // The vertices as points of the sprite's unit square, read back from
    // their positions; the texture coordinates of the full-texture sprite
    // must agree (v runs downwards through the image).
    static std::vector<Vec2> unitPoints(const ProgressTimer* t)
    {
        std::vector<Vec2> points;
        for (const V2F_C4B_T2F& v : t->getVertexData()) {
            // A vertex at x = 32 becomes 0.5. This holds only for a sprite that shows the whole 64
            // x 64 texture; tests with smaller sprites read the raw vertices instead.
            const Vec2 p(v.vertices.x / kTextureSize, v.vertices.y / kTextureSize);
            EXPECT_NEAR(v.texCoords.u, p.x, kProgressTolerance);
            EXPECT_NEAR(v.texCoords.v, 1.0f - p.y, kProgressTolerance);
            points.push_back(p);
        }
        return points;
    }

    // The size is asserted before the loop so that expected[i] stays within range. A failed ASSERT
    // leaves only this helper, not the calling test, and it needs the helper to return void.
    static void expectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].x, expected[i].x, kProgressTolerance) << "vertex " << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, kProgressTolerance) << "vertex " << i;
        }
    }

    // The timer drawn four times the texture's size at (300, 300): it
    // covers 172..428 on both axes.
    static ProgressTimer* placed(ProgressTimer* t)
    {
        // 64 x 4 = 256, and the anchor in the middle puts 128 on each side of the position. The
        // four colours of the image then meet at (300, 300).
        t->setScale(4.0f);
        t->setPosition(300, 300);
        return t;
    }
};

TEST_F(ProgressTimerTest, CreateTakesTheSpriteAndStartsAsAnEmptyRadialTimer)
{
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);

    Sprite* sprite = quadrantSprite();
    // The count is taken first and compared as a difference, so it does not matter how many
    // references the new sprite already has.
    const auto references = sprite->getReferenceCount();
    ProgressTimer* t = ProgressTimer::create(sprite);
    ASSERT_NE(t, nullptr);
    // The timer keeps its sprite alive with one reference of its own, as there is no parent to do
    // so.
    EXPECT_EQ(sprite->getReferenceCount(), references + 1);
    EXPECT_EQ(t->getSprite(), sprite);
    EXPECT_EQ(sprite->getParent(), nullptr) << "the sprite is not a child";
    EXPECT_EQ(t->getType(), Type::RADIAL);
    EXPECT_EQ(t->getPercentage(), 0.0f);
    EXPECT_EQ(t->getMidpoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(t->getBarChangeRate(), Vec2(1.0f, 1.0f));
    EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(t->getContentSize(), Size(kTextureSize, kTextureSize));
    EXPECT_EQ(t->getGLProgram(), kiln::GLProgramCache::getInstance()->getGLProgram(
                                     kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    EXPECT_TRUE(t->getVertexData().empty());
}

TEST_F(ProgressTimerTest, PercentagesAreClampedAndZeroOnANewTimerBuildsNothing)
{
    ProgressTimer* t = timer(Type::RADIAL);
    // 0 is the percentage a new timer already has, so this is no change and triggers no build.
    t->setPercentage(0);
    EXPECT_TRUE(t->getVertexData().empty());
    t->setPercentage(50);
    // Half a turn gives the midpoint, twelve o'clock, the two right-hand corners and the end point
    // at the bottom.
    EXPECT_EQ(t->getVertexData().size(), 5u);

    // The cases run one after the other on the same timer, and the last must leave it at 0, which
    // the check after the refused value expects. Exact comparison works because 42.5 and the
    // limits 0 and 100 have exact float forms.
    const struct {
        float given;
        float stored;
    } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}, {100, 100}, {-0.001f, 0}};
    for (const auto& c : cases) {
        t->setPercentage(c.given);
        EXPECT_EQ(t->getPercentage(), c.stored) << c.given;
    }
    // Not a number is refused and leaves the timer as it was.
    testing::internal::CaptureStdout();
    // Every ordered comparison with a NaN is false, so clamping by comparisons could let it
    // through; it needs a check of its own.
    t->setPercentage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not a number"), std::string::npos);
    EXPECT_EQ(t->getPercentage(), 0.0f);
}

// One radial timer and the fan expected of it. The points are in the unit square with y upwards
// and in the order of the fan: the midpoint, the start on the top edge, the corners passed
// clockwise, and last the point where the sweep ends.
struct RadialCase {
    const char* name;
    float percentage;
    Vec2 midpoint;
    std::vector<Vec2> points;
};

TEST_F(ProgressTimerTest, RadialTimersFanFromTheMidpointThroughTheCornersPassed)
{
    const Vec2 centre(0.5f, 0.5f);
    const Vec2 twelve(0.5f, 1.0f);
    // The angle is measured at the midpoint, wherever that lies. Half a turn from (0.25, 0.5)
    // points straight down and ends at (0.25, 0), and a quarter turn from (0.5, 0.25) points right
    // and ends at (1, 0.25). The start is likewise straight above the midpoint, at (0.25, 1) in
    // the first of these.
    const RadialCase cases[] = {
        {"0 % is a degenerate fan", 0, centre, {centre, twelve, twelve}},
        {"25 %", 25, centre, {centre, twelve, {1, 1}, {1, 0.5f}}},
        {"50 %", 50, centre, {centre, twelve, {1, 1}, {1, 0}, {0.5f, 0}}},
        {"75 %", 75, centre, {centre, twelve, {1, 1}, {1, 0}, {0, 0}, {0, 0.5f}}},
        {"100 % covers the sprite", 100, centre, {centre, twelve, {1, 1}, {1, 0}, {0, 0}, {0, 1}, twelve}},
        // 36 degrees short of a full turn: 0.5 x tan(36 degrees) left of
        // twelve o'clock.
        {"90 % ends on the top edge left of twelve", 90, centre,
         {centre, twelve, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.136729f, 1}}},
        {"off-centre midpoint", 50, {0.25f, 0.5f}, {{0.25f, 0.5f}, {0.25f, 1}, {1, 1}, {1, 0}, {0.25f, 0}}},
        {"midpoint low down", 25, {0.5f, 0.25f}, {{0.5f, 0.25f}, twelve, {1, 1}, {1, 0.25f}}},
        // A centre on the top edge has no sweep: nothing is shown.
        {"midpoint on the top edge", 50, {0.5f, 1}, {twelve, twelve, twelve}},
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = ProgressTimer::create(quadrantSprite());
        // Set before the percentage, since a new midpoint alone rebuilds nothing.
        t->setMidpoint(c.midpoint);
        // A new timer builds nothing for 0 %.
        if (c.percentage == 0)
            t->setPercentage(1);
        // For the 0 % case this is a step from 1 down to 0, a real change, so a fan is built whose
        // end has fallen back onto its start.
        t->setPercentage(c.percentage);
        expectPoints(unitPoints(t), c.points);
    }
}

// One bar timer and the rectangle it should show, given by its bottom-left (min) and top-right
// (max) corners in the unit square.
struct BarCase {
    const char* name;
    Vec2 rate;
    Vec2 midpoint;
    float percentage;
    Vec2 min;
    Vec2 max;
};

TEST_F(ProgressTimerTest, BarsGrowFromTheMidpointAndShiftInwardsAtTheEdges)
{
    // A rate of 1 lets an axis grow with the percentage, and a rate of 0 keeps it at full extent.
    // The bar is centred on the midpoint and then pushed back inside: 40 % around x = 0.9 would
    // cover 0.7 to 1.1, so it shifts left by 0.1 to 0.6 to 1. Filling from the left is the same
    // rule with the midpoint on the edge, where -0.15 to 0.15 becomes 0 to 0.3.
    const BarCase cases[] = {
        {"fill from the left", {1, 0}, {0, 0.5f}, 30, {0, 0}, {0.3f, 1}},
        {"fill from the left, empty", {1, 0}, {0, 0.5f}, 0, {0, 0}, {0, 1}},
        {"fill from the bottom", {0, 1}, {0.5f, 0}, 40, {0, 0}, {1, 0.4f}},
        {"grow from the centre", {1, 1}, {0.5f, 0.5f}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
        {"near the right edge", {1, 0}, {0.9f, 0.5f}, 40, {0.6f, 0}, {1, 1}},
        {"near the left edge", {1, 0}, {0.1f, 0.5f}, 40, {0, 0}, {0.4f, 1}},
        {"near the top edge", {0, 1}, {0.5f, 0.95f}, 20, {0, 0.8f}, {1, 1}},
        {"full", {1, 1}, {0.3f, 0.7f}, 100, {0, 0}, {1, 1}},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = timer(Type::BAR);
        // Rate and midpoint must both be in place before the percentage, because only a change of
        // percentage builds the strip from them.
        t->setBarChangeRate(c.rate);
        t->setMidpoint(c.midpoint);
        // The detour over 1 makes the following 0 a change; the result is a strip of zero width
        // rather than no vertices.
        if (c.percentage == 0)
            t->setPercentage(1);
        t->setPercentage(c.percentage);
        // Top-left, bottom-left, top-right, bottom-right.
        expectPoints(unitPoints(t), {{c.min.x, c.max.y}, c.min, c.max, {c.max.x, c.min.y}});
    }
}

TEST_F(ProgressTimerTest, AFullTimerRepeatsTheSpriteCornersEvenForTurnedAndFlippedImages)
{
    const struct {
        const char* name;
        bool rotated;
        bool flipped;
    } cases[] = {{"upright", false, false}, {"turned in the sheet", true, false}, {"flipped", false, true},
                 {"turned and flipped", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite shows only a 32 x 16 part of the texture, perhaps turned, so the expected
        // corners come from its own quad and not from unitPoints.
        Sprite* sprite = Sprite::createWithTexture(quadrantTexture(), Rect(8, 4, 32, 16), c.rotated);
        sprite->setFlippedX(c.flipped);
        const kiln::V3F_C4B_T2F_Quad& quad = sprite->getQuad();
        // These are in the same order as the indices in at, so that entry k of both names the same
        // corner.
        const V3F_C4B_T2F* corners[] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
        // A full fan holds the midpoint at 0, twelve o'clock at 1 and 6, and between them the
        // corners clockwise from the top right: 2, 3, 4, 5. The strip has just the four corners,
        // already in the order wanted.
        const struct {
            Type type;
            size_t count;
            // The vertices on the top-left, bottom-left, top-right and
            // bottom-right corners.
            std::array<size_t, 4> at;
        } shapes[] = {{Type::BAR, 4, {0, 1, 2, 3}}, {Type::RADIAL, 7, {5, 4, 2, 3}}};
        for (const auto& shape : shapes) {
            // Both timers of a round use the same sprite, which works because a timer does not
            // take it as a child.
            ProgressTimer* t = ProgressTimer::create(sprite);
            t->setType(shape.type);
            t->setPercentage(100);
            // Guards the indexing below, where the fan is read up to index 5.
            ASSERT_EQ(t->getVertexData().size(), shape.count);
            for (size_t k = 0; k < 4; ++k) {
                const V2F_C4B_T2F& v = t->getVertexData()[shape.at[k]];
                EXPECT_NEAR(v.vertices.x, corners[k]->vertices.x, kProgressTolerance) << "corner " << k;
                EXPECT_NEAR(v.vertices.y, corners[k]->vertices.y, kProgressTolerance) << "corner " << k;
                EXPECT_NEAR(v.texCoords.u, corners[k]->texCoords.u, kProgressTolerance) << "corner " << k;
                EXPECT_NEAR(v.texCoords.v, corners[k]->texCoords.v, kProgressTolerance) << "corner " << k;
            }
        }
    }
}

// Seen from the centre, the right edge spans 45 to 135 degrees, or 12.5 % to 37.5 %. 30 % is 108
// degrees and 35 % is 126, so both sweeps end on it and pass the same single corner.
TEST_F(ProgressTimerTest, WithinOneEdgeOnlyTheLastVertexMoves)
{
    ProgressTimer* t = timer(Type::RADIAL, 30);
    // Only the address is kept, to show later that the vertices were updated in place.
    const V2F_C4B_T2F* array = t->getVertexData().data();
    const std::vector<Vec2> before = unitPoints(t);
    t->setPercentage(35);
    EXPECT_EQ(t->getVertexData().data(), array) << "the array is reused";
    const std::vector<Vec2> after = unitPoints(t);
    ASSERT_EQ(after.size(), 4u);
    expectPoints({after.begin(), after.end() - 1}, {before.begin(), before.end() - 1});
    // The end point moves down the right edge, from y of about 0.338 to about 0.137.
    EXPECT_LT(after.back().y, before.back().y);
}

TEST_F(ProgressTimerTest, AMovedMidpointIsUsedForTheWholeFanAtTheNextChange)
{
    // 10 % and then 5 % both end on the top edge right of twelve o'clock, so
    // the fan keeps its three vertices.
    ProgressTimer* t = timer(Type::RADIAL, 10);
    ASSERT_EQ(t->getVertexData().size(), 3u);
    // The fan will have three vertices before and after the change, so a shortcut that moved just
    // the last one would leave the old centre in vertex 0. The final comparison covers all three
    // to rule that out.
    t->setMidpoint(Vec2(0.5f, 0.2f));
    EXPECT_NEAR(unitPoints(t)[0].y, 0.5f, kProgressTolerance) << "no rebuild before the next change";
    t->setPercentage(5);
    // The hit point lies 18 degrees clockwise from twelve as seen from the
    // new midpoint: 0.8 x tan(18 degrees) to the right of it.
    const float hitX = 0.5f + 0.8f * std::tan(18.0f * 3.14159265f / 180.0f);
    expectPoints(unitPoints(t), {{0.5f, 0.2f}, {0.5f, 1}, {hitX, 1}});
}

TEST_F(ProgressTimerTest, ChangingTypeDropsTheGeometryUntilTheNextPercentageChange)
{
    // 20 % is 72 degrees, past the top-right corner, hence the four vertices expected below.
    ProgressTimer* t = placed(timer(Type::RADIAL, 20));
    runScene({t});
    t->setType(Type::RADIAL);
    EXPECT_EQ(t->getVertexData().size(), 4u) << "the same type keeps it";
    t->setMidpoint(Vec2(0, 0.5f));
    t->setBarChangeRate(Vec2(1, 0));
    EXPECT_EQ(t->getVertexData().size(), 4u) << "midpoint and rate wait for a change";

    t->setType(Type::BAR);
    EXPECT_TRUE(t->getVertexData().empty());
    // With its geometry gone the timer is still in the scene but queues nothing to draw.
    frame();
    EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), 0u);
    // 20 is still the stored percentage, as the change of type did not reset it, so this call does
    // no work.
    t->setPercentage(20);
    EXPECT_TRUE(t->getVertexData().empty()) << "an unchanged percentage builds nothing";
    EXPECT_TRUE(t->getVertexData().empty());
    t->setPercentage(60);
    // The midpoint and the rate set while the timer was radial take effect here, with the first
    // build as a bar.
    expectPoints(unitPoints(t), {{0, 1}, {0, 0}, {0.6f, 1}, {0.6f, 0}});
    frame();
    EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), 1u);
}

TEST_F(ProgressTimerTest, ANewSpriteResizesTheTimerAndDropsTheGeometry)
{
    ProgressTimer* t = timer(Type::BAR, 50);
    Sprite* small = Sprite::createWithTexture(quadrantTexture(), Rect(0, 0, 20, 10));
    t->setSprite(t->getSprite());
    EXPECT_EQ(t->getVertexData().size(), 4u) << "the same sprite keeps it";

    // The vertices were made from the old sprite's quad and would show the wrong size and image,
    // so they cannot outlive it.
    t->setSprite(small);
    EXPECT_EQ(t->getSprite(), small);
    EXPECT_EQ(t->getContentSize(), Size(20, 10));
    EXPECT_TRUE(t->getVertexData().empty());
    // The stored percentage is still 50; a different value is needed to build from the new sprite.
    t->setPercentage(100);
    // Vertex 2 of a strip is the top-right corner, which for a full bar equals the content size.
    expectPoints({t->getVertexData()[2].vertices}, {Vec2(20, 10)});

    // Without a sprite there is nothing to build or draw.
    t->setSprite(nullptr);
    EXPECT_EQ(t->getContentSize(), Size::ZERO);
    // Differs from the stored 100, so the call is not cut short as unchanged and really meets the
    // missing sprite.
    t->setPercentage(30);
    EXPECT_TRUE(t->getVertexData().empty());
    // There is no sprite to hold the colour now, yet the timer must still return what it was
    // given.
    t->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(t->getColor(), Color3B(1, 2, 3));
    runScene({t});
    frame();
    EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), 0u);
}

TEST_F(ProgressTimerTest, ColourAndOpacityAreTheSpritesAndTintEveryVertex)
{
    ProgressTimer* t = timer(Type::RADIAL, 60);
    // Colour and opacity are set on the timer but must arrive at the sprite, whose quad supplies
    // the tint of the vertices.
    t->setColor(Color3B(200, 100, 50));
    t->setOpacity(128);
    EXPECT_EQ(t->getSprite()->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(t->getSprite()->getOpacity(), 128);
    EXPECT_EQ(t->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(t->getOpacity(), 128);
    // The texture has premultiplied alpha, so the sprite premultiplies its
    // colour too; the vertices follow the sprite's quad.
    const Color4B expected = t->getSprite()->getQuad().tl.colors;
    EXPECT_EQ(expected.a, 128);
    // 200 x 128 / 255 is about 100.4, stored as 100.
    EXPECT_EQ(expected.r, 100);
    // Going from 60 % to 90 % adds corners to the fan, so the loop also covers vertices that did
    // not exist when the colour was set.
    t->setPercentage(90);
    for (const V2F_C4B_T2F& v : t->getVertexData()) {
        EXPECT_EQ(v.colors.r, expected.r);
        EXPECT_EQ(v.colors.g, expected.g);
        EXPECT_EQ(v.colors.b, expected.b);
        EXPECT_EQ(v.colors.a, expected.a);
    }
}

TEST_F(ProgressTimerTest, RadialTimersShowTheQuadrantsSweptSoFar)
{
    // What the image shows at a pixel of a placed timer.
    auto imageAt = [](const std::array<int, 2>& p) {
        if (p[0] > 300)
            return p[1] > 300 ? testsupport::kGreen : testsupport::kYellow;
        return p[1] > 300 ? testsupport::kRed : testsupport::kBlue;
    };
    // The pixel 100 pixels from the centre, the given degrees clockwise from
    // twelve o'clock.
    auto atAngle = [](float degrees) {
        const float radians = degrees * 3.14159265f / 180.0f;
        // Sine gives x and cosine gives y because the angle starts at twelve o'clock and runs
        // clockwise. 82 degrees gives (399, 314), just above the horizontal axis, and 98 degrees
        // gives (399, 286), just below it.
        return std::array<int, 2>{static_cast<int>(std::lround(300 + 100 * std::sin(radians))),
                                  static_cast<int>(std::lround(300 + 100 * std::cos(radians)))};
    };
    // Quadrant centres in the order of the sweep: top-right, bottom-right,
    // bottom-left, top-left.
    const std::vector<std::array<int, 2>> centres = {{364, 364}, {364, 236}, {236, 236}, {236, 364}};

    for (int quadrantsShown = 1; quadrantsShown <= 4; ++quadrantsShown) {
        const float percentage = 25.0f * static_cast<float>(quadrantsShown);
        SCOPED_TRACE(percentage);
        ProgressTimer* t = placed(timer(Type::RADIAL, percentage));
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(t);
        if (_director->getRunningScene())
            _director->replaceScene(scene);
        else
            _director->runWithScene(scene);
        // Runs a frame so that the pixels read below come from the scene set just now, not from
        // the previous round.
        frame();

        // Besides the quadrant centres, a point just inside the end of the
        // sweep and one just past it.
        const float end = 3.6f * percentage;
        std::vector<std::array<int, 2>> points = centres;
        points.push_back(atAngle(end - 8));
        points.push_back(atAngle(end + 8));
        const std::vector<Pixel> pixels = pixelsOfNextFrame(points);
        ASSERT_EQ(pixels.size(), points.size());
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(pixels[q], q < quadrantsShown ? imageAt(points[q]) : testsupport::kBlack) << "quadrant " << q;
        EXPECT_EQ(pixels[4], imageAt(points[4])) << "inside the sweep";
        // At 100 % the point past the end is at 368 degrees, which is 8 degrees again and lies in
        // the part already shown.
        EXPECT_EQ(pixels[5], quadrantsShown == 4 ? imageAt(points[5]) : testsupport::kBlack) << "past the sweep";
    }
}

TEST_F(ProgressTimerTest, ABarFillingFromTheLeftShowsTheLeftOfTheImage)
{
    ProgressTimer* t = placed(timer(Type::BAR));
    t->setMidpoint(Vec2(0, 0.5f));
    t->setBarChangeRate(Vec2(1, 0));
    t->setPercentage(30);
    runScene({t});
    // 30 % of 256 pixels from x = 172: up to x = 248.8.
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{200, 364}, {200, 236}, {245, 340}, {255, 364}, {364, 236}});
    EXPECT_EQ(pixels, (std::vector<Pixel>{testsupport::kRed, testsupport::kBlue, testsupport::kRed,
                                          testsupport::kBlack, testsupport::kBlack}));
}

TEST_F(ProgressTimerTest, EachTimerIsOneDrawCall)
{
    ProgressTimer* radial = placed(timer(Type::RADIAL, 25));
    ProgressTimer* bar = placed(timer(Type::BAR, 50));
    // Still at the initial 0 %, so it has no vertices and must add neither a batch nor a vertex to
    // the totals.
    ProgressTimer* empty = placed(timer(Type::BAR, 0));
    bar->setPosition(600, 300);
    runScene({radial, bar, empty});
    frame();
    EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), 2u);
    EXPECT_EQ(_director->getRenderer()->getDrawnVertices(), 8u) << "a fan of 4 and a strip of 4";
}

// ProgressTo, stepped through the action manager on a running timer.
class ProgressToTest : public ProgressTimerTest {
protected:
    // The base fixture must come first, as it provides the director. The empty scene is there so
    // that the tests have a running node to add their timers to.
    void SetUp() override
    {
        ProgressTimerTest::SetUp();
        runScene({});
    }

    ProgressTimer* runningTimer(float percentage)
    {
        ProgressTimer* t = timer(Type::BAR, percentage);
        _director->getRunningScene()->addChild(t);
        return t;
    }

    // Tests step the actions by hand through this, so the time that passes is exactly what they
    // hand in and does not depend on real frames.
    kiln::ActionManager* actions() { return _director->getActionManager(); }
};

TEST_F(ProgressToTest, MovesThePercentageFromWhereTheTimerStands)
{
    const struct {
        const char* name;
        float start;
        float to;
        // Percentage after each 0.25 s frame of a 1 s action; the first
        // frame is its first tick.
        std::vector<float> percentages;
    } cases[] = {
        {"up", 20, 70, {20, 32.5f, 45, 57.5f, 70}},
        {"down", 80, 10, {80, 62.5f, 45, 27.5f, 10}},
        {"beyond 100 is clamped", 50, 150, {50, 75, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = runningTimer(c.start);
        // The action takes its start from the timer's current percentage; create receives only the
        // duration and the goal.
        t->runAction(ProgressTo::create(1, c.to));
        for (size_t i = 0; i < c.percentages.size(); ++i) {
            // The first tick counts as time 0, so it takes five updates to cover one second. The
            // second update of the first case gives 20 + 50 x 0.25 = 32.5.
            actions()->update(0.25f);
            EXPECT_FLOAT_EQ(t->getPercentage(), c.percentages[i]) << "frame " << i;
        }
        // The fifth update both sets the final value and lets the manager drop the finished
        // action.
        EXPECT_EQ(actions()->getNumberOfRunningActionsInTarget(t), 0);
    }
}

TEST_F(ProgressToTest, ACloneStartsAfreshAndThereIsNoReverse)
{
    ProgressTo* original = ProgressTo::create(2, 60);
    EXPECT_EQ(original->reverse(), nullptr);

    ProgressTimer* first = runningTimer(0);
    first->runAction(original);
    // Uses up the first tick, which counts no time, so that the next update is one full second:
    // half of the two, and half of the way from 0 to 60.
    actions()->update(0);
    actions()->update(1);
    ASSERT_FLOAT_EQ(first->getPercentage(), 30);

    // Copied in the middle of a run on purpose: the copy must take over the duration and goal but
    // not the target, the start or the time elapsed.
    ProgressTo* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    EXPECT_EQ(copy->getTarget(), nullptr);
    ProgressTimer* second = timer(Type::RADIAL, 90);
    copy->startWithTarget(second);
    // update takes the fraction of the action done, not seconds: 90 + (60 - 90) x 0.5 = 75. Half a
    // second out of two would have given 82.5.
    copy->update(0.5f);
    EXPECT_FLOAT_EQ(second->getPercentage(), 75) << "from its own start, 90, towards 60";
}

TEST_F(ProgressToTest, OnANodeThatIsNotATimerItDoesNothing)
{
    kiln::Node* node = kiln::Node::create();
    _director->getRunningScene()->addChild(node);
    testing::internal::CaptureStdout();
    // The message is printed while the action starts, so the capture has to begin before this
    // call.
    node->runAction(ProgressTo::create(0.5f, 80));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not a progress timer"), std::string::npos);
    // One tick at time 0 and two of 0.25 s fill the 0.5 s of the action.
    for (int i = 0; i < 3; ++i)
        actions()->update(0.25f);
    EXPECT_EQ(actions()->getNumberOfRunningActionsInTarget(node), 0) << "it still runs its course";
}

} // namespace
