// Scale bars, the standard button, nine-slice frames and panels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/ORVToggle.h"
#include "game/uikit/RecordingAudio.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

// Builds the widgets directly and checks their sizes, scales and children through getters, then
// draws some of them and compares single pixels. The fixture loads the gui atlas first, because
// most widgets are made from its frame names. Widths are compared with measured text and with the
// narrowest bar, which ends() supplies, so no art size is written into those tests. Clicks are
// counted by a recording audio object, and log lines are caught from standard output.
class ButtonsTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        cache()->addSpriteFramesWithFile("Atlases/gui.plist");
    }

    // The end pieces of the style-2 bar, together.
    float ends() const
    {
        // Width 0 is below what the end pieces need, so the bar comes out at its smallest, with
        // nothing between them. Buttons of style 2 use the same floor.
        MWScaleBar* bar = MWScaleBar::createForStyle(2, 0);
        return bar->getContentSize().width;
    }
};

} // namespace

TEST_F(ButtonsTest, ScaleBarStretchesItsMiddleAndNeverShrinksBelowItsEnds)
{
    MWScaleBar* bar = MWScaleBar::createForStyle(2, 300);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 300.0f);
    EXPECT_GT(bar->getContentSize().height, 0.0f);
    bar->SetWidth(5);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, ends());
    // The middle stops at scale 0. With ends of 40 together, a width of 5 would otherwise ask for
    // -35 and turn the piece over.
    EXPECT_FLOAT_EQ(bar->GetMiddle()->getScaleX(), 0.0f);
    // A style number out of range gives null, not some default style.
    for (int style : {-1, 12, 99})
        EXPECT_EQ(MWScaleBar::createForStyle(style, 100), nullptr) << style;
}

TEST_F(ButtonsTest, ButtonWidthFollowsItsTextUnlessFixed)
{
    MWButton* button = MWButton::create(2, "", "Build", nullptr, 0);
    ASSERT_NE(button, nullptr);
    const float text = button->GetNormalLabel()->getContentSize().width;
    // A width of 0 means the text decides, plus 30 of padding, but not below the end pieces: with
    // ends of 60, text of 70 gives 100 and text of 20 gives 60.
    EXPECT_FLOAT_EQ(button->GetNormalBar()->getContentSize().width, std::max(text + 30.0f, ends()));
    EXPECT_FLOAT_EQ(button->getContentSize().width, button->GetNormalBar()->getContentSize().width);

    MWButton* fixed = MWButton::create(2, "", "Build", nullptr, 200);
    EXPECT_FLOAT_EQ(fixed->GetNormalBar()->getContentSize().width, 200.0f);
    // A fixed width ignores padding, both when the button is made and when the padding changes
    // later.
    fixed->SetPadding(0);
    EXPECT_FLOAT_EQ(fixed->GetNormalBar()->getContentSize().width, 200.0f);

    MWButton* long_text = MWButton::create(2, "", "A rather long button text", nullptr, 0);
    const float longText = long_text->GetNormalLabel()->getContentSize().width;
    // Negative padding is stored as 0, so the bar never becomes narrower than its text.
    long_text->SetPadding(-5);
    EXPECT_FLOAT_EQ(long_text->GetPadding(), 0.0f);
    EXPECT_FLOAT_EQ(long_text->GetNormalBar()->getContentSize().width, std::max(longText, ends()));

    MWButton* negative = MWButton::create(2, "", "Build", nullptr, -1);
    const float before = negative->GetNormalBar()->getContentSize().width;
    // A width of -1 does not follow the text as 0 does: new padding leaves the bar as it was.
    negative->SetPadding(40);
    EXPECT_FLOAT_EQ(negative->GetNormalBar()->getContentSize().width, before);
}

TEST_F(ButtonsTest, StylesOutsideTheTableFailToCreate)
{
    EXPECT_EQ(MWButton::create(12, "", "Build", nullptr, 0), nullptr);
    EXPECT_EQ(MWButton::create(-1, "", "Build", nullptr, 0), nullptr);
    MWButton* button = MWButton::create(2, "", "Build", nullptr, 0);
    // On a living button a bad style is ignored and the old one stays, whereas create gives null
    // for it.
    button->SetStyle(40);
    EXPECT_EQ(button->GetStyle(), 2);
}

TEST_F(ButtonsTest, StyleDecidesTheLabelShadow)
{
    MWButton* button = MWButton::create(2, "", "Build", nullptr, 0);
    EXPECT_TRUE(button->GetNormalLabel()->isShadowEnabled());
    // Going from 2 to 4 and on to 5 shows that the shadow can be switched off and on again on one
    // button. The label is fetched anew after every change, so the test holds whether it is kept
    // or remade.
    button->SetStyle(4);
    EXPECT_FALSE(button->GetNormalLabel()->isShadowEnabled());
    button->SetStyle(5);
    EXPECT_TRUE(button->GetNormalLabel()->isShadowEnabled());
    EXPECT_EQ(button->GetStyle(), 5);
}

TEST_F(ButtonsTest, ImageAndTextPutsTheTextFirst)
{
    MWButton* button = MWButton::create(3, "gui_coins.png", "120", nullptr, 0);
    ASSERT_NE(button, nullptr);
    kiln::Node* content = button->GetNormalContainer()->getChildByTag(MWButton::kContentTag);
    ASSERT_NE(content, nullptr);
    kiln::Node* image = nullptr;
    kiln::Node* label = nullptr;
    // The two children are told apart by type, so the test depends on where they stand and not on
    // the order they were added.
    for (kiln::Node* child : content->getChildren()) {
        if (dynamic_cast<kiln::Label*>(child))
            label = child;
        else
            image = child;
    }
    ASSERT_NE(image, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getPositionX(), 0.0f);
    // The image starts 5 points after the text: a label 30 wide puts it at 35.
    EXPECT_FLOAT_EQ(image->getPositionX(), label->getContentSize().width + 5);
}

TEST_F(ButtonsTest, PressedLookScalesOnce)
{
    MWButton* button = MWButton::create(2, "", "Build", nullptr, 0);
    // The selected container has its smaller scale from the start; SetPressed gives the normal one
    // the same look.
    EXPECT_FLOAT_EQ(button->GetSelectedContainer()->getScale(), 0.9f);
    button->SetPressed(true);
    // The second press must change nothing: a scale multiplied each time would be 0.81 by now, and
    // one release would not bring it back to 1.
    button->SetPressed(true);
    EXPECT_FLOAT_EQ(button->GetNormalContainer()->getScale(), 0.9f);
    button->SetPressed(false);
    EXPECT_FLOAT_EQ(button->GetNormalContainer()->getScale(), 1.0f);
}

TEST_F(ButtonsTest, TappingClicksBeforeTheCallbackEvenWithoutOne)
{
    uikittest::ScopedRecordingAudio audio({1});
    int clicksSeen = -1;
    // The callback notes how many clicks had been played when it ran: 1 means the click came
    // first, 0 would mean it came later, and -1 that the callback was never called.
    MWButton* button = MWButton::create(2, "", "Build", [&](kiln::Ref*) { clicksSeen = audio.count(1); }, 0);
    button->activate();
    EXPECT_EQ(clicksSeen, 1);
    MWButton* silent = MWButton::create(2, "", "Build", nullptr, 0);
    silent->activate();
    // One click from each button, so the sound does not depend on there being a callback.
    EXPECT_EQ(audio.count(1), 2);
}

TEST_F(ButtonsTest, CurrencyLook)
{
    struct Case {
        int currency;
        int style;
        const char* icon;
        const char* priceIcon;
    };
    // Currency and style numbers differ, as 1 goes to style 3 and 2 to style 1. Numbers without a
    // currency, here 0 and 5, fall back to style 4 and empty icon names.
    for (const Case& c : std::vector<Case>{{1, 3, "gui_coins.png", "gui_coins_02.png"},
                                          {2, 1, "gui_rune.png", "gui_rune_02.png"},
                                          {3, 7, "gui_influence.png", "gui_influence_02.png"},
                                          {0, 4, "", ""},
                                          {5, 4, "", ""}}) {
        EXPECT_EQ(GetButtonStyleForCurrency(c.currency), c.style) << c.currency;
        EXPECT_EQ(GetCurrencyIconName(c.currency), c.icon) << c.currency;
        EXPECT_EQ(GetCurrencyPriceIconName(c.currency), c.priceIcon) << c.currency;
    }
    const kiln::Color4B runes = GetCurrencyShadowColor(2);
    // Widened to int so that a mismatch prints as numbers and not as characters.
    EXPECT_EQ((std::vector<int>{runes.r, runes.g, runes.b, runes.a}), (std::vector<int>{53, 148, 157, 255}));
}

TEST_F(ButtonsTest, FramesRaiseTooSmallSizesAndDrawInOneBatch)
{
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kiln::Size(300, 200));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), kiln::Size(300, 200));
    EXPECT_EQ(frame->getChildrenCount(), 1) << "every piece sits in one batch";
    kiln::Size tiny(10, 10);
    // The size is passed by reference and raised in place, so the caller learns what it really
    // got; that is why it needs a named variable.
    frame->SetFrameSize(tiny);
    EXPECT_EQ(tiny, kiln::Size(64, 64)) << "two 32-point corners";
    // At 64 points the corners take the whole width and 0 is left for the centre.
    EXPECT_FLOAT_EQ(frame->GetCentre()->getScaleX(), 0.0f);

    // An empty centre name is a choice and not an error: the frame is made without that piece, and
    // ChangeImages can add it later.
    MWScale9Node* border = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "", kiln::Size(80, 80));
    EXPECT_EQ(border->GetCentre(), nullptr);
    border->ChangeImages("tile_border_01.png", "tile_border_02.png", "tile_01_03.png");
    ASSERT_NE(border->GetCentre(), nullptr);
    // The corners take 32 of the 80 points, so the scaled centre has to cover the other 48.
    EXPECT_FLOAT_EQ(border->GetCentre()->getScaleX() * border->GetCentre()->getContentSize().width, 80.0f - 32.0f);
}

TEST_F(ButtonsTest, AFrameWithoutItsCornerIsMadeAtItsSizeButDrawsNothing)
{
    // The corner gives the frame its batch texture: without it (it used to
    // crash) the frame still stands at its size, so a popup built on it
    // opens, and it draws no piece of another sheet; a log line names it.
    struct Case {
        const char* what;
        std::function<MWScale9Node*()> make;
    };
    const kiln::Size size(64, 64);
    // The cases hold functions and not finished frames, so that creation, and the log line it
    // writes, happens inside the capture in the loop.
    const std::vector<Case> cases{
        {"one corner", [&] { return MWScale9Node::create("no_corner.png", "red_8x8.png", "red_8x8.png", size); }},
        {"one corner, null name", [&] { return MWScale9Node::create(nullptr, "red_8x8.png", "", size); }},
        {"six images", [&] {
             return MWScale9Node::createFromSixImages("no_corner.png", "red_8x8.png", "red_8x8.png", "red_8x8.png",
                                                      "red_8x8.png", "red_8x8.png", size);
         }},
    };
    std::vector<kiln::Node*> frames;
    float x = 0;
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        MWScale9Node* frame = c.make();
        // The capture ends before the ASSERT below, which would leave the test at once and keep
        // standard output caught.
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_EQ(frame->getContentSize(), size) << c.what;
        EXPECT_NE(log.find("for the corner; the frame draws nothing"), std::string::npos) << c.what << ": " << log;
        frame->setPosition(x, 0);
        // Frames of 64 placed 100 apart do not touch, so a sample at x 132 is 32 points into the
        // second and one at 204 is 4 points into the third.
        x += 100;
        frames.push_back(frame);
    }
    runScene({frames[0], frames[1], frames[2]});
    // Opaque black is the empty background; a piece drawn by mistake would show up red.
    const testsupport::Pixel none{0, 0, 0, 255};
    expectPixelsOfNextFrame({{4, 4, none, "one corner: no corner"},
                             {32, 32, none, "one corner: no red centre from another sheet"},
                             {132, 4, none, "null name: no edge"},
                             {204, 32, none, "six images: no side"},
                             {232, 32, none, "six images: no centre"}});
}

TEST_F(ButtonsTest, AMissingEdgeStaysEmptyAndTheRestDraws)
{
    testing::internal::CaptureStdout();
    MWScale9Node* frame = MWScale9Node::create("red_8x8.png", "no_edge.png", "white_8x8.png", kiln::Size(64, 64));
    // The fifth image is the bottom edge. Leaving it out must take away that piece alone, so (132,
    // 4) stays black while the corner at (104, 4) is still blue.
    MWScale9Node* six = MWScale9Node::createFromSixImages("blue_8x8.png", "blue_8x8.png", "blue_8x8.png",
                                                          "blue_8x8.png", "no_bottom.png", "", kiln::Size(64, 64));
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(six, nullptr);
    EXPECT_NE(log.find("\"no_edge.png\""), std::string::npos) << log;
    // A piece of another sheet cannot be drawn by the frame's batch either.
    testing::internal::CaptureStdout();
    // This name does exist in the gui atlas, so it is turned down for its sheet and not for being
    // unknown; the frame is made all the same.
    MWScale9Node* mixed = MWScale9Node::create("red_8x8.png", "popup_02.png", "", kiln::Size(64, 64));
    const std::string mixedLog = testing::internal::GetCapturedStdout();
    ASSERT_NE(mixed, nullptr);
    EXPECT_NE(mixedLog.find("not on the corner's sheet: \"popup_02.png\""), std::string::npos) << mixedLog;
    EXPECT_NE(log.find("\"no_bottom.png\""), std::string::npos) << log;
    EXPECT_EQ(frame->getChildrenCount(), 1) << "still one batch";
    six->setPosition(kiln::Vec2(100, 0));
    runScene({frame, six});
    const testsupport::Pixel red{255, 0, 0, 255}, white{255, 255, 255, 255}, blue{0, 0, 255, 255}, none{0, 0, 0, 255};
    // Points count from the bottom left of the window. 4 and 60 are both 4 points inside a frame
    // of 64, where the corners are, and 32 is halfway along an edge or in the centre.
    expectPixelsOfNextFrame({{4, 4, red, "bottom-left corner"},
                             {60, 60, red, "top-right corner"},
                             {32, 32, white, "centre"},
                             {32, 4, none, "the missing bottom edge draws nothing"},
                             {4, 32, none, "the missing left edge draws nothing"},
                             {104, 60, blue, "six images: top corner"},
                             {104, 32, blue, "six images: side"},
                             {104, 4, blue, "six images: bottom corner"},
                             {132, 4, none, "six images: the missing bottom edge draws nothing"}});
}

TEST_F(ButtonsTest, PanelStripsFillItsHeight)
{
    MWGUIBackground* panel = MWGUIBackground::create(kiln::Size(400, 300), true);
    ASSERT_NE(panel, nullptr);
    const float top = panel->GetTopStrip()->getContentSize().height;
    const float bottom = panel->GetBottomStrip()->getContentSize().height;
    // The middle strip is stretched to whatever the other two leave: with a top of 40 and a bottom
    // of 30 it has to cover 230 of the 300, and the top strip then sits at 260.
    const float middle = panel->GetMiddleStrip()->getContentSize().height * panel->GetMiddleStrip()->getScaleY();
    EXPECT_FLOAT_EQ(top + middle + bottom, 300.0f);
    EXPECT_FLOAT_EQ(panel->GetTopStrip()->getPositionY(), 300.0f - top);
    // At this height nothing is left for the middle, and its scale stops at 0 instead of going
    // negative.
    MWGUIBackground* flat = MWGUIBackground::create(kiln::Size(400, 32), false);
    EXPECT_FLOAT_EQ(flat->GetMiddleStrip()->getScaleY(), 0.0f);
}

TEST_F(ButtonsTest, ButtonDrawsItsBarOnScreen)
{
    // The text is empty so that no letter covers the sampled point, and the width is fixed because
    // there is no text to set it.
    MWButton* button = MWButton::create(2, "", "", nullptr, 200);
    ASSERT_NE(button, nullptr);
    button->setPosition(kiln::Vec2(200, 100));
    runScene({button});
    // The middle of a green style-2 bar.
    const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame({{200, 100}});
    // Checked with ASSERT because the next line indexes the result.
    ASSERT_EQ(pixels.size(), 1u);
    // Compares green with blue by a wide margin instead of one exact colour, so shading in the
    // bar's art does not matter.
    EXPECT_GT(pixels[0][1], pixels[0][2] + 40) << "green bar under the button's centre";
}

TEST_F(ButtonsTest, ToggleFlipsOnEachTapAndShrinksWhilePressed)
{
    int calls = 0;
    kiln::Sprite* box = kiln::Sprite::createWithSpriteFrameName("options_uncheck_icon.png");
    kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("options_check_icon.png");
    ORVToggle* toggle = ORVToggle::create(box, mark, [&](kiln::Ref*) { ++calls; });
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->IsChecked());
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(toggle->getContentSize(), box->getContentSize());
    // Pressing and letting go change the look alone; the state flips, and the callback runs, in
    // activate. The single call counted below covers both.
    toggle->selected();
    EXPECT_FLOAT_EQ(toggle->GetContainer()->getScale(), 0.9f);
    toggle->unselected();
    toggle->activate();
    EXPECT_TRUE(toggle->IsChecked());
    EXPECT_TRUE(mark->isVisible());
    // In this form the mark is laid over the box, which stays visible; the form with off and on
    // images shows one and hides the other.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(calls, 1);
    toggle->SetChecked(false);
    EXPECT_EQ(calls, 1) << "setting the state does not call back";

    kiln::Sprite* off = kiln::Sprite::createWithSpriteFrameName("options_soundlvl.png");
    kiln::Sprite* on = kiln::Sprite::createWithSpriteFrameName("options_soundlvl_03.png");
    ORVToggle* swap = ORVToggle::createWithOffAndOnImages(off, on, nullptr);
    ASSERT_NE(swap, nullptr);
    // There is no callback here, and the toggle still has to flip.
    swap->activate();
    EXPECT_FALSE(off->isVisible());
    EXPECT_TRUE(on->isVisible());
    // The box gives the toggle its size, so without one no toggle is made.
    EXPECT_EQ(ORVToggle::create(nullptr, mark, nullptr), nullptr);
}
