// The map's interface on the player's road: the mill's village founded,
// done and left after a restart, so that the castle's keep is for sale, its
// gold bought by touches in the in-app shop where the purse is short. The
// hint bar of the keep being placed goes when the caravan reaches its new
// site or its board is entered, and the map's buttons and banner come back
// then and after a tap on empty ground.
#include "BoardScene/BoardScene.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Notifications/NotificationBar.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "game/support/KingdomRoad.h"

namespace {

constexpr int kMinersSite = 4;

class KingdomInterfaceRoadTest : public gametest::KingdomRoad {
protected:
    // The map after the mill's village, with the keep's gold in the purse.
    void onTheMapWithTheKeepsGold()
    {
        ASSERT_NE(leaveAfterTheRestart(atTheMenuWithTheMillsVillageDone(launchForAKeptRoad())), nullptr);
        ASSERT_TRUE(haveThePriceOf(kingdom(), DefinitionsManager::getInstance()->GetCastleEntityDefinition(1)));
        clearTheWay(kingdom());
    }

    // The keep bought in the shop: the placing starts, its hint shows in the
    // bar and the map's buttons and banner slide away.
    void startPlacingTheKeep()
    {
        ASSERT_TRUE(buyTheKeep(1.0 / 60));
        for (int i = 0; i < 60 && map()->mpNotificationBar->getState() != NotificationBar::kShown; ++i)
            frame();
        ASSERT_EQ(map()->mbPlacingDecor, 1);
        ASSERT_EQ(map()->mpNotificationBar->getState(), NotificationBar::kShown);
        ASSERT_FALSE(kingdom()->GetBottomMenuBar()->isVisible());
        ASSERT_FALSE(map()->getKingdomLabel()->isVisible());
    }

    // Looked at on the map's scene, which may be on its way out.
    static void expectBarGoneAndInterfaceBack(KingdomScene* scene)
    {
        LandLayer* land = scene->GetLandLayer();
        EXPECT_NE(land->mpNotificationBar->getState(), NotificationBar::kShown);
        EXPECT_TRUE(scene->GetBottomMenuBar()->isVisible());
        EXPECT_TRUE(land->getKingdomLabel()->isVisible());
    }
};

} // namespace

TEST_F(KingdomInterfaceRoadTest, TheHintBarGoesWhenTheCaravanReachesItsNewSite)
{
    onTheMapWithTheKeepsGold();
    ASSERT_TRUE(openTheWayWithRunes(kMinersSite));
    ASSERT_TRUE(sendTheCaravanTo(kMinersSite));
    runFor(LandLayer::kLegTime + 0.5);
    const size_t stops = map()->currentRoute().size();
    ASSERT_GE(stops, 1u);
    // Every stop but the last passed; the player starts placing the keep
    // while the caravan walks its last leg.
    for (size_t stop = 0; stop + 1 < stops; ++stop) {
        tapAwayDialogLines();
        ASSERT_TRUE(payTheCaravansStop()) << states();
    }
    tapAwayDialogLines();
    bool placing = false;
    ASSERT_TRUE(payTheCaravansStop([&] {
        startPlacingTheKeep();
        placing = !testing::Test::HasFatalFailure();
        EXPECT_EQ(spotState(kMinersSite), LandLayer::kSpotTravelledTo) << "on its way";
    })) << states();
    ASSERT_TRUE(placing);
    EXPECT_EQ(landSave()->TravellingToSpot, -1) << "arrived: " << states();
    runFor(0.5);
    expectBarGoneAndInterfaceBack(kingdom());
}

TEST_F(KingdomInterfaceRoadTest, TheHintBarGoesWhenTheCaravansBoardIsEntered)
{
    onTheMapWithTheKeepsGold();
    ASSERT_TRUE(openTheWayWithRunes(kMinersSite));
    // The player sends the caravan and starts placing the keep while it
    // walks to its first stop.
    ASSERT_TRUE(sendTheCaravanTo(kMinersSite));
    startPlacingTheKeep();
    runFor(LandLayer::kLegTime);
    ASSERT_EQ(landSave()->CurrentObstacleIndex, 0) << "at its first stop: " << states();
    // The caravan's words at its stop, then its popup.
    tapAwayDialogLines();
    runFor(0.5);
    auto* popup = dynamic_cast<CaravanPopup*>(kingdom()->FindPopup(CaravanPopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(map()->mpNotificationBar->getState(), NotificationBar::kShown);
    // The map's scene is kept while it goes, to be looked at.
    KingdomScene* scene = kingdom();
    scene->retain();
    tap(popup->GetPlayButton());
    expectBarGoneAndInterfaceBack(scene);
    scene->release();
    EXPECT_NE(runUntil<BoardScene>(6.0), nullptr) << "the stop's board";
}

TEST_F(KingdomInterfaceRoadTest, ATapOnEmptyGroundBringsTheMapsButtonsAndBannerBack)
{
    onTheMapWithTheKeepsGold();
    ASSERT_TRUE(buyTheKeep(1.0 / 60));
    // The player changes mind at once: the bar's cross, tapped before the
    // map's buttons have finished sliding away, leaves them away.
    ASSERT_NE(map()->mpNotificationBar->getCloseButton(), nullptr);
    tap(map()->mpNotificationBar->getCloseButton());
    runFor(1.0);
    EXPECT_EQ(map()->mbPlacingDecor, 0);
    ASSERT_FALSE(kingdom()->GetBottomMenuBar()->isVisible());
    tapTheGround();
    runFor(0.5);
    EXPECT_TRUE(kingdom()->GetBottomMenuBar()->isVisible());
    EXPECT_TRUE(map()->getKingdomLabel()->isVisible());
}
