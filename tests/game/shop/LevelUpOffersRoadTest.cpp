// The offers a new level brings, as a player back in the first village
// meets them: the top bar fills the experience, the level-up popup opens, and the
// special offers the level's promotion switches on follow it one after the
// other.
#include <gtest/gtest.h>

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "UI/LevelUpPopup.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"

namespace {

class LevelUpOffersRoadTest : public gametest::GameRoad {};

// Promotions of Config/promos.csv: level 6 of every village switches on
// product 11, an experience boost on sale in every village.
constexpr int kLevelSixOffer = 11;

TEST_F(LevelUpOffersRoadTest, TheLevelsOffersFollowTheLevelUpPopupOnce)
{
    // A player who started the first village comes back to it: its
    // products are on offer from the launch on.
    ASSERT_NE(reachTheFirstVillage(), nullptr);
    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    VillageScene* village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr) << "Continue leads into the village";
    runFor(2.0);
    Profile* profile = Profile::getInstance();
    // One point short of level 6, and a few points in the pool.
    profile->Level = 5;
    profile->ExpCurrent = profile->ExpNextLevel > 0 ? profile->ExpNextLevel - 1 : 0;
    profile->ExpPool = 5;
    LevelUpPopup* levelUp = nullptr;
    for (int i = 0; i < 600 && !levelUp; ++i) {
        frame();
        levelUp = dynamic_cast<LevelUpPopup*>(village->FindPopup(6));
    }
    ASSERT_NE(levelUp, nullptr) << "the bar reached the level's end";
    EXPECT_EQ(profile->Level, 6);
    EXPECT_EQ(village->FindPopup(38), nullptr);

    village->ClosePopup(6);
    SpecialOfferPopup* offer = nullptr;
    for (int i = 0; i < 300 && !offer; ++i) {
        frame();
        offer = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(38));
    }
    ASSERT_NE(offer, nullptr) << "the offer follows the level-up popup";
    ASSERT_NE(offer->GetOffer(), nullptr);
    EXPECT_EQ(offer->GetOffer()->id, kLevelSixOffer);
    village->ClosePopup(38);
    runFor(1.0);
    EXPECT_FALSE(village->IsPopupTypeQueued(38));
}

} // namespace
