// The GUI helper functions: remaining-time texts, ready-made actions on the
// engine's clock, fitting, amounts with icons, bubbles and snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/CustomActions.h"
#include "UI/GuiHelpers.h"
#include "UI/MWScale9Node.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Sprite.h"

namespace {

// Loads the GUI sheet after the base set-up, because the helpers under test look up their frames
// by name in the cache.
class GuiHelpersTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        cache()->addSpriteFramesWithFile("Atlases/gui.plist");
    }

    // Advances in fixed steps of 1/60 second. Adding 0.5 before the cast rounds to the nearest
    // count, so 0.3 seconds gives 18 frames even if the product lands just below 18.
    void run(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            frame(1.0 / 60);
    }
};

} // namespace

TEST(FormatRemainingTimeTest, PartsByFlags)
{
    // Without a localisation the texts are their keys.
    const std::string d = "xp_timer_days";
    const std::string h = "xp_timer_hours";
    const std::string m = "xp_timer_minutes";
    struct Case {
        int seconds;
        bool days, hours, minutes;
        std::string expected;
    };
    // 93784 is 86400 + 7200 + 180 + 4, giving one day, two hours and three minutes with the 4
    // seconds dropped. Less than a minute, zero included, reads as under one minute. A zero
    // minutes part is left out when a larger part is present, but the space after that larger part
    // stays. Units switched off roll into smaller ones, so 5400 seconds is 90 minutes; with hours
    // alone the remaining half hour is dropped.
    const std::vector<Case> cases = {
        {93784, true, true, true, "1" + d + " 2" + h + " 3" + m},
        {30, true, true, true, "<1" + m},
        {0, true, true, true, "<1" + m},
        {7200, true, true, true, "2" + h + " "},
        {86400, true, true, true, "1" + d + " "},
        {5400, false, false, true, "90" + m},
        {5400, false, true, false, "1" + h + " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRemainingTime(c.seconds, c.days, c.hours, c.minutes), c.expected) << c.seconds;
}

// The scale overshoots to about 2.6, 30 percent above its final 2.0, then settles. The test
// samples one second in fine steps to catch the peak, then runs 0.3 seconds more before checking
// the resting state.
TEST_F(GuiHelpersTest, BoingEndsAtItsScaleAfterItsTime)
{
    kiln::Node* node = kiln::Node::create();
    runScene({node});
    node->runAction(CreateBoingAction(0.5f, 2.0f, 1.0f));
    float peak = 0;
    // Fine steps, so that the short peak is not stepped over.
    for (int i = 0; i < 240; ++i) {
        frame(1.0 / 240);
        peak = std::max(peak, node->getScaleX());
    }
    EXPECT_NEAR(peak, 2.6f, 0.03f);
    run(0.3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    // No action may remain, which shows that the effect is finite and does not keep driving the
    // scale.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// Samples two seconds of frames and expects the scale to swing by 0.1 either side of 1.0.
TEST_F(GuiHelpersTest, PulsateAroundABaseScale)
{
    kiln::Node* node = kiln::Node::create();
    runScene({node});
    node->runAction(CreatePulsateScaleAround(1.0f, 0.1f, 0.8f));
    // Both trackers start outside the expected range of 0.9 to 1.1, so the first sample replaces
    // them.
    float lowest = 2;
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        frame(1.0 / 60);
        lowest = std::min(lowest, node->getScaleX());
        highest = std::max(highest, node->getScaleX());
    }
    EXPECT_NEAR(lowest, 0.9f, 0.01f);
    EXPECT_NEAR(highest, 1.1f, 0.01f);
}

TEST_F(GuiHelpersTest, FittingShrinksButNeverEnlarges)
{
    kiln::Node* wide = kiln::Node::create();
    wide->setContentSize(kiln::Size(200, 50));
    // The smaller ratio wins: 100/200 = 0.5 against 100/50 = 2, so both sides fit. The 50 by 50
    // node below could grow by 2 but is capped at 1. A null node is passed straight back.
    EXPECT_FLOAT_EQ(ScaleNodeToFit(wide, kiln::Size(100, 100))->getScale(), 0.5f);
    kiln::Node* small = kiln::Node::create();
    small->setContentSize(kiln::Size(50, 50));
    EXPECT_FLOAT_EQ(ScaleNodeToFit(small, kiln::Size(100, 100))->getScale(), 1.0f);
    EXPECT_EQ(ScaleNodeToFit(nullptr, kiln::Size(1, 1)), nullptr);
}

TEST_F(GuiHelpersTest, AmountsWithIconsAndBubbles)
{
    // Children are read by index, so the order is part of the check: label first, icon second. The
    // icon starts 7 units after the label, and the parent's width ends at the icon's right edge,
    // which lets callers centre or align the whole.
    kiln::Node* amount = CreateAmountWithCurrencyIcon(250, 1);
    ASSERT_EQ(amount->getChildrenCount(), 2);
    kiln::Node* label = amount->getChildren()[0];
    kiln::Node* icon = amount->getChildren()[1];
    EXPECT_FLOAT_EQ(icon->getPositionX(), label->getContentSize().width + 7);
    EXPECT_FLOAT_EQ(amount->getContentSize().width, label->getContentSize().width + 7 + icon->getContentSize().width);

    kiln::Node* price = CreatePriceWithCurrencyIcon(9, 2);
    // The price variant draws its icon at half scale.
    EXPECT_FLOAT_EQ(price->getChildren()[1]->getScale(), 0.5f);

    MWScale9Node* bubble = CreateTextBubble(true, 200, 100);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getContentSize(), kiln::Size(200, 100));
    EXPECT_EQ(bubble->getChildrenCount(), 2) << "the frame's batch and the tail";
}

TEST_F(GuiHelpersTest, TextWithIconRoomKeepsOneLine)
{
    kiln::Node* icon = kiln::Node::create();
    icon->setContentSize(kiln::Size(20, 20));
    // A limit of 400 leaves room for the short text and the 20 wide icon, so no wrapping occurs.
    // The icon follows the line after a gap of 3, and the node is only as high as that line.
    kiln::Node* node = CreateTextWithTrailingNode("Short text", kFontConfig20, 0, kiln::Color3B(1, 2, 3), icon, 400);
    ASSERT_EQ(node->getChildrenCount(), 2) << "one line and the icon";
    kiln::Node* line = node->getChildren()[0];
    EXPECT_FLOAT_EQ(icon->getPositionX(), line->getContentSize().width + 3);
    EXPECT_FLOAT_EQ(node->getContentSize().height, line->getContentSize().height);
}

TEST_F(GuiHelpersTest, SnapshotShowsTheNodesPixels)
{
    kiln::Node* holder = kiln::Node::create();
    runScene({holder});
    kiln::Sprite* red = kiln::Sprite::createWithSpriteFrameName("red_8x8.png");
    // The source sprite is never added to the scene, so the snapshot must draw it by itself.
    kiln::Sprite* snapshot = RenderNodeToSprite(red);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getContentSize(), kiln::Size(8, 8));
    // Enlarges the 8 by 8 picture to 40 by 40 so the sampled point has plenty of red around it.
    snapshot->setScale(5);
    snapshot->setPosition(kiln::Vec2(40, 40));
    holder->addChild(snapshot);
    expectPixelsOfNextFrame({{40, 40, testsupport::kRed, "the snapshot shows the red sprite"}});

    // The holder is a plain node whose only child is the snapshot; the copy must have a sprite as
    // its root and keep that one child.
    kiln::Sprite* copy = CloneNodeAsSprites(holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getChildrenCount(), 1);
}
