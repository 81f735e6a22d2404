// The map's interface on the player's road from the main menu: the hint bar
// of a piece being placed goes when the caravan reaches its new site or
// its board is entered, and the map's buttons and banner come back then and
// after a tap on empty ground.
#include "KingdomFixture.h"

#include "BoardScene/BoardScene.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Notifications/NotificationBar.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomInterfaceRoadTest : public KingdomFixture {
protected:
    // A player with gold to spare and the first village finished, on the map.
    void onTheMapWithGold()
    {
        Profile::getInstance()->SetGold(5000);
        finishTheFirstVillage();
        ASSERT_NE(continueToKingdom(), nullptr);
        tapAwayDialogLines();
    }

    // The keep bought in the shop: the placing starts, its hint shows in the
    // bar and the map's buttons and banner slide away.
    void startPlacingTheKeep()
    {
        buyInShop(1);
        advance(0.6);
        ASSERT_EQ(map()->mbPlacingDecor, 1);
        ASSERT_EQ(map()->mpNotificationBar->getState(), NotificationBar::kShown);
        ASSERT_FALSE(mScene->GetBottomMenuBar()->isVisible());
        ASSERT_FALSE(map()->getKingdomLabel()->isVisible());
    }

    void expectBarGoneAndInterfaceBack()
    {
        EXPECT_NE(map()->mpNotificationBar->getState(), NotificationBar::kShown);
        EXPECT_TRUE(mScene->GetBottomMenuBar()->isVisible());
        EXPECT_TRUE(map()->getKingdomLabel()->isVisible());
    }
};

} // namespace

TEST_F(KingdomInterfaceRoadTest, TheHintBarGoesWhenTheCaravanReachesItsNewSite)
{
    onTheMapWithGold();
    // The caravan at spot 2's first stop, then its last, each done (as their
    // skips do) and found moved on at the next entry into the map.
    map()->startTravelToSpot(2);
    advance(2.2);
    ASSERT_EQ(Profile::getInstance()->ActiveCaravan, 1);
    completeCaravanStop();
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    advance(2.0 + 1.0);
    ASSERT_EQ(Profile::getInstance()->ActiveCaravan, 4);
    completeCaravanStop();
    Profile::getInstance()->SaveWithAchievements();
    restart();
    // The caravan sets off on its last leg as the map opens; the player
    // starts placing the keep while it walks.
    ASSERT_NE(continueToKingdom(), nullptr);
    ASSERT_NE(map()->getSpotState(2), LandLayer::kSpotReached);
    startPlacingTheKeep();
    advance(3.0);
    EXPECT_EQ(landSave()->GetSpotState(1), LandLayer::kSpotLeft);
    advance(0.5);
    expectBarGoneAndInterfaceBack();
}

TEST_F(KingdomInterfaceRoadTest, TheHintBarGoesWhenTheCaravansBoardIsEntered)
{
    onTheMapWithGold();
    // The player sends the caravan and starts placing the keep while it
    // walks to its first stop.
    map()->startTravelToSpot(2);
    startPlacingTheKeep();
    advance(2.0);
    ASSERT_EQ(Profile::getInstance()->ActiveCaravan, 1);
    // The caravan's words at its stop, then its popup.
    tapAwayDialogLines();
    advance(0.5);
    auto* popup = dynamic_cast<CaravanPopup*>(mScene->FindPopup(CaravanPopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(map()->mpNotificationBar->getState(), NotificationBar::kShown);
    tapButton(popup->GetPlayButton());
    expectBarGoneAndInterfaceBack();
    advance(6.0);
    EXPECT_NE(dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
    restart();
}

TEST_F(KingdomInterfaceRoadTest, ATapOnEmptyGroundBringsTheMapsButtonsAndBannerBack)
{
    onTheMapWithGold();
    buyInShop(1);
    frame();
    // The player changes mind at once: the bar's cross, tapped before the
    // map's buttons have finished sliding away, leaves them away.
    ASSERT_NE(map()->mpNotificationBar->getCloseButton(), nullptr);
    tapButton(map()->mpNotificationBar->getCloseButton());
    advance(1.0);
    EXPECT_EQ(map()->mbPlacingDecor, 0);
    ASSERT_FALSE(mScene->GetBottomMenuBar()->isVisible());
    tapMap(kiln::Vec2(5, 5));
    advance(1.0);
    EXPECT_TRUE(mScene->GetBottomMenuBar()->isVisible());
    EXPECT_TRUE(map()->getKingdomLabel()->isVisible());
}
