// The door to the social book as a player meets it: the first village has no
// way to the friends; the second village's buildings shop sells the
// settlement, and once it stands on its spot its icon opens the book. The
// way stays open across a restart, also from the settlement spot of the
// village the player goes back to.
#include <gtest/gtest.h>

#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Social/LeaderboardPopup.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/FriendsOnServerRoad.h"

namespace gametest {
namespace {

class SettlementRoadTest : public FriendsOnServerRoad {};

TEST_F(SettlementRoadTest, TheSecondVillagesSettlementBuiltByThePlayerOpensTheSocialBook)
{
    forgetSocialServices(true);
    giveFacebookPlayer("fb-ada", "Ada", {});
    switchTheServerOn();
    VillageScene* first = reachTheFirstVillage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMapIcon(VillageScene::kSettlementIconTag), nullptr) << "no way to the friends yet";
    EXPECT_FALSE(Profile::getInstance()->CanShowLeaderboardsIcon());
    ASSERT_TRUE(takeTheShipsCargo(first));

    quit();
    VillageScene* village = settleInto(continueFromTheMenuIntoALaterVillage(start(), kSecondVillage));
    ASSERT_NE(village, nullptr);
    ASSERT_NE(buildTheSettlement(village), nullptr);
    EXPECT_TRUE(Profile::getInstance()->CanShowLeaderboardsIcon()) << "the settlement's action";
    EXPECT_EQ(Profile::getInstance()->IsSettlementBuiltInSecondVillage, 1);
    LeaderboardPopup* book = openBookFromTheSettlement(village);
    ASSERT_NE(book, nullptr) << "the settlement's icon opens the social book";
    ASSERT_TRUE(pumpUntil([book] { return book->GetDisplayState() == LeaderboardPopup::kDisplayContent; }))
        << "display state " << book->GetDisplayState();
    ASSERT_TRUE(closeTheBook(village));

    // Started again: the settlement and its icon are still there.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_TRUE(Profile::getInstance()->CanShowLeaderboardsIcon()) << "kept with the profile";
    EXPECT_NE(village->GetMapIcon(VillageScene::kSettlementIconTag), nullptr);
    ASSERT_NE(settlementSpot(village), nullptr);
    EXPECT_EQ(settlementSpot(village)->GetCurrentEntityId(), VillageScene::kSettlementEntity);
}

} // namespace
} // namespace gametest
