// The museum a player meets, started as marlwick2 starts: in the second
// village the buildings shop sells it, it is bought for the gold of the
// first village's ship and put up on a small spot; the book then has its
// museum page, with every collection the boards' chests give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/MuseumTab.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Shop/ShopPopup.h"
#include "Village/VillageScene.h"
#include "game/support/SettlementRoad.h"

namespace museum_road {

constexpr int kMuseum = 75;

class MuseumRoadTest : public gametest::SettlementRoad {};

TEST_F(MuseumRoadTest, TheMuseumBoughtInTheSecondVillageOpensTheBooksMuseumWithEveryCollection)
{
    VillageScene* village = reachTheSecondVillageWithTheShipsGold();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    Profile* profile = Profile::getInstance();
    EXPECT_FALSE(profile->GetAlmanacTabFlag(kAlmanacModeMuseum, 0)) << "no museum before the building";

    buyBuilding(village, kMuseum);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode) << "the museum bought (gold "
                                                                      << profile->Gold << ")";
    MapSlotDefinition* spot = markedSlot(village);
    ASSERT_NE(spot, nullptr) << "a spot takes the museum";
    placeOn(village, spot);
    ASSERT_EQ(village->GetVillageDefinition()->GetEntityCount(kMuseum), 1);
    letTheRewardPass(village);
    tapAwayDialogLines();
    letNoticesPass();

    // The book, from the bottom bar, turned to its museum by the museum's tab.
    Almanac* book = GameRoad::openTheBook(village, kAlmanacModeMuseum);
    ASSERT_NE(book, nullptr);
    auto* museum = dynamic_cast<MuseumTab*>(book->GetLeftTab());
    ASSERT_NE(museum, nullptr) << "the museum's tab opens the museum";
    EXPECT_EQ(museum->numberOfCellsInTableView(museum->GetTableView()),
              static_cast<ssize_t>(DefinitionsManager::getInstance()->GetAllCollections().size()))
        << "every collection listed";
    EXPECT_EQ(museum->getChildByTag(MuseumTab::kEmptyNoticeTag), nullptr);
}

} // namespace museum_road
