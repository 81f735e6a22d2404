// The offers a new level brings, as a player back in the first village
// meets them: the top bar fills the experience, the level-up popup opens, and the
// special offers the level's promotion switches on follow it one after the
// other.
#include <gtest/gtest.h>

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Data/VillageDefinition.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Profile/Profile.h"
#include "Host/StoreSimulation.h"
#include "InApp/IAPHelper.h"
#include "InAppShop/InAppTableCell.h"
#include "Scenes/MainMenuScene.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWScaleBar.h"
#include "game/support/ForgetTheStore.h"
#include "UI/LevelUpPopup.h"
#include "Village/VillageScene.h"
#include "game/support/SecondVillageRoad.h"

namespace {

class LevelUpOffersRoadTest : public gametest::SecondVillageRoad {
protected:
    // A player who started the first village comes back to it: its
    // products are on offer from the launch on.
    VillageScene* backInTheFirstVillage() { return reachTheFirstVillage() ? continueIntoTheVillage() : nullptr; }

    // One point short of the level after `level`, a few in the pool: the
    // top bar fills them in, and the level-up popup opens; null when it
    // does not.
    LevelUpPopup* levelUpFrom(VillageScene* village, int level)
    {
        Profile* profile = Profile::getInstance();
        profile->Level = level;
        profile->ExpCurrent = profile->ExpNextLevel > 0 ? profile->ExpNextLevel - 1 : 0;
        profile->ExpPool = 5;
        LevelUpPopup* levelUp = nullptr;
        for (int i = 0; i < 600 && !levelUp; ++i) {
            frame();
            levelUp = dynamic_cast<LevelUpPopup*>(village->FindPopup(6));
        }
        return levelUp;
    }

    // The level-up popup closed: the offer that follows it, or null.
    SpecialOfferPopup* offerAfterTheLevelUp(VillageScene* village)
    {
        EXPECT_TRUE(closeThePopup(village, 6));
        // The second level's lesson speaks first; its line is tapped away.
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        SpecialOfferPopup* offer = nullptr;
        for (int i = 0; i < 300 && !offer; ++i) {
            frame();
            offer = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(38));
        }
        return offer;
    }
};

// Promotions of Config/promos.csv: level 6 of every village switches on
// product 11, an experience boost on sale in every village.
constexpr int kLevelSixOffer = 11;

TEST_F(LevelUpOffersRoadTest, TheLevelsOffersFollowTheLevelUpPopupOnce)
{
    VillageScene* village = backInTheFirstVillage();
    ASSERT_NE(village, nullptr) << "Continue leads into the village";
    ASSERT_NE(levelUpFrom(village, 5), nullptr) << "the bar reached the level's end";
    EXPECT_EQ(Profile::getInstance()->Level, 6);
    EXPECT_EQ(village->FindPopup(38), nullptr);

    SpecialOfferPopup* offer = offerAfterTheLevelUp(village);
    ASSERT_NE(offer, nullptr) << "the offer follows the level-up popup";
    ASSERT_NE(offer->GetOffer(), nullptr);
    EXPECT_EQ(offer->GetOffer()->id, kLevelSixOffer);
    EXPECT_TRUE(closeThePopup(village, 38));
    runFor(1.0);
    EXPECT_FALSE(village->IsPopupTypeQueued(38));
}

// The second village's promotion of its local level 3 puts the private
// offer on sale: it follows the level-up popup with its ribbon, its price
// buys it from the store once, the player is thanked once, and what it holds
// is credited once.
TEST_F(LevelUpOffersRoadTest, TheSecondVillagesPrivateOfferFollowsItsLevelUpAndIsBoughtOnce)
{
    gametest::forgetTheStore();
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    const int localLevelTwo = profile->ActiveVillageLevelIncrease + 2;
    ASSERT_NE(levelUpFrom(village, localLevelTwo), nullptr);
    ASSERT_EQ(profile->Level - profile->ActiveVillageLevelIncrease, 3) << "the village's third level";
    // The level's other offers (the global level's) may come first.
    SpecialOfferPopup* offer = offerAfterTheLevelUp(village);
    for (int i = 0; i < 4 && offer && offer->GetOffer() && offer->GetOffer()->category != 10; ++i) {
        EXPECT_TRUE(closeThePopup(village, 38));
        runFor(0.5);
        for (int j = 0; j < 120 && !(offer = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(38))); ++j)
            frame();
    }
    ASSERT_NE(offer, nullptr) << "the offer follows the level-up popup";
    ASSERT_NE(offer->GetOffer(), nullptr);
    const InAppDefinition* product = offer->GetOffer();
    EXPECT_EQ(product->category, 10) << "the private offer";
    EXPECT_NE(offer->GetRibbon(), nullptr) << "with its ribbon";
    int runes = 0, takeBacks = 0;
    for (const InAppReward& r : product->param1) {
        runes += r.kind == 1 && r.type == 2 ? r.value : 0;
        takeBacks += r.kind == 3 && r.type == 1039 ? r.value : 0;
    }
    const int runesBefore = profile->Runes;
    const int takeBacksBefore = profile->GetToolCount(1039);
    runFor(1.0);
    tap(offer->GetRow()->GetPriceButton());
    runFor(1.0);
    EXPECT_EQ(IAPHelper::getInstance()->store().callsStartingWith("addPayment " + product->productIdentifier).size(), 1u)
        << "bought from the store";
    auto* thanks = dynamic_cast<ConfirmationPopup*>(village->FindPopup(21));
    ASSERT_NE(thanks, nullptr) << "the player is thanked";
    tap(thanks->GetConfirmButton());
    runFor(2.0);
    EXPECT_EQ(village->FindPopup(21), nullptr) << "once";
    EXPECT_EQ(profile->Runes, runesBefore + runes);
    EXPECT_EQ(profile->GetToolCount(1039), takeBacksBefore + takeBacks);
    EXPECT_EQ(village->FindPopup(38), nullptr) << "the offer closes once bought";
    gametest::forgetTheStore();
}


// The level-up writes the village it was reached in with the profile: a
// game killed with the level-up popup on screen comes back with the village
// as it stood, what it held since its last write included. (The village's
// wool is raised directly, as if harvested since: the save is under test,
// not the harvest.)
TEST_F(LevelUpOffersRoadTest, AGameKilledAtALevelUpKeepsTheVillageAsItStood)
{
    constexpr int kWool = 2;
    VillageScene* village = backInTheFirstVillage();
    ASSERT_NE(village, nullptr) << "Continue leads into the village";
    const int wool = village->GetVillageDefinition()->GetResourceQuantity(kWool) + 7;
    village->GetVillageDefinition()->AddResource(kWool, 7, false);
    ASSERT_NE(levelUpFrom(village, 5), nullptr) << "the bar reached the level's end";
    kill();

    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile::getInstance()->Level, 6) << "the level was saved";
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetResourceQuantity(kWool), wool) << "and so was the village";
}

} // namespace
