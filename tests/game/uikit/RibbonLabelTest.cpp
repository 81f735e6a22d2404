// The ribbon label: text rendered into its texture and drawn as two quads,
// read back from the screen; the 394-point limit and the cross-fade.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "UI/RibbonLabel.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Renderer.h"

namespace {

class RibbonLabelTest : public uikittest::UikitFixture {
protected:
    // How many points of a grid over the box show the white text.
    int litPoints(float x0, float y0, float w, float h)
    {
        std::vector<std::array<int, 2>> points;
        for (float y = y0 + 2; y < y0 + h; y += 3)
            for (float x = x0 + 2; x < x0 + w; x += 3)
                points.push_back({static_cast<int>(x), static_cast<int>(y)});
        int lit = 0;
        for (const auto& pixel : pixelsOfNextFrame(points))
            lit += pixel[0] > 128 ? 1 : 0;
        return lit;
    }
};

} // namespace

TEST_F(RibbonLabelTest, TextShowsThroughBothQuadsAndOpacityHidesIt)
{
    RibbonLabel* ribbon = RibbonLabel::create(300, 60);
    ASSERT_NE(ribbon, nullptr);
    ribbon->setText("MMMMMMMM", kFontConfig40Bold);
    ribbon->setPosition(100, 100);
    runScene({ribbon});
    EXPECT_GT(litPoints(100, 100, 150, 60), 10) << "left half";
    EXPECT_GT(litPoints(250, 100, 150, 60), 10) << "right half";
    EXPECT_EQ(litPoints(420, 100, 100, 60), 0) << "nothing outside the ribbon";

    // Folding the right quad onto a sliver leaves the left half alone.
    ribbon->SetRightQuad({150, 0}, {150, 60}, {152, 0}, {152, 60});
    EXPECT_GT(litPoints(100, 100, 150, 60), 10);
    EXPECT_EQ(litPoints(260, 100, 140, 60), 0);

    ribbon->setOpacity(0);
    EXPECT_EQ(litPoints(100, 100, 150, 60), 0);
    ribbon->setOpacity(255);
    EXPECT_GT(litPoints(100, 100, 150, 60), 10);
}

// Faded in or set, a text keeps to the width limit: the intro's faded-in
// lines ran over the ribbon's ends.
TEST_F(RibbonLabelTest, SetAndFadedTextsKeepToTheWidthLimit)
{
    const std::string wide(60, 'W');
    RibbonLabel* ribbon = RibbonLabel::create(200, 40);
    runScene({ribbon});
    ribbon->setText(wide, kFontConfig24);
    kiln::Label* label = ribbon->GetCurrentLabel();
    EXPECT_NEAR(ribbon->GetTextWidth(), 394.0f, 0.01f);
    EXPECT_NEAR(ribbon->GetWidth(), 394.0f, 0.01f) << "the texture grows to the text";
    ribbon->setText("Short", kFontConfig24);
    EXPECT_EQ(ribbon->GetCurrentLabel(), label) << "the label object is re-used";
    EXPECT_NEAR(ribbon->GetWidth(), 394.0f, 0.01f) << "the texture never shrinks";

    ribbon->setTextWithFade(wide, kFontConfig24);
    EXPECT_NE(ribbon->GetCurrentLabel(), label);
    EXPECT_EQ(ribbon->GetPreviousLabel(), label);
    EXPECT_NEAR(ribbon->GetTextWidth(), 394.0f, 0.01f) << "the faded-in text is held to the limit too";
    EXPECT_NEAR(ribbon->GetWidth(), 394.0f, 0.01f);

    // A second fade at once drops the label that was fading out.
    kiln::Label* fadingIn = ribbon->GetCurrentLabel();
    ribbon->setTextWithFade("Third", kFontConfig24);
    EXPECT_EQ(ribbon->GetPreviousLabel(), fadingIn);
    EXPECT_EQ(label->getParent(), nullptr);
}

TEST_F(RibbonLabelTest, AFadeEndsWithOnlyTheNewTextAfterOneSecond)
{
    RibbonLabel* ribbon = RibbonLabel::create(300, 60);
    ribbon->setText("Old", kFontConfig24);
    runScene({ribbon});
    ribbon->setTextWithFade("New", kFontConfig24);
    EXPECT_EQ(ribbon->GetCurrentLabel()->getOpacity(), 0);
    for (int i = 0; i < 70; ++i)
        frame();
    EXPECT_EQ(ribbon->GetPreviousLabel(), nullptr);
    EXPECT_EQ(ribbon->GetCurrentLabel()->getOpacity(), 255);
    EXPECT_EQ(ribbon->GetCurrentLabel()->getString(), "New");
}

// The kingdom's banners move their ribbon's halves every frame: that must not
// draw the text into the texture again (a texture drawn and shown in one
// frame makes the GL driver finish everything drawn before it). Only a new
// text is drawn into it.
TEST_F(RibbonLabelTest, OnlyANewTextIsDrawnIntoTheTexture)
{
    RibbonLabel* ribbon = RibbonLabel::create(300, 60);
    ASSERT_NE(ribbon, nullptr);
    ribbon->setText("MMMMMMMM", kFontConfig40Bold);
    ribbon->setPosition(100, 100);
    runScene({ribbon});
    const auto drawsOfAFrame = [this] {
        _director->drawNextFrame();
        frame();
        return _director->getRenderer()->getDrawnBatches();
    };
    drawsOfAFrame();
    const size_t still = drawsOfAFrame();
    for (int i = 1; i <= 3; ++i) {
        const float x = 150.0f + 10.0f * static_cast<float>(i);
        ribbon->SetLeftQuad({0, 0}, {0, 60}, {x, 0}, {x, 60});
        ribbon->SetRightQuad({x, 0}, {x, 60}, {300, 0}, {300, 60});
        ribbon->setOpacity(static_cast<GLubyte>(255 - 20 * i));
        EXPECT_EQ(drawsOfAFrame(), still) << "frame " << i << ": the quads moved, the text did not";
    }
    ribbon->setText("WWWW", kFontConfig40Bold);
    EXPECT_GT(drawsOfAFrame(), still) << "the new text is drawn into the texture";
    EXPECT_EQ(drawsOfAFrame(), still);
}
