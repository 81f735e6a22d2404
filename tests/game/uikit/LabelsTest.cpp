// Countdown labels, decorated labels, resource counters and repeated-segment
// bars.
#include <gtest/gtest.h>

#include <string>

#include "Data/ResourceDefinition.h"
#include "BoardScene/MWCounter.h"
#include "UI/MWDecoratedLabel.h"
#include "UI/MWRepetitiveBar.h"
#include "UI/ResourceCounter.h"
#include "UI/TimerLabel.h"
#include "game/uikit/FlatFrames.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

// Builds label and counter widgets through their factories and checks their texts, sizes and
// positions. Artwork with known sizes is registered in SetUp, so expected widths can be added up
// by hand, while text widths depend on the font and are measured from the label itself. Timers are
// driven in two ways: by frames of a running scene, or by direct Tick calls when an exact step
// matters.
class LabelsTest : public uikittest::UikitFixture {
protected:
    // A 20 x 30 ornament and a 10 x 8 segment, flat frames of the test sheet.
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        uikittest::addFlatFrame("ornament_20x30.png", 20, 30);
        // An end is 10 wide and a segment 30, so a bar with both ends and n segments measures 20 +
        // 30n.
        uikittest::addFlatFrame("end_10x8.png", 10, 8);
        uikittest::addFlatFrame("segment_30x8.png", 30, 8);
    }

};

} // namespace

TEST_F(LabelsTest, TimerShowsWholeSecondsAndCountsDownWhileRunning)
{
    struct Case {
        float seconds;
        const char* text;
    };
    // 3725 is 1 x 3600 + 2 x 60 + 5. The hours may grow past two digits, a negative time shows as
    // zero, and 59.9 is cut down to 59, not rounded up to a minute.
    for (const Case& c : {Case{3725, "01:02:05"}, Case{360000, "100:00:00"}, Case{0, "00:00:00"},
                          Case{-5, "00:00:00"}, Case{59.9f, "00:00:59"}}) {
        TimerLabel* label = TimerLabel::create(kFontConfig20, c.seconds);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text) << c.seconds;
    }

    // One quarter-second tick leaves 3724.75, which cuts down to 3724 and so already reads a
    // second less.
    TimerLabel* label = TimerLabel::create(kFontConfig20, 3725);
    runScene({label});
    for (int i = 0; i < 20; ++i) // the first tick, a quarter of a second on
        frame();
    EXPECT_EQ(label->getString(), "01:02:04");

    // At the end it shows zero and stops ticking.
    label->SetTime(0.3f);
    // 0.3 outlasts the first tick with 0.05 left. The second would go below zero, so the remainder
    // is held at 0.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(label->getString(), "00:00:00");
    EXPECT_FLOAT_EQ(label->GetRemaining(), 0.0f);
}

TEST_F(LabelsTest, TimerCountsUnitsUnderWayInModeOne)
{
    // 5400 seconds are one and a half units of 3600, shown as 2: the whole units gone into, plus
    // the one under way.
    TimerLabel* label = TimerLabel::createWithMode(kFontConfig20, 1, 3600, 5400);
    EXPECT_EQ(label->getString(), "2");
    label->SetTime(0.1f);
    label->Tick(0.2f); // reaches 0: the unit under way still counts
    EXPECT_EQ(label->getString(), "1");
    label->Tick(0.25f);
    EXPECT_EQ(label->getString(), "00:00:00");

    // A unit of no seconds never divides by zero.
    TimerLabel* zero = TimerLabel::createWithMode(kFontConfig20, 1, 0, 3.5f);
    EXPECT_EQ(zero->getString(), "4");
}

TEST_F(LabelsTest, DecoratedLabelCentresItsTextBetweenMirroredOrnaments)
{
    MWDecoratedLabel* label =
        MWDecoratedLabel::create("ornament_20x30.png", "Harvest", kiln::Color3B(99, 63, 39), kFontConfig20, 10);
    ASSERT_NE(label, nullptr);
    const kiln::Size text = label->GetLabel()->getContentSize();
    // The text must be lower than the ornament, or the height of 30 expected below would not come
    // from the ornament.
    ASSERT_LE(text.height, 30.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 20 + 10 + text.width + 10 + 20);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 30.0f);
    EXPECT_FLOAT_EQ(label->GetLabel()->getPositionX(), label->getContentSize().width / 2);
    EXPECT_TRUE(label->GetRight()->isFlippedX());
    EXPECT_FALSE(label->GetLeft()->isFlippedX());

    // A new text lays the label out again: the right ornament is 20 wide, so its centre stays 10
    // inside the new right edge.
    label->SetText("A much longer harvest");
    EXPECT_FLOAT_EQ(label->GetRight()->getPositionX(), label->getContentSize().width - 10);
}

TEST_F(LabelsTest, RepetitiveBarDropsWhatDoesNotFitAWholeSegment)
{
    struct Case {
        float asked;
        int segments;
        float width;
    };
    MWRepetitiveBar* bar = MWRepetitiveBar::create("end_10x8.png", "segment_30x8.png", "end_10x8.png", 0);
    ASSERT_NE(bar, nullptr);
    // 100 less the two ends leaves 80, which holds two segments of 30, so the bar becomes 80 wide.
    // 15 is less than the ends need, yet both stay, giving 20. One bar takes all the widths in
    // turn, so segments are removed as well as added.
    for (const Case& c : {Case{100, 2, 80}, Case{15, 0, 20}, Case{80, 2, 80}, Case{100, 2, 80}, Case{140, 4, 140}}) {
        bar->SetWidth(c.asked);
        EXPECT_EQ(bar->CountSegments(), c.segments) << c.asked;
        EXPECT_FLOAT_EQ(bar->getContentSize().width, c.width) << c.asked;
        EXPECT_FLOAT_EQ(bar->GetWidth(), c.width) << c.asked;
    }
    // The right end follows the last segment.
    kiln::Node* right = bar->getChildren().at(1);
    EXPECT_FLOAT_EQ(right->getPositionX(), 135.0f);

    // This bar is segments alone: 100 holds three of them, 90 wide, and the last 10 are dropped.
    MWRepetitiveBar* plain = MWRepetitiveBar::create("", "segment_30x8.png", "", 100);
    EXPECT_EQ(plain->CountSegments(), 3);
    EXPECT_FLOAT_EQ(plain->GetWidth(), 90.0f);
}

TEST_F(LabelsTest, ResourceCounterShowsHaveOverNeedOverTheIconFoot)
{
    ResourceDefinition wheat;
    wheat.iconName = "green_8x8.png";
    for (bool highlighted : {false, true}) {
        ResourceCounter* counter = ResourceCounter::create(&wheat, 3, 12, highlighted);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->GetBadge()->GetText(), "3/12");
        EXPECT_EQ(counter->GetBadge()->GetStyle(), highlighted ? 2 : 1);
        EXPECT_FLOAT_EQ(counter->GetIcon()->getScale(), 0.55f);
        // The badge's scaled height counts here, so a change of its scale moves the icon too.
        EXPECT_FLOAT_EQ(counter->GetIcon()->getPositionY(),
                        counter->GetBadge()->getScaledContentSize().height / 2 - 10);
        EXPECT_GT(counter->GetBadge()->getLocalZOrder(), counter->GetIcon()->getLocalZOrder());
    }
}
