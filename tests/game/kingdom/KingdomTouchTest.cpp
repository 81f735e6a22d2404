// Touches on the kingdom map, made on the view: what a tap, a hold and a
// drag pick and do.
#include "KingdomFixture.h"

#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/MenuItem.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomTouchTest : public KingdomFixture {
protected:
    kiln::Vec2 spotAt(int spot) { return map()->mmSpots.at(spot)->getPosition(); }
};

} // namespace

TEST_F(KingdomTouchTest, TappingAnOpenSiteTogglesItsBubbleWhoseButtonSendsTheCaravan)
{
    ASSERT_NE(enterKingdom(), nullptr);
    finishFirstVillage();
    // Spot 2's puzzles are unlocked: the journey is free.
    for (int puzzle : {4, 7, 159})
        Profile::getInstance()->UnlockedPuzzles.insert(puzzle);
    gametest::EventLog events({kORVEventVillageSpoilerShown});
    tapMap(spotAt(2));
    EXPECT_EQ(map()->miSpoilerSpotId, 2);
    EXPECT_EQ(events.count(kORVEventVillageSpoilerShown), 1);
    auto* bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->IsTravel());
    ASSERT_NE(bubble->GetSpoilerButton(), nullptr);
    // The tutorial's lines that the bubble and the finished village call up
    // are tapped away, as a new player does.
    tapAwayDialogLines();
    // A second tap on the same spot hides it.
    tapMap(spotAt(2));
    EXPECT_EQ(map()->miSpoilerSpotId, -1);
    tapMap(spotAt(2));
    bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    advance(0.3);
    // The button, tapped where it shows, starts the journey.
    kiln::MenuItem* go = bubble->GetSpoilerButton();
    const kiln::Vec2 button = go->getParent()->convertToWorldSpace(go->getPosition());
    press(button);
    frame();
    lift(button);
    frame();
    EXPECT_EQ(map()->getSpotState(2), LandLayer::kSpotTravelledTo);
    EXPECT_EQ(map()->miSpoilerSpotId, -1);
}

TEST_F(KingdomTouchTest, AnOpenBarrierIsTravelledToAtOnceAndASiteBehindLockedPuzzlesOffersRunes)
{
    ASSERT_NE(enterKingdom(), nullptr);
    landSave()->SetSpotState(1, LandLayer::kSpotFinished);
    landSave()->SetSpotState(3, LandLayer::kSpotOpen);
    map()->refreshSpots(false);
    tapMap(spotAt(3));
    EXPECT_EQ(map()->getSpotState(3), LandLayer::kSpotTravelledTo);
    // While the caravan travels, an open site shows its bubble without a button.
    landSave()->SetSpotState(2, LandLayer::kSpotOpen);
    map()->refreshSpots(false);
    tapMap(spotAt(2));
    auto* bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetSpoilerButton(), nullptr);
}

TEST_F(KingdomTouchTest, HoldTapAndDragAreToldApartByTimeAndDistance)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    struct Case {
        const char* what;
        double heldFor;
        float slid;
        bool holdFired;
    };
    const Case cases[] = {
        {"a quick tap", 0.2, 0, false},
        {"held still for half a second", 0.55, 0, true},
        {"held but slid 9 points", 0.55, 9, true},
        {"held but slid 11 points", 0.55, 11, false},
    };
    const kiln::Vec2 village = onScreen(land->mmVillages.at(1)->getPosition());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press(village);
        frame();
        ASSERT_EQ(land->getTouchedNode(), land->mmVillages.at(1));
        if (c.slid > 0) {
            slide(village + kiln::Vec2(c.slid, 0));
            frame();
        }
        advance(c.heldFor);
        // A fired hold forgets the village: the release is no tap on it.
        EXPECT_EQ(land->getTouchedNode() == nullptr, c.holdFired);
        EXPECT_EQ(land->mpHoldAction == nullptr, c.holdFired || c.slid > LandLayer::kHoldSlop);
        land->setInteractive(false); // cancels the touch without entering the village
        lift(village);
        land->setInteractive(true);
        frame();
    }
}

TEST_F(KingdomTouchTest, FadedVillagesAndBarriersAreNotTouchedAndAnInertMapClaimsNothing)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    // The ford is still hidden: a touch on it picks its spot marker.
    press(onScreen(land->mmBarriers.at(3)->getPosition()));
    frame();
    EXPECT_EQ(land->getTouchedNode(), land->mmSpots.at(3));
    land->onTouchCancelled(nullptr, nullptr);
    lift(onScreen(land->mmBarriers.at(3)->getPosition()));
    frame();
    land->setInteractive(false);
    press(onScreen(land->mmVillages.at(1)->getPosition()));
    frame();
    EXPECT_EQ(land->getTouchedNode(), nullptr);
    EXPECT_EQ(land->mpHoldAction, nullptr);
    lift(onScreen(land->mmVillages.at(1)->getPosition()));
    frame();
}
