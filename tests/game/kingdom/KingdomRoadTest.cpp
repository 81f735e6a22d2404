// The kingdom as a player reaches it: from the main menu's Continue, with
// touches on what the screen shows; the caravan sent to a second village,
// a restart in the middle of the journey, a tax collected, a village
// entered, and the back key home.
#include "KingdomFixture.h"

#include "Animation/SamAnimNode.h"
#include "Board/BonusDrop.h"
#include "Challenges/ChallengeManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/EnterNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "UI/RibbonLabel.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Scenes/MainMenuScene.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/MenuItem.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomRoadTest : public KingdomFixture {};

} // namespace

TEST_F(KingdomRoadTest, FromTheMenuTheCaravanReachesASecondVillageAcrossARestartAndTaxesArePaid)
{
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(map()->getSpotState(1), LandLayer::kSpotBuilt);
    // Village 1 is finished (as the village scene finishes it) and the
    // player comes back to the map: the second site opens.
    finishTheFirstVillage();
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(map()->getSpotState(1), LandLayer::kSpotFinished);
    ASSERT_EQ(map()->getSpotState(2), LandLayer::kSpotOpen);
    // The map's first words on the finished village, tapped away.
    tapAwayDialogLines();
    // The player taps the open site and sends the caravan from its bubble.
    tapMap(map()->mmSpots.at(2)->getPosition());
    // The bubble's own tutorial line (the way back to the first village's
    // grass) is tapped away too.
    tapAwayDialogLines();
    auto* bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    advance(0.3);
    ASSERT_NE(bubble->GetSpoilerButton(), nullptr);
    tapButton(bubble->GetSpoilerButton());
    ASSERT_EQ(map()->getSpotState(2), LandLayer::kSpotTravelledTo);
    advance(2.2);
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 1);
    // The first stop's challenges are done (skipped, as the stop's skip
    // does); the next entry into the map moves the caravan on. A restart in
    // the middle of the walk finds it at the stop it was heading for.
    completeCaravanStop();
    restart();
    EXPECT_TRUE(ChallengeManager::getInstance()->AreAllCaravanChallengesCompleted()) << "kept over the restart";
    ASSERT_NE(continueToKingdom(), nullptr);
    advance(1.0 + 1.0);
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 1);
    Profile::getInstance()->SaveWithAchievements();
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    ASSERT_NE(map()->getCaravan(), nullptr);
    EXPECT_EQ(map()->getCaravan()->getPosition(), pathStart(4));
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 4);
    // Stop 4 done as well: the caravan reaches spot 2.
    completeCaravanStop();
    Profile::getInstance()->SaveWithAchievements();
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    advance(1.0 + 2.1);
    EXPECT_EQ(landSave()->GetSpotState(1), LandLayer::kSpotLeft);
    // A second after the arrival the village is founded; the player keeps
    // the name it is offered and enters it.
    advance(3.0);
    auto* naming = dynamic_cast<EnterNamePopup*>(mScene->FindPopup(14));
    ASSERT_NE(naming, nullptr);
    // The stop's challenge notices collect their rewards first.
    letNoticesPass();
    tapButton(naming->GetContinueButton());
    advance(3.0);
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 2);
    EXPECT_EQ(Profile::getInstance()->GetVillageStatus(2), 1);
    // Back on the map later.
    Profile::getInstance()->SaveWithAchievements();
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(map()->getSpotState(2), LandLayer::kSpotBuilt);
    // A player past the first village is shown the special offers not yet
    // seen; they are closed first.
    for (int i = 0; i < 20 && mScene->GetTopPopup(); ++i) {
        mScene->ClosePopup(mScene->GetTopPopup()->GetPopupType());
        advance(0.5);
    }
    ASSERT_EQ(mScene->GetTopPopup(), nullptr);
    // Village 1's tax falls due; a tap pays it as a drop of gold.
    TimeManager::getInstance()->FinishEventNow(LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxKind));
    advance(0.2);
    LandVillage* first = map()->mmVillages.at(1);
    ASSERT_TRUE(first->hasExclamation());
    tapAwayDialogLines();
    letNoticesPass();
    tapMap(first->getPosition());
    ASSERT_EQ(map()->mpBonusDropLayer->getChildrenCount(), 1u);
    EXPECT_FALSE(first->hasExclamation());
    // A second tap enters the village, after the drop has been gathered and
    // the map saved.
    tapMap(first->getPosition());
    advance(3.0);
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 1);
    EXPECT_FALSE(Profile::getInstance()->PlayerOnKingdom);
}

TEST_F(KingdomRoadTest, TheBackKeyLeavesTheKingdomForTheMainMenuOnce)
{
    KingdomScene* kingdom = continueToKingdom();
    ASSERT_NE(kingdom, nullptr);
    kingdom->OnKeyboardKey(kiln::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_TRUE(kingdom->IsLeaving());
    EXPECT_FALSE(map()->mbInteractive);
    // A second request while leaving changes nothing.
    kingdom->LeaveKingdomAndGoToAnotherScene([] { return kiln::Scene::create(); });
    for (int i = 0; i < 300 && !dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene()); ++i)
        frame(1.0 / 20);
    EXPECT_NE(dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(KingdomRoadTest, TheBannerRenamesTheKingdomThroughTheKeyboardAndKeepsTheName)
{
    ASSERT_NE(continueToKingdom(), nullptr);
    advance(1.0);
    KingdomLabel* banner = map()->getKingdomLabel();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    auto shown = [&banner] { return banner->GetRibbonLabel()->GetCurrentLabel()->getString(); };
    // No name yet: the default one.
    EXPECT_EQ(shown(), Profile::getInstance()->GetDefaultKingdomName());
    const kiln::Size size = banner->getContentSize();
    const kiln::Vec2 centre = banner->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
    // A touch that leaves the banner opens nothing.
    press(centre);
    frame();
    lift(centre + kiln::Vec2(0, 300));
    frame();
    EXPECT_EQ(mScene->FindPopup(EnterKingdomNamePopup::kPopupType), nullptr);
    // A tap opens the naming popup; the player types a name.
    press(centre);
    frame();
    lift(centre);
    advance(0.5);
    auto* popup = dynamic_cast<EnterKingdomNamePopup*>(mScene->FindPopup(EnterKingdomNamePopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetEditBox(), nullptr);
    const kiln::Size box = popup->GetEditBox()->getContentSize();
    const kiln::Vec2 boxCentre = popup->GetEditBox()->convertToWorldSpace(kiln::Vec2(box.width / 2, box.height / 2));
    press(boxCentre);
    frame();
    lift(boxCentre);
    frame();
    for (int i = 0; i < 20; ++i)
        _eaglView->deleteBackward();
    _eaglView->insertText("Thornwald");
    tapButton(popup->GetContinueButton());
    advance(1.0);
    EXPECT_EQ(mScene->FindPopup(EnterKingdomNamePopup::kPopupType), nullptr);
    // The same banner shows the new name at once, and after a restart.
    EXPECT_EQ(map()->getKingdomLabel(), banner);
    EXPECT_EQ(shown(), "Thornwald");
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(map()->getKingdomLabel()->GetRibbonLabel()->GetCurrentLabel()->getString(), "Thornwald");
}


// The name rides the banner's two halves. Handed fewer than two quads (a
// frame of the banner that omits one), the name hides instead of reading
// past the list; the banner's next draw brings it back.
TEST_F(KingdomRoadTest, TheBannersNameHidesWhenTheBannerHandsFewerThanTwoHalves)
{
    ASSERT_NE(continueToKingdom(), nullptr);
    advance(1.0);
    KingdomLabel* banner = map()->getKingdomLabel();
    ASSERT_NE(banner, nullptr);
    RibbonLabel* ribbon = banner->GetRibbonLabel();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_TRUE(ribbon->isVisible()) << "the banner draws both halves";
    const SamAnim::SamAnimTransformation half{{0, 0}, {0, 103}, {309, 103}, {309, 0}, {309, 103}};
    const std::vector<SamAnim::SamAnimTransformation> none, one{half}, two{half, half};
    struct Case {
        const std::vector<SamAnim::SamAnimTransformation>* halves;
        bool shown;
    };
    for (const Case& c : {Case{nullptr, false}, Case{&none, false}, Case{&one, false}, Case{&two, true}}) {
        SCOPED_TRACE(c.halves ? static_cast<int>(c.halves->size()) : -1);
        ribbon->FollowBannerHalves(c.halves);
        EXPECT_EQ(ribbon->isVisible(), c.shown);
    }
    ribbon->FollowBannerHalves(&none);
    advance(0.2);
    EXPECT_TRUE(ribbon->isVisible()) << "the next draw of the banner";
}
