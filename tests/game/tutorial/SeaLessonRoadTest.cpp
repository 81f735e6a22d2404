// The sea's lesson (type 31) whole, as a player who has come to the third
// village meets it: the harbour master's hut bought in the shop and put up
// on the jetty asks for it; the finger leads to the sea's icon, the ship's
// first lines (137) to a box of the isles' row, the next lines (138) to a
// box of the helm's row, then to the ship's Go, and the ship sails. The
// player's village has nothing to load yet: the guided first loading gives
// each box one unit of the first resource all the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "Data/DialogDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "Data/EntityDefinition.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopPopup.h"
#include "UI/MWButton.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "game/support/TutorialState.h"
#include "game/village/SeaRoad.h"
#include "kiln/2d/MenuItem.h"

namespace sea_lesson_road {

constexpr int kSeaLesson = 31;
constexpr int kShipsFirstLine = 137;
constexpr int kShipsNextLine = 138;

class SeaLessonRoadTest : public gametest::SeaRoad {
protected:
    static int current() { return TutorialManager::getInstance()->GetCurrentTutorial(); }
};

TEST_F(SeaLessonRoadTest, TheHutsLessonLeadsThroughBothLoadingsOntoTheSea)
{
    VillageScene* village = reachALaterVillage(kThirdVillage);
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    hearTheLines();
    // The hut's gold, bought in the shop.
    ASSERT_TRUE(buyGold(village, shopEntity(kHarbourMastersHut)->GetPrice()));
    for (int group : {1, 2})
        for (ResourceDefinition* resource : EnterSeaResourceLoadPopup::CollectCandidates(group))
            ASSERT_EQ(village->GetVillageDefinition()->GetResourceQuantity(resource->GetId()), 0)
                << "the player has nothing of row " << group << " to load yet";

    putUpTheHarbourMastersHut(village);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), kSeaLesson) << gametest::tutorials()->GetQueue().size();

    auto* ship = openFromMapIcon<EnterSeaPopup>(village, VillageScene::kSeaIconTag, EnterSeaPopup::kType,
                                                "the sea's icon opens the ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->IsGuided()) << "the lesson guides the ship's loading";
    std::vector<int> said = hearTheLines();
    EXPECT_EQ(said, std::vector<int>{kShipsFirstLine});
    loadTheBoxUnderTheFinger(village, ship, 2);
    ASSERT_FALSE(HasFatalFailure());

    said = hearTheLines();
    EXPECT_EQ(said, std::vector<int>{kShipsNextLine});
    loadTheBoxUnderTheFinger(village, ship, 1);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_NE(ship->GetFinger(), nullptr) << "the finger goes to the ship's Go";
    EXPECT_EQ(ship->GetFinger()->getParent(), ship->GetGoButton());
    ASSERT_TRUE(ship->GetGoButton()->isEnabled()) << "both loads are on board";
    tap(ship->GetGoButton());
    auto* sea = runUntil<BoardScene>(10.0);
    ASSERT_NE(sea, nullptr) << "the ship sails";
    EXPECT_EQ(sea->GetBoardType(), 3);
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kSeaLesson));
}

} // namespace sea_lesson_road
