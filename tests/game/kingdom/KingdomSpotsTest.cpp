// The kingdom map's spots: a new profile starts on spot 1, finished villages
// open their neighbours, and every spot is drawn from its saved state.
#include "KingdomFixture.h"

#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandRoad.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "kiln/2d/ParticleSystem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomSpotsTest : public KingdomFixture {};

} // namespace

TEST_F(KingdomSpotsTest, ANewProfileStartsOnSpotOneWithTheFirstVillageBeingBuilt)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->getSpotState(1), LandLayer::kSpotBuilt);
    // Every other spot is known to the save but not near: a teaser.
    for (int spot : {2, 3, 4, 5})
        EXPECT_EQ(land->getSpotState(spot), LandLayer::kSpotTeaser) << spot;
    // The first village is named from its spot's text and shown active.
    EXPECT_EQ(Profile::getInstance()->GetVillageName(1), MWScene::GetText("village_name_1"));
    LandVillage* first = land->mmVillages.at(1);
    EXPECT_TRUE(first->mbActive);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(land->mmVillageLabels.at(1)->getText(), MWScene::GetText("village_name_1"));
    // The scene marks the player as on the kingdom map, on land 1.
    EXPECT_TRUE(Profile::getInstance()->PlayerOnKingdom);
    EXPECT_EQ(Profile::getInstance()->CurrentLand, 1);
    // The state was saved with the map: a new launch reads it back.
    restart();
    landSave()->Load();
    EXPECT_EQ(landSave()->GetSpotState(1), LandLayer::kSpotBuilt);
}

TEST_F(KingdomSpotsTest, TheMapIsBuiltFromGreenvalesLayoutWithItsPictures)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    EXPECT_EQ(land->getMapNode()->getContentSize().width, 1137);
    EXPECT_EQ(land->mmSpots.size(), 8u);
    EXPECT_EQ(land->mmVillages.size(), 6u);
    EXPECT_EQ(land->mmBarriers.size(), 2u);
    EXPECT_EQ(land->mmRoads.size(), 9u);
    EXPECT_EQ(land->mmPaths.size(), 9u);
    EXPECT_FALSE(land->mmPathWagons.at(2));
    EXPECT_TRUE(land->mmPathWagons.at(1));
    EXPECT_EQ(land->mmDecorSpotsByType.count(1), 1u);
    // The ford is an animation, the cliffs a picture; both carry the mist.
    EXPECT_EQ(dynamic_cast<kiln::Sprite*>(land->mmBarriers.at(3)->mpGraphic), nullptr);
    EXPECT_NE(dynamic_cast<kiln::Sprite*>(land->mmBarriers.at(5)->mpGraphic), nullptr);
    EXPECT_NE(land->mmBarriers.at(3)->mpEffect, nullptr);
    // Every frame the layout names is in the land's sheets.
    auto* cache = kiln::SpriteFrameCache::getInstance();
    for (const LandLayout::Entry& entry : land->getLayout().spots)
        EXPECT_NE(cache->getSpriteFrameByName(entry.imageName), nullptr) << entry.imageName;
    for (const LandLayout::Entry& entry : land->getLayout().villages) {
        EXPECT_NE(cache->getSpriteFrameByName(entry.imageName), nullptr) << entry.imageName;
        EXPECT_NE(cache->getSpriteFrameByName(LandVillage::ActiveImageName(entry.imageName)), nullptr);
    }
    for (const LandLayout::Entry& entry : land->getLayout().roads)
        EXPECT_NE(cache->getSpriteFrameByName(entry.imageName), nullptr) << entry.imageName;
    for (const char* frame : {"land_village_label_01.png", "travel_caravan_02.png", "gui_lock.png", "gui_banner.png"})
        EXPECT_NE(cache->getSpriteFrameByName(frame), nullptr) << frame;
    // Village 2's label sits where the layout puts it; the others at the
    // bottom centre of their village.
    EXPECT_EQ(land->mmVillageLabels.at(2)->getPosition(), kiln::Vec2(640, 650));
    LandVillage* first = land->mmVillages.at(1);
    EXPECT_FLOAT_EQ(land->mmVillageLabels.at(1)->getPositionY(),
                    first->getPositionY() - 0.5f * first->getContentSize().height);
}

TEST_F(KingdomSpotsTest, FinishingAVillageOpensItsNeighboursAndLocksThemWhileASpotIsSettled)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    finishFirstVillage();
    // Spot 2 is a village site: open. Spot 3 is the ford: it waits while a
    // village site is open.
    EXPECT_EQ(land->getSpotState(1), LandLayer::kSpotFinished);
    EXPECT_EQ(land->getSpotState(2), LandLayer::kSpotOpen);
    EXPECT_EQ(land->getSpotState(3), LandLayer::kSpotWaitingBarrier);
    EXPECT_TRUE(land->canStartTravel());
    // Open spot 2 shows its destination mark; its puzzles (4, 7, 159) are locked
    // for a new player, so the lock shows too.
    EXPECT_NE(land->mpSpotTargetLayer->getChildByTag(2), nullptr);
    EXPECT_EQ(land->mpLockLayer->getChildByTag(2) != nullptr, !land->areSpotPuzzlesUnlocked(2));
    // While a spot is being settled (state 6), open spots lock and show no
    // destination mark.
    landSave()->SetSpotState(4, LandLayer::kSpotBuilt);
    land->refreshSpots(false);
    EXPECT_FALSE(land->canStartTravel());
    EXPECT_EQ(land->mpSpotTargetLayer->getChildByTag(2), nullptr);
    EXPECT_NE(land->mpLockLayer->getChildByTag(2), nullptr);
}

TEST_F(KingdomSpotsTest, WhenNoSiteIsLeftOpenTheLowestWaitingBarrierOpens)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    // Spot 2 already travelled to and settled: nothing open after village 1.
    landSave()->SetSpotState(2, LandLayer::kSpotFinished);
    landSave()->SetSpotState(5, LandLayer::kSpotWaitingBarrier);
    land->completeVillageOnSpot(1);
    EXPECT_EQ(land->getSpotState(3), LandLayer::kSpotOpen);
    EXPECT_EQ(land->getSpotState(5), LandLayer::kSpotWaitingBarrier);
    EXPECT_EQ(land->countSpotsInState(LandLayer::kSpotOpen), 1);
}

TEST_F(KingdomSpotsTest, ASavedFinishedVillageOpensItsNeighboursAtEntryUnlessThePirateBossHeldIt)
{
    struct Case {
        bool delayedVillage;
        bool pirateBossDefeated;
        int expectedSpot2;
    };
    for (const Case c : {Case{false, false, LandLayer::kSpotOpen}, Case{true, false, LandLayer::kSpotOpen},
                         Case{true, true, LandLayer::kSpotTeaser}}) {
        SCOPED_TRACE(testing::Message() << c.delayedVillage << c.pirateBossDefeated);
        restart(true);
        editLandSave([](LandSave* save) {
            save->SetSpotState(1, LandLayer::kSpotLeft);
            save->SetSpotState(2, LandLayer::kSpotTeaser);
        });
        Profile* profile = Profile::getInstance();
        profile->DelayedInfluence = c.delayedVillage ? 1 : 0;
        profile->DefeatedPirateBoss = c.pirateBossDefeated;
        ASSERT_NE(enterKingdom(), nullptr);
        EXPECT_EQ(map()->getSpotState(2), c.expectedSpot2);
    }
}

TEST_F(KingdomSpotsTest, EachStateDrawsItsSpotVillageRoadsAndMarks)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    struct Case {
        int spot;
        int state;
        bool spotShown, villageShown, roadsShown, spotMark, banner;
    };
    // Spot 2 (village, route 1 and 4) and spot 3 (the ford, route 2).
    const Case cases[] = {
        {2, LandLayer::kSpotTeaser, false, false, false, true, false},
        {3, LandLayer::kSpotTeaser, false, false, false, false, false},
        {2, LandLayer::kSpotReached, true, false, true, false, false},
        {3, LandLayer::kSpotReached, true, true, true, false, false},
        {2, LandLayer::kSpotBuilt, true, true, true, false, false},
        {2, LandLayer::kSpotFinished, false, true, true, false, false},
        {3, LandLayer::kSpotFinished, true, false, true, false, false},
        {2, LandLayer::kSpotTravelledTo, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spot " << c.spot << " state " << c.state);
        // Known to the save as teasers (an entry of -1, as a loaded save has).
        for (int spot : {2, 3})
            landSave()->SpotsStates[spot] = LandLayer::kSpotTeaser;
        landSave()->CurrentObstacleIndex = 0;
        landSave()->TravellingToSpot = c.state == LandLayer::kSpotTravelledTo ? c.spot : -1;
        landSave()->SpotsStates[c.spot] = c.state;
        land->refreshSpots(false);
        EXPECT_EQ(land->mmSpots.at(c.spot)->getOpacity(), c.spotShown ? 255 : 0);
        kiln::Node* building = c.spot == 3 ? static_cast<kiln::Node*>(land->mmBarriers.at(3))
                                           : static_cast<kiln::Node*>(land->mmVillages.at(2));
        EXPECT_EQ(building->getOpacity(), c.villageShown ? 255 : 0);
        const int firstObstacle = c.spot == 3 ? 2 : 1;
        EXPECT_EQ(land->mmRoads.at(firstObstacle)->getOpacity(), c.roadsShown ? 255 : 0);
        EXPECT_EQ(land->mpSpotMarkLayer->getChildByTag(c.spot) != nullptr, c.spotMark);
        EXPECT_EQ(land->mpBannerLayer->getChildByTag(c.spot) != nullptr, c.banner);
    }
}

TEST_F(KingdomSpotsTest, DuringTravelTheRoadsShowOneByOneAndTheirEffectsFade)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    landSave()->SetSpotState(4, LandLayer::kSpotTravelledTo);
    landSave()->TravellingToSpot = 4; // route: obstacles 3 then 5
    kiln::ParticleSystem* smoke = land->mmParticlesByPath.find(3)->second;
    for (int passed : {0, 1, 2}) {
        landSave()->CurrentObstacleIndex = passed;
        land->refreshSpots(false);
        EXPECT_EQ(land->mmRoads.at(3)->getOpacity(), passed >= 1 ? 255 : 0) << passed;
        EXPECT_EQ(land->mmRoads.at(5)->getOpacity(), passed >= 2 ? 255 : 0) << passed;
        EXPECT_EQ(smoke->getOpacity(), passed >= 1 ? 0 : 255) << passed;
    }
}

TEST_F(KingdomSpotsTest, VillageImagesStatusIconsAndTheDecorationTouchRectangle)
{
    EXPECT_EQ(LandVillage::ActiveImageName("a.b.village.png"), "a.b.village_active.png");
    EXPECT_EQ(LandVillage::ActiveImageName("greenvale_village_1.png"), "greenvale_village_1_active.png");
    ASSERT_NE(enterKingdom(), nullptr);
    LandVillage* village = map()->mmVillages.at(1);
    village->showExclamation();
    village->showQuestionMark(); // the exclamation wins
    EXPECT_TRUE(village->isExclamationVisible());
    EXPECT_FALSE(village->isQuestionMarkVisible());
    village->hideStatusIcon();
    EXPECT_FALSE(village->isExclamationVisible());
    EXPECT_TRUE(village->hasExclamation());
    LandDecorSpot decor(1, 1, 3, kiln::Vec2(200, 300));
    EXPECT_TRUE(decor.getTouchRect().containsPoint(kiln::Vec2(200 - 49, 300 + 59)));
    EXPECT_FALSE(decor.getTouchRect().containsPoint(kiln::Vec2(200, 300 + 61)));
    EXPECT_FALSE(decor.getTouchRect().containsPoint(kiln::Vec2(200 - 51, 310)));
}
