// System-font labels: the platform renders the whole text into one texture
// that a child sprite shows, at the render scale; colours, outline (the
// stroke), shadow sprite and fading, read back from the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/renderer/Texture2D.h"

namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::Label;
using kiln::LabelEffect;
using kiln::Size;
using kiln::Sprite;
using testsupport::Pixel;

class LabelSystemFontTest : public testsupport::LabelFixture {
protected:
    // "HHHH" in Arial 40, centred on (480, 320): its strokes cross row 320
    // between x 380 and 580.
    Label* hLabel()
    {
        Label* label = Label::createWithSystemFont("HHHH", "Arial", 40);
        label->setPosition(480, 320);
        return label;
    }

    // The sprite showing the rendered text: the label's first sprite child.
    static Sprite* textSprite(Label* label)
    {
        // Asking for the size renders a pending change, which can replace the sprite. A pointer
        // from an earlier call may therefore be out of date after the label has changed.
        label->getContentSize();
        for (kiln::Node* child : label->getChildren()) {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                return sprite;
        }
        // Reached when the label has no sprite child, so callers that use the result must expect
        // null.
        return nullptr;
    }

    // Across the letters of hLabel at height y.
    std::vector<Pixel> rowOfNextFrame(int y = 320) { return LabelFixture::rowOfNextFrame(y, 360, 600); }

    // The result is signed, so one count can be subtracted from another without wrapping round.
    template <typename Test>
    static long count(const std::vector<Pixel>& pixels, Test test)
    {
        return std::count_if(pixels.begin(), pixels.end(), test);
    }
};

using testsupport::isLit;
using testsupport::isWhite;

TEST_F(LabelSystemFontTest, TextIsDrawnWhiteInTheTextColourAndTintedByTheLabelColour)
{
    struct Case {
        const char* what;
        std::function<void(Label*)> setUp;
        std::function<bool(const Pixel&)> strokes;
    };
    // The text colour goes into the rendered text, while the label colour multiplies what is
    // shown: white text times green gives (0, 255, 0).
    const Case cases[] = {
        {"white by default", [](Label*) {}, isWhite},
        {"in the text colour", [](Label* l) { l->setTextColor(Color4B::RED); },
         [](const Pixel& p) { return p[0] > 200 && p[1] < 40 && p[2] < 40; }},
        {"tinted by the label colour", [](Label* l) { l->setColor(Color3B::GREEN); },
         [](const Pixel& p) { return p[1] > 200 && p[0] < 40 && p[2] < 40; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = hLabel();
        // Applied before the label is in a scene, so the first frame already shows the change.
        c.setUp(label);
        // A new scene for each case keeps the label of the case before out of the picture.
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(label);
        showScene(scene);
        const std::vector<Pixel> row = rowOfNextFrame();
        // "HHHH" has eight upright strokes, so more than eight pixels means more than one full
        // pixel per upright on average.
        EXPECT_GT(count(row, c.strokes), 8);
        // Anything else lit is the strokes' anti-aliased edge, in the same hue.
        EXPECT_LT(count(row, isLit) - count(row, c.strokes), count(row, c.strokes));
    }
}

TEST_F(LabelSystemFontTest, TheOutlineIsTheStrokeOfTheRenderedText)
{
    Label* label = hLabel();
    label->enableOutline(Color4B::BLUE, 3);
    // The effect type changes at once, before anything is rendered.
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    runScene({label});
    const kiln::FontDefinition& definition = label->getFontDefinition();
    EXPECT_TRUE(definition.strokeEnabled);
    EXPECT_EQ(definition.strokeSize, 3.0f);
    // The stroke colour has three channels, so the alpha of the outline colour has no place in it.
    EXPECT_EQ(definition.strokeColor, Color3B::BLUE);
    const std::vector<Pixel> row = rowOfNextFrame();
    // White is strong in blue as well; the low red is what tells the outline from the text.
    EXPECT_GT(count(row, [](const Pixel& p) { return p[2] > 200 && p[0] < 60; }), 4) << "blue around the strokes";
    EXPECT_GT(count(row, isWhite), 4) << "white strokes inside";

    // Outside TrueType labels the outline only needs switching off: the
    // system font stays.
    label->disableEffect();
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_EQ(label->getSystemFontSize(), 40.0f);
    // A frame is drawn before the definition is checked, so that the change has been carried
    // through to the rendering.
    const std::vector<Pixel> plain = rowOfNextFrame();
    EXPECT_FALSE(label->getFontDefinition().strokeEnabled);
    EXPECT_EQ(count(plain, [](const Pixel& p) { return p[2] > 200 && p[0] < 60; }), 0);
}

TEST_F(LabelSystemFontTest, AnOutlineOfNoSizeOnlySetsTheColour)
{
    Label* label = hLabel();
    label->enableOutline(Color4B::BLUE, 0);
    // A size of zero does not count as an outline, so the effect type stays NORMAL although the
    // colour below has been stored.
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    EXPECT_EQ(label->getEffectColor().b, 255);
    // Brings the font definition up to date; without it the stroke flag could be a leftover from
    // before the call.
    label->getContentSize();
    EXPECT_FALSE(label->getFontDefinition().strokeEnabled);
}

TEST_F(LabelSystemFontTest, AShadowSpriteShowsTheTextAgainAtTheOffset)
{
    // Upright bars, so that the shadow shows beside each one.
    Label* label = hLabel();
    label->setString("IIII");
    // An offset of 6 to the right moves the shadow out from behind the narrow bars, and a blur of
    // 0 keeps its colour full.
    label->enableShadow(Color4B(255, 0, 0, 255), Size(6, 0), 0);
    runScene({label});
    EXPECT_EQ(label->getChildrenCount(), 2) << "the text sprite and the shadow sprite";
    const std::vector<Pixel> row = rowOfNextFrame();
    EXPECT_GT(count(row, isWhite), 4) << "the text over its shadow";
    // White has full red too, so low green is needed to pick out the shadow.
    EXPECT_GT(count(row, [](const Pixel& p) { return p[0] > 200 && p[1] < 60; }), 4) << "red beside each bar";

    label->disableEffect();
    EXPECT_FALSE(label->isShadowEnabled());
    // The flag is off already, but the shadow sprite is only counted as gone after a frame has
    // been drawn.
    const std::vector<Pixel> plain = rowOfNextFrame();
    EXPECT_EQ(label->getChildrenCount(), 1);
    EXPECT_EQ(count(plain, [](const Pixel& p) { return p[0] > 200 && p[1] < 60; }), 0);
}

TEST_F(LabelSystemFontTest, AFadedLabelFadesItsText)
{
    Label* faded = hLabel();
    faded->setOpacity(0);
    Label* half = hLabel();
    // The two labels lie on different rows, so each can be read by itself.
    half->setPosition(480, 200);
    half->setOpacity(128);
    runScene({faded, half});
    EXPECT_EQ(count(rowOfNextFrame(320), isLit), 0) << "nothing of a transparent text";
    const std::vector<Pixel> row = rowOfNextFrame(200);
    // Edge pixels are darker through anti-aliasing. The brightest pixel lies fully inside a stroke
    // and shows the opacity itself: 255 * 128 / 255 = 128.
    const auto brightest = std::max_element(row.begin(), row.end(), [](const Pixel& a, const Pixel& b) {
        return a[0] < b[0];
    });
    EXPECT_NEAR((*brightest)[0], 128, 3) << "half-opaque white over black";

    // Premultiplied text must be shown premultiplied, whatever the label's
    // own flag, or a transparent text would still be added on top.
    for (bool labelFlag : {false, true}) {
        half->setOpacityModifyRGB(labelFlag);
        const Sprite* text = textSprite(half);
        // The label's flag alone decides only for a texture that is not premultiplied. With a
        // premultiplied one the sprite's flag is true in both rounds of the loop.
        EXPECT_EQ(text->isOpacityModifyRGB(), labelFlag || text->getTexture()->hasPremultipliedAlpha());
    }
}

TEST_F(LabelSystemFontTest, TheRenderScaleRendersLargerAndShowsScaledDown)
{
    Label* plain = Label::createWithSystemFont("Sharp text", "Arial", 20);
    Label* sharp = Label::createWithSystemFont("Sharp text", "Arial", 20);
    sharp->setSystemFontRenderScale(2.0f);
    EXPECT_EQ(sharp->getSystemFontRenderScale(), 2.0f);

    Sprite* plainSprite = textSprite(plain);
    Sprite* sharpSprite = textSprite(sharp);
    ASSERT_NE(plainSprite, nullptr);
    ASSERT_NE(sharpSprite, nullptr);
    // The nominal 20 times the render scale of 2. The sprite then shows the larger texture at 1 /
    // 2 = 0.5, which brings it back to its nominal size.
    EXPECT_EQ(sharp->getFontDefinition().fontSize, 40);
    EXPECT_EQ(sharpSprite->getScale(), 0.5f);
    EXPECT_EQ(plainSprite->getScale(), 1.0f);
    const int plainHigh = plainSprite->getTexture()->getPixelsHigh();
    // Near, not equal: a font rendered at 40 need not be exactly twice as high in pixels as at 20.
    EXPECT_NEAR(sharpSprite->getTexture()->getPixelsHigh(), 2 * plainHigh, 3);
    // The label keeps its nominal size.
    EXPECT_EQ(sharp->getContentSize(), sharpSprite->getTexture()->getContentSize() / 2);
    EXPECT_NEAR(sharp->getContentSize().height, plain->getContentSize().height, 2);
    // The tolerance is wider than for the height because small differences add up over the ten
    // characters.
    EXPECT_NEAR(sharp->getContentSize().width, plain->getContentSize().width, 4);
}

TEST_F(LabelSystemFontTest, TheFontDefinitionFollowsTheLabel)
{
    struct Case {
        const char* what;
        std::function<void(Label*)> setUp;
        int fontSize;
        Size dimensions;
    };
    // In the second row 12 * 2 = 24 and (100, 30) * 2 = (200, 60). In the third the width is 0, so
    // the line width of 200 takes its place and becomes 400; its font size is the 12 from
    // creation, doubled.
    const Case cases[] = {
        {"a size is truncated", [](Label* l) { l->setSystemFontSize(12.5f); }, 12, Size::ZERO},
        {"the render scale multiplies size and dimensions",
         [](Label* l) {
             l->setSystemFontSize(12);
             l->setDimensions(100, 30);
             l->setSystemFontRenderScale(2);
         },
         24, Size(200, 60)},
        {"without a width the maximum line width wraps",
         [](Label* l) {
             l->setDimensions(0, 30);
             l->setMaxLineWidth(200);
             l->setSystemFontRenderScale(2);
         },
         24, Size(400, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::createWithSystemFont("text", "Arial", 12);
        c.setUp(label);
        // The definition is read after this query, which applies the setters' changes.
        label->getContentSize();
        EXPECT_EQ(label->getFontDefinition().fontName, "Arial");
        EXPECT_EQ(label->getFontDefinition().fontSize, c.fontSize);
        EXPECT_EQ(label->getFontDefinition().dimensions, c.dimensions);
    }
}

TEST_F(LabelSystemFontTest, OnlyAChangeRendersTheTextAgain)
{
    Label* label = Label::createWithSystemFont("text", "Arial", 20);
    label->setSystemFontRenderScale(2.0f);
    // The render scale is set before this, so the sprite already belongs to the state that the
    // repeated calls below leave alone.
    Sprite* first = textSprite(label);
    ASSERT_NE(first, nullptr);

    // All three setters get the value the label already has. A setter that marked a change
    // regardless would make the next size query render again and replace the sprite.
    label->setSystemFontRenderScale(2.0f);
    label->setSystemFontName("Arial");
    label->setString("text");
    EXPECT_EQ(textSprite(label), first) << "nothing changed";

    label->setSystemFontSize(22);
    EXPECT_NE(textSprite(label), first);
}

TEST_F(LabelSystemFontTest, ATranslucentTextColourIsRenderedAgainAtEveryDraw)
{
    Label* opaque = Label::createWithSystemFont("text", "Arial", 20);
    Label* translucent = Label::createWithSystemFont("text", "Arial", 20);
    translucent->setTextColor(Color4B(255, 255, 255, 128));
    opaque->setPosition(200, 200);
    translucent->setPosition(400, 200);
    runScene({opaque, translucent});
    // Both sprites are taken after runScene and compared after one more frame. Nothing is set in
    // between, so a new sprite can only come from the drawing.
    Sprite* opaqueSprite = textSprite(opaque);
    Sprite* translucentSprite = textSprite(translucent);
    translucentSprite->retain(); // so that its replacement cannot take its address
    frame();
    EXPECT_EQ(textSprite(opaque), opaqueSprite);
    // Still attached, which shows that the opaque label kept this sprite and did not merely find
    // one at the same address.
    EXPECT_EQ(opaqueSprite->getParent(), opaque);
    EXPECT_NE(textSprite(translucent), translucentSprite);
    EXPECT_EQ(translucentSprite->getParent(), nullptr);
    translucentSprite->release();
}

TEST_F(LabelSystemFontTest, ARenderScaleMustBePositive)
{
    Label* label = Label::createWithSystemFont("text", "Arial", 20);
    // NAN fails every comparison, so a test for "zero or less" would not catch it, and INFINITY
    // passes such a test. Both need a check of their own.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        // Started afresh for each value, so each refusal has to log its own line.
        testing::internal::CaptureStdout();
        label->setSystemFontRenderScale(bad);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("refusing render scale"), std::string::npos);
        // The scale in force stays; a bad value is neither clamped nor stored.
        EXPECT_EQ(label->getSystemFontRenderScale(), 1.0f);
    }
}

TEST_F(LabelSystemFontTest, AFontDefinitionIsUsedAsGivenWithTheLabelsOwnShadow)
{
    Label* label = Label::createWithSystemFont("text", "Arial", 20);
    kiln::FontDefinition definition;
    definition.fontName = "DejaVu Sans";
    definition.fontSize = 30;
    definition.fontFillColor = Color3B::WHITE;
    definition.shadowEnabled = true;
    definition.shadowOpacity = 0.4f;
    definition.shadowOffset = Size(3, -3);
    label->setFontDefinition(definition);

    EXPECT_TRUE(label->isShadowEnabled());
    // The label takes the shadow settings over and clears them in the definition; otherwise the
    // shadow would be rendered into the text and shown by the shadow sprite as well.
    EXPECT_FALSE(label->getFontDefinition().shadowEnabled) << "the label draws the shadow itself";
    EXPECT_EQ(label->getShadowOffset(), Size(3, -3));
    // A later font name must not leak into the given definition. The size query after it gives the
    // label the chance to rebuild, so the check does not pass merely because nothing has run yet.
    label->setSystemFontName("Arial");
    label->getContentSize();
    EXPECT_EQ(label->getFontDefinition().fontName, "DejaVu Sans") << "the definition is kept as given";
    EXPECT_EQ(label->getFontDefinition().fontSize, 30);
}

TEST_F(LabelSystemFontTest, AnEmptyTextHasNoSizeAndDrawsNothing)
{
    Label* label = Label::createWithSystemFont("", "Arial", 20);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    label->setPosition(480, 320);
    runScene({label});
    // With a position inside the window, zero draw calls mean that nothing was submitted, not that
    // something was culled.
    EXPECT_EQ(drawCallsOfNextFrame(), 0u);
    EXPECT_EQ(label->getCommonLineHeight(), 0);
}

} // namespace
