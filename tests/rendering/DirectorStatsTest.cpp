// The director's statistics: the three labels made with the GL view, the
// frame rate they show after frames of known length, the draw calls and
// vertices of the previous frame, and the digits drawn in the bottom-left
// corner only while the statistics are switched on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "kiln/2d/LabelAtlas.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::Configuration;
using kiln::LabelAtlas;
using kiln::Texture2D;
using kiln::Vec2;
using testsupport::kBlack;
using testsupport::Pixel;

using testsupport::kWhite;

class DirectorStatsTest : public testsupport::DirectorGLFixture {
protected:
    // Points map to pixels exactly, so the digits can be probed by pixel.
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        // The next frame is skipped: frames after it last what they are
        // given.
        _director->startAnimation();
        frame();
    }

    std::vector<std::string> texts() const
    {
        return {_director->getFPSLabel()->getString(), _director->getDrawnBatchesLabel()->getString(),
                _director->getDrawnVerticesLabel()->getString()};
    }
};

TEST_F(DirectorStatsTest, TheGLViewMakesThreeLabelsStackedInTheCorner)
{
    struct Line {
        LabelAtlas* label;
        const char* text;
        float y;
    };
    const Line lines[] = {
        {_director->getFPSLabel(), "00.0", 0},
        {_director->getDrawnBatchesLabel(), "000", 22},
        {_director->getDrawnVerticesLabel(), "00000", 44},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        ASSERT_NE(line.label, nullptr);
        EXPECT_EQ(line.label->getString(), line.text);
        EXPECT_EQ(line.label->getPosition(), Vec2(0, line.y));
        EXPECT_FLOAT_EQ(line.label->getScale(), 1.0f);
        EXPECT_EQ(line.label->getItemWidth(), 12);
        EXPECT_EQ(line.label->getItemHeight(), 32);
    }
    Texture2D* digits = _director->getTextureCache()->getTextureForKey("/kl_fps_images");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(_director->getFPSLabel()->getTexture(), digits);
    EXPECT_EQ(digits->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(digits->getPixelsWide(), 999);
    EXPECT_EQ(digits->getPixelsHigh(), 54);
    // The digits' sixteen bits are not left as everyone's default.
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGBA8888);
}

struct FrameRateCase {
    const char* what;
    std::vector<double> deltas;
    const char* text;
};

class DirectorStatsFrameRateTest : public DirectorStatsTest,
                                   public ::testing::WithParamInterface<FrameRateCase> {};

TEST_P(DirectorStatsFrameRateTest, FrameRateIsRenewedOnceMoreThanATenthOfASecondHasPassed)
{
    _director->setDisplayStats(true);
    for (double delta : GetParam().deltas)
        frame(delta);
    EXPECT_EQ(_director->getFPSLabel()->getString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Deltas, DirectorStatsFrameRateTest,
    ::testing::Values(FrameRateCase{"nothing drawn yet", {}, "00.0"},
                      FrameRateCase{"exactly a tenth is not yet over it", {0.05, 0.05}, "00.0"},
                      FrameRateCase{"three frames over 0.15 s", {0.05, 0.05, 0.05}, "20.0 / 0.000"},
                      FrameRateCase{"one long frame", {0.2}, "5.0 / 0.000"},
                      FrameRateCase{"seven frames at 60 a second", std::vector<double>(7, 1.0 / 60), "60.0 / 0.000"},
                      FrameRateCase{"counting starts over after a renewal", {0.2, 0.05, 0.04}, "5.0 / 0.000"},
                      FrameRateCase{"the second renewal", {0.2, 0.05, 0.04, 0.04}, "23.1 / 0.000"}));

TEST_F(DirectorStatsTest, FrameRateShowsTheSecondsThePreviousFrameTook)
{
    _director->setDisplayStats(true);
    // Each frame takes 4 ms from its start to its swap.
    _eaglView->getWindow().setPresentHook([this] { _clock.seconds += 0.004; });
    frame(0.05);
    frame(0.05);
    _eaglView->getWindow().setPresentHook({});
    // The second frame also counts the 4 ms of the first.
    EXPECT_NEAR(_director->getFrameRate(), 2 / 0.104, 0.01);
    EXPECT_EQ(_director->getFPSLabel()->getString(), "19.2 / 0.004");
}

TEST_F(DirectorStatsTest, CountsShowThePreviousFramesDrawCallsAndVertices)
{
    // All three labels draw from one texture in one call, six vertices a
    // character: the texts of each frame set the counts of the next.
    struct Step {
        const char* calls;
        const char* vertices;
    };
    const Step steps[] = {
        {"000", "00000"},                         // nothing rendered before: 4 + 3 + 5 characters now
        {"GL calls:     1", "GL verts:    72"},   // 4 + 15 + 15 characters now
        {"GL calls:     1", "GL verts:   204"},
        {"GL calls:     1", "GL verts:   204"},
    };
    _director->setDisplayStats(true);
    for (const Step& step : steps) {
        frame();
        EXPECT_EQ(_director->getDrawnBatchesLabel()->getString(), step.calls);
        EXPECT_EQ(_director->getDrawnVerticesLabel()->getString(), step.vertices);
    }
    EXPECT_EQ(_director->getFPSLabel()->getString(), "00.0") << "the counts assume an unchanged frame rate";
}

TEST_F(DirectorStatsTest, CountsIncludeTheScenesDrawing)
{
    auto* image = new kiln::Image();
    const unsigned char red[4] = {255, 0, 0, 255};
    ASSERT_TRUE(image->initWithRawData(red, 4, 1, 1, 8));
    Texture2D* texture = _director->getTextureCache()->addImage(image, "red");
    image->release();
    kiln::Sprite* sprite = kiln::Sprite::createWithTexture(texture);
    sprite->setPosition(480, 320);
    runScene({sprite});

    _director->setDisplayStats(true);
    frame();
    frame();
    // The sprite's quad and the statistics' 34 characters, in two calls.
    EXPECT_EQ(_director->getDrawnBatchesLabel()->getString(), "GL calls:     2");
    EXPECT_EQ(_director->getDrawnVerticesLabel()->getString(), "GL verts:   210");
}

TEST_F(DirectorStatsTest, DigitsAreDrawnInTheCornerOnlyWhileSwitchedOn)
{
    // The first "0" of the frame-rate line fills x 0-11, y 0-31, its glyph
    // the lower 22 rows: its top bar spans x 3-8 at y 19-21, its middle row
    // strokes at x 1-2, 5-6 and 9-10 at y 10-12. The other lines start 22
    // and 44 points up.
    const std::vector<PixelProbe> digits = {
        {4, 20, kWhite, "top bar of the frame rate's 0"},
        {1, 11, kWhite, "left stroke of the 0"},
        {5, 11, kWhite, "slash of the 0"},
        {3, 11, kBlack, "inside the 0"},
        {4, 22, kBlack, "between the lines"},
        {4, 22 + 20, kWhite, "top bar of the draw calls line's 0"},
        {4, 44 + 20, kWhite, "top bar of the vertices line's 0"},
        {50, 20, kBlack, "after the frame rate's 4 characters"},
    };
    const std::vector<PixelProbe> nothing = {
        {4, 20, kBlack, "no frame rate"},
        {1, 11, kBlack, "no frame rate"},
        {4, 22 + 20, kBlack, "no draw calls"},
        {4, 44 + 20, kBlack, "no vertices"},
    };
    expectPixelsOfNextFrame(nothing);
    _director->setDisplayStats(true);
    expectPixelsOfNextFrame(digits);
    _director->setDisplayStats(false);
    expectPixelsOfNextFrame(nothing);
}

TEST_F(DirectorStatsTest, ANewGLViewMakesFreshLabels)
{
    _director->setDisplayStats(true);
    frame();
    frame();
    ASSERT_EQ(_director->getDrawnBatchesLabel()->getString(), "GL calls:     1");

    LabelAtlas* oldLabel = _director->getDrawnBatchesLabel();
    Texture2D* oldDigits = _director->getTextureCache()->getTextureForKey("/kl_fps_images");
    oldLabel->retain();
    oldDigits->retain();
    _director->createStatsLabel();

    EXPECT_NE(_director->getDrawnBatchesLabel(), oldLabel);
    EXPECT_EQ(oldLabel->getReferenceCount(), 1u) << "the director let the old label go";
    Texture2D* digits = _director->getTextureCache()->getTextureForKey("/kl_fps_images");
    EXPECT_NE(digits, oldDigits);
    EXPECT_EQ(_director->getDrawnBatchesLabel()->getTexture(), digits);
    EXPECT_EQ(texts(), (std::vector<std::string>{"00.0", "000", "00000"}));
    oldLabel->release();
    oldDigits->release();

    // The fresh labels show the counts again from the next frame.
    frame();
    EXPECT_EQ(_director->getDrawnBatchesLabel()->getString(), "GL calls:     1");
}

class DirectorStatsFromConfigurationTest : public DirectorStatsTest {
protected:
    void SetUp() override
    {
        Configuration::getInstance()->setValue("kiln.display_fps", kiln::Value(true));
        DirectorStatsTest::SetUp();
    }
};

TEST_F(DirectorStatsFromConfigurationTest, TheSwitchComesFromTheConfiguration)
{
    EXPECT_TRUE(_director->isDisplayStats());
    expectPixelsOfNextFrame({{4, 20, kWhite, "top bar of the frame rate's 0"}});
}

} // namespace
