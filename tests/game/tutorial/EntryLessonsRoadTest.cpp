// The lessons a village asks for as the player comes in, met the way the
// player meets them (the real launch, the main menu, Play or Continue): the
// first village's first steps, then the book's puzzle, the portal's booster
// and the influence counter, in that order, and the experience boost only
// above the first village; a closed village's market once; the endless
// levelling of the later and the finished villages, then inviting friends;
// and the market's lesson when the shop opens on the market or turns to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Data/DialogDefinition.h"
#include "Data/VillageDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "Scenes/MainMenuScene.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"
#include "game/support/TutorialState.h"
#include "game/tutorial/FirstSessionPlay.h"

namespace entry_lessons_road {

constexpr int kClosedVillageLesson = 51;
constexpr int kClosedVillageLine = 195;
constexpr int kEndlessLevelling = 55;
constexpr int kEndlessLevellingLine = 217;
constexpr int kInvitingFriends = 56;
constexpr int kBoostLesson = 59;
constexpr int kMarketLesson = 63;

class EntryLessonsRoadTest : public gametest::FirstSessionPlay {
protected:
    static bool asked(int type)
    {
        const std::vector<int> requests = gametest::tutorialRequests();
        return std::find(requests.begin(), requests.end(), type) != requests.end();
    }

    // The first session played, the first village built to its end and
    // left by its caravan, and the village tapped on the map again: it
    // comes in closed.
    VillageScene* backInTheClosedFirstVillage()
    {
        KingdomScene* kingdom = onTheMapAfterTheFirstVillage();
        if (!kingdom)
            return nullptr;
        LandLayer* map = kingdom->GetLandLayer();
        LandVillage* home = map && map->mmVillages.count(1) ? map->mmVillages.at(1) : nullptr;
        if (!home) {
            ADD_FAILURE() << "the map shows the first village";
            return nullptr;
        }
        gametest::tutorials()->ClearRequestLog();
        const kiln::Vec2 at = home->getParent()->convertToWorldSpace(home->getPosition());
        tapAt(at);
        auto* village = runUntil<VillageScene>(10.0);
        if (!village)
            ADD_FAILURE() << "the map's village leads into it";
        else
            runFor(2.0);
        return village;
    }
};

TEST_F(EntryLessonsRoadTest, TheFirstVillageAsksForItsLessonsInTheGamesOrderAndOffersNoBoost)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    const std::vector<int> requests = gametest::tutorialRequests();
    // The ship's drop, the fields (a new player can buy nothing yet), then
    // the book's puzzle, the portal's booster and the influence counter.
    const std::vector<int> entry = {1, 4, 22, 33, 46};
    ASSERT_GE(requests.size(), entry.size());
    EXPECT_EQ(std::vector<int>(requests.begin(), requests.begin() + entry.size()), entry);
    EXPECT_FALSE(asked(kBoostLesson)) << "the experience boost belongs to the later villages";
    EXPECT_FALSE(asked(kClosedVillageLesson));
    EXPECT_FALSE(asked(kEndlessLevelling)) << "the first village levels up only once finished";
}

// Finished and closed, the first village tells what its market is still
// good for, once, and then of its endless levelling; inviting friends
// waits for the leaderboards' lesson. Coming in again asks for neither.
TEST_F(EntryLessonsRoadTest, AClosedVillageTellsOfItsMarketOnceThenOfItsEndlessLevelling)
{
    VillageScene* village = backInTheClosedFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(village->IsClosedVillageEntry()) << "the finished village comes in closed";
    std::vector<int> said = closeTheOffers(village);
    const std::vector<int> heard = hearTheLines();
    said.insert(said.end(), heard.begin(), heard.end());
    EXPECT_TRUE(asked(kClosedVillageLesson));
    EXPECT_NE(std::find(said.begin(), said.end(), kClosedVillageLine), said.end()) << "the market's line";
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kClosedVillageLesson));
    EXPECT_TRUE(asked(kEndlessLevelling));
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kEndlessLevelling));
    if (!Profile::getInstance()->NewPlayerSinceVersion1_4) {
        EXPECT_NE(std::find(said.begin(), said.end(), kEndlessLevellingLine), said.end()) << "the levelling's line";
    }

    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    closeTheOffers(village);
    hearTheLines(4.0);
    EXPECT_EQ(gametest::tutorials()->GetPlayCount(kClosedVillageLesson), 1);
    EXPECT_EQ(gametest::tutorials()->GetPlayCount(kEndlessLevelling), 1);
    EXPECT_TRUE(asked(kInvitingFriends)) << "once the levelling is told, inviting friends is asked for";
    EXPECT_FALSE(gametest::tutorials()->wasTutorialPlayed(kInvitingFriends)) << "not before the leaderboards' lesson";
}

// The later villages tell of their endless levelling on arrival.
TEST_F(EntryLessonsRoadTest, TheSecondVillageTellsOfItsEndlessLevelling)
{
    VillageScene* village = continueIntoTheSecondVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_TRUE(asked(kEndlessLevelling));
    std::vector<int> said;
    for (int round = 0; round < 2; ++round) {
        const std::vector<int> closing = closeTheOffers(village);
        said.insert(said.end(), closing.begin(), closing.end());
        const std::vector<int> heard = hearTheLines();
        said.insert(said.end(), heard.begin(), heard.end());
    }
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kEndlessLevelling));
    if (!Profile::getInstance()->NewPlayerSinceVersion1_4) {
        EXPECT_NE(std::find(said.begin(), said.end(), kEndlessLevellingLine), said.end()) << "the levelling's line";
    }
    EXPECT_FALSE(asked(kClosedVillageLesson)) << "the second village is open";
}

// The shop opened on the market, or turned to it, asks for the market's
// lesson (sending the castle what it needs).
TEST_F(EntryLessonsRoadTest, TheMarketAsksForTheCastleLessonWhenTheShopOpensOnItOrTurnsToIt)
{
    // The first session's lessons played by the player, as in the first
    // session, so that none of them stands between the player and the bar.
    ASSERT_NE(reachTheFirstVillage(), nullptr);
    ASSERT_TRUE(playOn());
    auto* village = dynamic_cast<VillageScene*>(runningScene());
    ASSERT_NE(village, nullptr) << "the first session ends in the village";
    gametest::tutorials()->ClearRequestLog();
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetMarketButton(), nullptr);
    ASSERT_TRUE(bar->GetMarketButton()->isVisible());
    ShopPopup* shop = openShop(village, bar->GetMarketButton());
    ASSERT_NE(shop, nullptr) << "the bar's market button opens the shop";
    EXPECT_EQ(shop->GetMode(), kShopModeResourceMarket);
    EXPECT_TRUE(asked(kMarketLesson)) << "opened on the market";
    tap(shop->GetCloseButton());
    runFor(1.0);

    // Only what follows counts.
    gametest::tutorials()->ClearRequestLog();
    shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(asked(kMarketLesson)) << "the buildings are not the market";
    tap(bar->GetMarketButton());
    runFor(1.0);
    EXPECT_EQ(shop->GetMode(), kShopModeResourceMarket) << "the market button turns the open shop to the market";
    EXPECT_TRUE(asked(kMarketLesson)) << "turned to the market";
}

} // namespace entry_lessons_road
