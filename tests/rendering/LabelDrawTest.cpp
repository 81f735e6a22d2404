// Atlas labels on screen: letters of bitmap, char-map and TrueType fonts
// read back from the frame, their colours and effects, and what a label
// costs in draw calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Texture2D.h"

namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::Label;
using kiln::LabelEffect;
using kiln::Size;
using kiln::Vec2;
using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
using testsupport::kWhite;
using testsupport::Pixel;

// Draws labels of the three atlas font kinds and judges them by pixels of the next frame, by the
// number of draw calls and by the state the label reports. Most cases use the grid font, whose
// letter positions are known exactly, so single pixels can be probed. TrueType shapes are not
// known to the pixel, so those tests count pixels by colour along a row or compare sizes. They
// load the font from the fixed path below and fail if it is not there. A label may change between
// two checks, since each reading draws a new frame.
const char* const kTrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelDrawTest : public testsupport::LabelFixture {
protected:
    // "ab" of the grid font centred on (100, 100): the label's box is 90..110
    // across and up; "a" covers 91..99 across and 92..108 up, "b" 101..109.
    Label* gridLabel(const std::string& text = "ab")
    {
        Label* label = Label::createWithBMFont(testsupport::gridFontPath(), text);
        EXPECT_NE(label, nullptr);
        label->setPosition(100, 100);
        return label;
    }

    // How many pixels of a row of the next frame pass the test.
    template <typename Test>
    long countInRow(int y, int fromX, int toX, Test test)
    {
        // Both ends are included: 380 to 580 is 201 pixels.
        const std::vector<Pixel> pixels = rowOfNextFrame(y, fromX, toX);
        return std::count_if(pixels.begin(), pixels.end(), test);
    }
};

TEST_F(LabelDrawTest, BitmapFontLettersAreDrawnWhereTheLayoutPutsThem)
{
    runScene({gridLabel()});
    // The letters fill rows 92 to 107, so 91 and 108 are the first rows outside them. Column 100
    // is the one-pixel x offset of "b".
    expectPixelsOfNextFrame({
        {95, 100, kWhite, "inside a"},
        {100, 100, kBlack, "between a and b"},
        {105, 100, kWhite, "inside b"},
        {95, 91, kBlack, "below a (its y offset)"},
        {95, 108, kBlack, "above a"},
    });
}

TEST_F(LabelDrawTest, TheLabelColourAndOpacityTintItsLetters)
{
    Label* red = gridLabel();
    red->setColor(Color3B::RED);
    Label* hidden = gridLabel();
    // At this position its "a" covers 191 to 199, so the probe at 195 would be lit if the opacity
    // were ignored.
    hidden->setPosition(200, 100);
    hidden->setOpacity(0);
    runScene({red, hidden});
    expectPixelsOfNextFrame({
        {95, 100, kRed, "a red letter"},
        {195, 100, kBlack, "a transparent letter"},
    });
}

TEST_F(LabelDrawTest, AShadowIsTheLettersAgainBehindThemAtTheOffset)
{
    Label* label = gridLabel();
    // The blur of 5 is asked for to show that it is dropped. Moved by (3, -3), the shadow of "a"
    // covers x 94 to 102 and y 89 to 105, so (100, 90) is in the shadow and clear of both letters.
    // A shadow moved up instead would light (95, 108).
    label->enableShadow(Color4B(0, 0, 255, 255), Size(3, -3), 5);
    EXPECT_EQ(label->getShadowBlurRadius(), 0) << "shadows are never blurred";
    EXPECT_EQ(label->getShadowOffset(), Size(3, -3));
    runScene({label});
    expectPixelsOfNextFrame({
        {95, 100, kWhite, "the letter over its shadow"},
        {100, 90, kBlue, "the shadow of a, right of and below it"},
        {95, 108, kBlack, "nothing above"},
    });

    label->disableEffect();
    expectPixelsOfNextFrame({{100, 90, kBlack, "the shadow is gone"}});
}

TEST_F(LabelDrawTest, ALabelIsOneDrawCallPerPageAndOneMoreForItsShadow)
{
    struct Case {
        const char* what;
        std::function<void(Label*)> setUp;
        size_t drawCalls;
    };
    // The zero rows also show that the scene costs no draw call of its own, so the other counts
    // belong to the label alone. Two lines stay at one call because their letters share a page.
    const Case cases[] = {
        {"plain", [](Label*) {}, 1},
        {"shadowed", [](Label* label) { label->enableShadow(Color4B::BLACK, Size(2, -2), 0); }, 2},
        {"empty", [](Label* label) { label->setString(""); }, 0},
        {"invisible", [](Label* label) { label->setVisible(false); }, 0},
        {"out of view", [](Label* label) { label->setPosition(-500, -500); }, 0},
        {"two lines", [](Label* label) { label->setString("ab\ncd"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = gridLabel();
        c.setUp(label);
        // A new scene for each case keeps the previous label out of the count.
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(label);
        showScene(scene);
        EXPECT_EQ(drawCallsOfNextFrame(), c.drawCalls);
    }
}

TEST_F(LabelDrawTest, CharMapLettersAreCellsOfTheImage)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setCharMap(cellTexture(40, 10), 10, 10, '0'));
    label->setString("3210");
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    EXPECT_EQ(label->getContentSize(), Size(40, 10));
    // expectCells3210() expects the bottom-left corner at (100, 100), but a Label is placed by its
    // centre unless told otherwise.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(100, 100);
    runScene({label});
    expectCells3210();
}

TEST_F(LabelDrawTest, TrueTypeLettersTakeTheTextColourAndTheOutlineColour)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(kiln::TTFConfig(kTrueTypeFont, 40)));
    // A row through four H's crosses eight uprights, which gives the counts below enough pixels to
    // rest on.
    label->setString("HHHH");
    label->setTextColor(Color4B::RED);
    label->setPosition(480, 320);
    runScene({label});
    const auto isRed = [](const Pixel& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    const auto isBlue = [](const Pixel& p) { return p[2] > 200 && p[0] < 60; };
    // Lit, but with more than a trace of green or blue: not the text colour.
    const auto isNotRed = [](const Pixel& p) { return p[1] > 60 || p[2] > 60; };
    EXPECT_GT(countInRow(320, 380, 580, isRed), 8) << "red strokes of the H";
    // Smoothed edges fade from red to black and keep green and blue low, so even one match means
    // another colour got into the letters.
    EXPECT_EQ(countInRow(320, 380, 580, isNotRed), 0);

    label->enableOutline(Color4B::BLUE, 2);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    // The outline is kept in the font configuration as well as in the effect type, so
    // disableEffect() has to reset both.
    EXPECT_EQ(label->getTTFConfig().outlineSize, 2);
    EXPECT_GT(countInRow(320, 380, 580, isBlue), 4) << "blue rims around the strokes";
    EXPECT_GT(countInRow(320, 380, 580, isRed), 4) << "the strokes stay red";

    label->disableEffect();
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(countInRow(320, 380, 580, isBlue), 0);
}

TEST_F(LabelDrawTest, EachFontAndEffectDrawsWithItsProgram)
{
    using kiln::GLProgram;
    struct Case {
        const char* what;
        std::function<bool(Label*)> setUp;
        const char* program;
        LabelEffect effect;
    };
    const Case cases[] = {
        {"bitmap font", [](Label* l) { return l->setBMFontFilePath(testsupport::gridFontPath()); },
         GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, LabelEffect::NORMAL},
        {"TrueType", [](Label* l) { return l->setTTFConfig(kiln::TTFConfig(kTrueTypeFont, 20)); },
         GLProgram::SHADER_NAME_LABEL_NORMAL, LabelEffect::NORMAL},
        {"TrueType outlined",
         [](Label* l) { return l->setTTFConfig(kiln::TTFConfig(kTrueTypeFont, 20, kiln::GlyphCollection::DYNAMIC,
                                                                nullptr, false, 1)); },
         GLProgram::SHADER_NAME_LABEL_OUTLINE, LabelEffect::OUTLINE},
        {"distance field",
         [](Label* l) { return l->setTTFConfig(kiln::TTFConfig(kTrueTypeFont, 25, kiln::GlyphCollection::DYNAMIC,
                                                                nullptr, true)); },
         GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, LabelEffect::NORMAL},
        {"distance field with glow",
         [](Label* l) {
             // The font goes first: the glow takes effect only on a label that already has a
             // distance field, as the next case shows.
             const bool set = l->setTTFConfig(
                 kiln::TTFConfig(kTrueTypeFont, 25, kiln::GlyphCollection::DYNAMIC, nullptr, true));
             l->enableGlow(Color4B::YELLOW);
             return set;
         },
         GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, LabelEffect::GLOW},
        {"glow without a distance field changes nothing",
         [](Label* l) {
             const bool set = l->setTTFConfig(kiln::TTFConfig(kTrueTypeFont, 20));
             l->enableGlow(Color4B::YELLOW);
             return set;
         },
         GLProgram::SHADER_NAME_LABEL_NORMAL, LabelEffect::NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::create();
        ASSERT_TRUE(c.setUp(label));
        // Comparing pointers is enough, as the cache hands out the shared program for a name. The
        // label has no text yet, so the program must be chosen when the font is set and not at the
        // first layout.
        EXPECT_EQ(label->getGLProgram(), kiln::GLProgramCache::getInstance()->getGLProgram(c.program));
        EXPECT_EQ(label->getLabelEffectType(), c.effect);
    }
}

TEST_F(LabelDrawTest, ADistanceFieldLabelReportsItsScaleWithoutTheFontScale)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(
        kiln::TTFConfig(kTrueTypeFont, 25, kiln::GlyphCollection::DYNAMIC, nullptr, true)));
    // Rendered at 50 pixels, drawn at 25.
    EXPECT_FLOAT_EQ(label->getFontScale(), 0.5f);
    // getScale() gives the node's raw scale, font scale included, while getScaleX() divides the
    // font scale out: 0.5 / 0.5 = 1.
    EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
    // The font scale is multiplied in before the value is stored: 2.0 * 0.5 = 1.0, which
    // getScale() returns below.
    label->setScale(2.0f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f) << "the node itself is drawn at twice the font scale";

    // An outline takes the distance field away.
    Label* outlined = Label::create();
    ASSERT_TRUE(outlined->setTTFConfig(
        kiln::TTFConfig(kTrueTypeFont, 25, kiln::GlyphCollection::DYNAMIC, nullptr, true, 1)));
    // When both are requested the outline wins and the flag is cleared in the stored
    // configuration. No font scale is involved then, so the scale set is the scale read.
    EXPECT_FALSE(outlined->getTTFConfig().distanceFieldEnabled);
    EXPECT_EQ(outlined->getLabelEffectType(), LabelEffect::OUTLINE);
    outlined->setScale(2.0f);
    EXPECT_FLOAT_EQ(outlined->getScaleX(), 2.0f);
}


TEST_F(LabelDrawTest, APurgeNoticeForItsAtlasLaysATrueTypeLabelOutAgain)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(kiln::TTFConfig(kTrueTypeFont, 40)));
    label->setString("Hg");
    Label* bitmap = gridLabel();
    runScene({label, bitmap});
    const Size unclipped = label->getContentSize();

    // The clip margin changes nothing until the next layout.
    label->setClipMarginEnabled(true);
    bitmap->setClipMarginEnabled(true);
    EXPECT_EQ(label->getContentSize(), unclipped);

    kiln::EventCustom other(kiln::FontAtlas::CMD_PURGE_FONTATLAS);
    // The notice names its atlas through the user data, and a label must ignore one that names
    // another's. This one does concern the bitmap label, whose size is checked at the end.
    other.setUserData(bitmap->getFontAtlas());
    _director->getEventDispatcher()->dispatchEvent(&other);
    EXPECT_EQ(label->getContentSize(), unclipped) << "another atlas's notice";

    kiln::EventCustom purge(kiln::FontAtlas::CMD_PURGE_FONTATLAS);
    purge.setUserData(label->getFontAtlas());
    // Dispatching is synchronous, so the new layout can be checked straight away and the event can
    // live on the stack.
    _director->getEventDispatcher()->dispatchEvent(&purge);
    // The empty rows above "H" and below "g" are cut.
    EXPECT_EQ(label->getContentSize().width, unclipped.width);
    EXPECT_LT(label->getContentSize().height, unclipped.height);
    // The lower bound catches a layout that collapsed instead of being trimmed.
    EXPECT_GT(label->getContentSize().height, unclipped.height / 2);
    EXPECT_EQ(bitmap->getContentSize(), Size(20, 20)) << "clipping is for TrueType labels only";
}

TEST_F(LabelDrawTest, LettersOnFurtherAtlasPagesGetBatchesOfTheirOwn)
{
    // Large glyphs of every printable character fill more than one page.
    std::string text;
    // This makes 94 characters. The counter stops at 127, which still fits a signed char.
    for (char c = '!'; c <= '~'; ++c)
        text += c;
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(kiln::TTFConfig(kTrueTypeFont, 90)));
    label->setString(text);
    // Called for its side effect: it forces the layout that puts the glyphs on the atlas pages.
    // Counting pages before it could miss some.
    label->getContentSize();
    const size_t pages = label->getFontAtlas()->getTextures().size();
    ASSERT_GE(pages, 2u);
    const auto pageBatches = [label] {
        size_t batches = 0;
        // Letters on page 1 and up hang in batch nodes that are children of the label. The cast
        // skips children of other kinds.
        for (kiln::Node* child : label->getChildren())
            batches += dynamic_cast<kiln::SpriteBatchNode*>(child) != nullptr;
        return batches;
    };
    EXPECT_EQ(pageBatches(), pages - 1) << "page 0 is the label itself";

    // Seen whole, it is one draw call per page.
    label->setScale(0.1f);
    label->setPosition(480, 320);
    runScene({label});
    EXPECT_EQ(drawCallsOfNextFrame(), pages);

    // Another font starts from its own pages.
    ASSERT_TRUE(label->setBMFontFilePath(testsupport::gridFontPath()));
    // The new font has one page, so batches left from the old atlas would show up as extra draw
    // calls or children.
    label->setString("ab");
    EXPECT_EQ(drawCallsOfNextFrame(), 1u);
    EXPECT_EQ(pageBatches(), 0u);
}

TEST_F(LabelDrawTest, SwitchingTheOutlineOffKeepsABitmapFont)
{
    Label* label = gridLabel();
    label->enableOutline(Color4B::RED, 2);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    // A bitmap label has no TrueType configuration to go back to, so its type, atlas and 20 x 20
    // size must come through unchanged.
    label->disableEffect();
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_NE(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(20, 20));
    runScene({label});
    expectPixelsOfNextFrame({{95, 100, kWhite, "inside a"}});
}

TEST_F(LabelDrawTest, AMissingTrueTypeFontLeavesAnEmptySystemFontLabel)
{
    Label* label = Label::createWithSystemFont("ab", "Arial", 30);
    // The failed call does not leave the label as it was: the font name falls back from "Arial" to
    // "Helvetica", and no atlas is attached.
    EXPECT_FALSE(label->setTTFConfig(kiln::TTFConfig("no_such_font.ttf", 20)));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getFontAtlas(), nullptr);
}

} // namespace
