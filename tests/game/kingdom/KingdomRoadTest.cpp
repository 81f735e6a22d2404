// The kingdom as a player reaches it on the game's road (the first village
// finished by touches and left by its caravan), with touches on what the
// screen shows: the caravan sent to a second village, a restart in the
// middle of the journey, a tax collected, a village entered, the back key
// home and the banner's name.
#include "Board/BonusDrop.h"
#include "Challenges/ChallengeManager.h"
#include "Host/WallClock.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandVillage.h"
#include "Scenes/MainMenuScene.h"
#include "UI/RibbonLabel.h"
#include "Village/MapPath.h"
#include "Village/VillageScene.h"
#include "game/support/KingdomRoad.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

class KingdomRoadTest : public gametest::KingdomMapRoad {
protected:

    static kiln::Vec2 pathStart(int obstacle) { return map()->getPath(obstacle)->segments.front().start; }
};

} // namespace

TEST_F(KingdomRoadTest, TheCaravanReachesASecondVillageAcrossARestartAndTaxesArePaid)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    EXPECT_EQ(spotState(1), LandLayer::kSpotFinished);
    ASSERT_EQ(spotState(2), LandLayer::kSpotOpen) << "the second site opens";
    // The player opens the site's way and sends the caravan from its bubble.
    ASSERT_TRUE(openTheWayWithRunes(2));
    ASSERT_TRUE(sendTheCaravanTo(2));
    runFor(LandLayer::kLegTime + 0.5);
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 1);
    // The first stop passed; the game is quit while the caravan walks on,
    // and the next launch finds it on its way to the stop it was heading
    // for, where it arrives.
    tapAwayDialogLines();
    bool quitMidWalk = false;
    ASSERT_TRUE(payTheCaravansStop([&] {
        EXPECT_TRUE(ChallengeManager::getInstance()->AreAllCaravanChallengesCompleted());
        quitMidWalk = continueAfterARestart<KingdomScene>() != nullptr;
    })) << states();
    ASSERT_TRUE(quitMidWalk) << "Continue leads back to the map";
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 1);
    // Another launch: the caravan stands at that stop.
    ASSERT_NE(continueAfterARestart<KingdomScene>(), nullptr);
    ASSERT_NE(map()->getCaravan(), nullptr);
    EXPECT_EQ(map()->getCaravan()->getPosition(), pathStart(4));
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 4);
    // Stop 4 passed as well: the caravan reaches site 2 and leaves the first
    // village behind.
    tapAwayDialogLines();
    ASSERT_TRUE(payTheCaravansStop()) << states();
    EXPECT_EQ(spotState(1), LandLayer::kSpotLeft);
    // A second after the arrival the village is founded; the player keeps
    // the name it is offered and enters it.
    VillageScene* second = nameAndEnter(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 2);
    EXPECT_EQ(Profile::getInstance()->GetVillageStatus(2), 1);
    // Back on the map later, by the top bar's arrow.
    clearTheWay(second);
    ASSERT_NE(backOnTheMapByTheTopBarsArrow(), nullptr);
    EXPECT_EQ(spotState(2), LandLayer::kSpotBuilt);
    ASSERT_EQ(kingdom()->GetTopPopup(), nullptr);
    // An hour on, village 1's tax falls due; a tap pays it as a drop of
    // gold.
    host::WallClock::advance(3600 + 5);
    runFor(1.0);
    LandVillage* first = map()->mmVillages.at(1);
    ASSERT_TRUE(first->hasExclamation());
    tapAwayDialogLines();
    letNoticesPass();
    tapOnMap(first);
    ASSERT_EQ(map()->mpBonusDropLayer->getChildrenCount(), 1u);
    EXPECT_FALSE(first->hasExclamation());
    // A second tap enters the village, after the drop has been gathered and
    // the map saved.
    tapOnMap(first);
    ASSERT_NE(runUntil<VillageScene>(10.0), nullptr);
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 1);
    EXPECT_FALSE(Profile::getInstance()->PlayerOnKingdom);
}

TEST_F(KingdomRoadTest, TheBackKeyLeavesTheKingdomForTheMainMenuOnce)
{
    KingdomScene* scene = kingdomAfterTheFirstVillage();
    ASSERT_NE(scene, nullptr);
    pressTheBackKey();
    EXPECT_TRUE(scene->IsLeaving());
    EXPECT_FALSE(map()->mbInteractive);
    // A second press while leaving changes nothing: one menu comes, and
    // stays.
    pressTheBackKey();
    auto* menu = runUntil<MainMenuScene>(15.0);
    ASSERT_NE(menu, nullptr);
    runFor(3.0);
    EXPECT_EQ(running(), menu);
}

TEST_F(KingdomRoadTest, TheBannerRenamesTheKingdomThroughTheKeyboardAndKeepsTheName)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    KingdomLabel* banner = map()->getKingdomLabel();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    auto shown = [&banner] { return banner->GetRibbonLabel()->GetCurrentLabel()->getString(); };
    // No name yet: the default one.
    EXPECT_EQ(shown(), Profile::getInstance()->GetDefaultKingdomName());
    const kiln::Vec2 centre = middleOf(banner);
    // A touch that leaves the banner opens nothing.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, centre);
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesEnd, centre + kiln::Vec2(0, 300));
    frame();
    EXPECT_EQ(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType), nullptr);
    // A tap opens the naming popup; the player types a name.
    tapAt(centre);
    runFor(0.5);
    auto* popup = dynamic_cast<EnterKingdomNamePopup*>(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetEditBox(), nullptr);
    tap(popup->GetEditBox());
    for (int i = 0; i < 20; ++i)
        controller_->getView()->deleteBackward();
    controller_->getView()->insertText("Thornwald");
    tap(popup->GetContinueButton());
    runFor(1.0);
    EXPECT_EQ(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType), nullptr);
    // The same banner shows the new name at once, and after a restart.
    EXPECT_EQ(map()->getKingdomLabel(), banner);
    EXPECT_EQ(shown(), "Thornwald");
    ASSERT_NE(continueAfterARestart<KingdomScene>(), nullptr);
    EXPECT_EQ(map()->getKingdomLabel()->GetRibbonLabel()->GetCurrentLabel()->getString(), "Thornwald");
}
