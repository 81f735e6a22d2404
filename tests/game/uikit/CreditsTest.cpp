// The credits list: the hidden rune's chance is fewer than 5 in 100, the
// items stack downwards and lie between 0 and the height once shifted.
#include <gtest/gtest.h>

#include "Helpers/GameRandom.h"
#include "UI/CreditsContentsNode.h"
#include "UI/CreditsTab.h"
#include "game/uikit/FlatFrames.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Sprite.h"

namespace {

// Adds a plain 40 by 50 frame, so that entries naming "portrait" get a picture of known size.
class CreditsTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        uikittest::addFlatFrame("portrait.png", 40, 50);
    }
};

} // namespace

TEST_F(CreditsTest, TheRuneShowsOnFewerThanFiveInAHundredUnlessForced)
{
    GameRandom::Seed(1234);
    int placed = 0;
    // At a chance of 0.05, 20000 draws give a standard deviation of about 0.0015. The tolerance of
    // 0.006 is then about four deviations wide, yet still keeps out 0.06. The fixed seed makes
    // each run draw the same numbers.
    const int openings = 20000;
    for (int i = 0; i < openings; ++i) {
        CreditsContentsNode* list = CreditsContentsNode::create(300);
        list->AddEntry("credits_09_2_n", "portrait");
        list->PlaceRune(false);
        placed += list->GetRuneHost() ? 1 : 0;
    }
    // Five in a hundred, not the six that "at most 5" of 0..99 would give.
    EXPECT_NEAR(placed / static_cast<double>(openings), 0.05, 0.006);

    CreditsContentsNode* forced = CreditsContentsNode::create(300);
    forced->PlaceRune(true);
    EXPECT_EQ(forced->GetRuneHost(), nullptr) << "no picture, no rune";
    forced->AddEntry("credits_09_2_n", "portrait");
    forced->PlaceRune(true);
    ASSERT_NE(forced->GetRuneHost(), nullptr);
    EXPECT_NE(forced->GetRuneHost()->getChildByTag(CreditsContentsNode::kRuneTag), nullptr);
    forced->CollectRune();
    EXPECT_EQ(forced->GetRuneHost(), nullptr);
}

TEST_F(CreditsTest, ItemsStackDownAndShiftIntoTheirHeight)
{
    CreditsContentsNode* list = CreditsContentsNode::create(300);
    list->AddHeader("credits_01_1_h");
    // Read before the entries go in, so the check below measures only what they add; the 50 in it
    // is the portrait's height.
    const float header = list->getContentSize().height;
    list->AddEntry("credits_01_2_n", "");
    list->AddEntry("credits_09_2_n", "portrait");
    const float height = list->getContentSize().height;
    EXPECT_GT(height, header + 50 + 15 + 15);
    list->ShiftChildrenUp();
    for (kiln::Node* child : list->getChildren()) {
        // A child's y is its top edge, so its bottom is y less its height. Both must lie within
        // the list, with 0.01 allowed for rounding.
        EXPECT_LE(child->getPositionY(), height + 0.01f);
        EXPECT_GE(child->getPositionY() - child->getContentSize().height, -0.01f);
    }
    EXPECT_FLOAT_EQ(list->getChildren().at(0)->getPositionY(), height) << "the first header at the top";
}

TEST_F(CreditsTest, ThePageScrollsItsListFromBelowTheWindowAndStartsAgain)
{
    CreditsTab* page = CreditsTab::create(314.205f, 560);
    ASSERT_NE(page, nullptr);
    runScene({page});
    CreditsContentsNode* list = page->GetContents();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->GetRuneHost(), nullptr) << "never found yet: the rune is there";
    EXPECT_FLOAT_EQ(list->getPositionY(), 0.0f);
    for (int i = 0; i < 60 * 30; ++i)
        frame();
    const float travel = page->GetWindowTop() + list->getContentSize().height;
    // One pass covers the window top plus the list's height in 65 seconds. After 30 seconds the
    // list is 30/65 of the way, about 46%: 600 of a travel of 1300.
    EXPECT_NEAR(list->getPositionY(), travel * 30 / 65, travel * 0.01f);
    // These 36 seconds bring the total to 66, one past the end of the pass. The new pass has then
    // covered about 1/65 of the travel, well under the 5% allowed.
    for (int i = 0; i < 60 * 36; ++i)
        frame();
    EXPECT_LT(list->getPositionY(), travel * 0.05f) << "started again from below";
}
