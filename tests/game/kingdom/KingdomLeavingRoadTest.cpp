// Leaving the kingdom map for a village, and a village's tax on the map, as
// a player meets them: from the main menu's Continue, with touches on what
// the screen shows and the wall clock moved on.
#include "KingdomFixture.h"

#include "Board/BonusDrop.h"
#include "Data/VillageDefinition.h"
#include "Host/WallClock.h"
#include "Kingdom/LandVillage.h"
#include "Village/VillageScene.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomLeavingRoadTest : public KingdomFixture {
protected:
    void TearDown() override
    {
        host::WallClock::clear();
        KingdomFixture::TearDown();
    }

    // The map as the player finds it after Continue: the map's first lines
    // and the notices let pass.
    void readyTheMap()
    {
        tapAwayDialogLines();
        letNoticesPass();
        for (int i = 0; i < 20 && mScene->GetTopPopup(); ++i) {
            mScene->ClosePopup(mScene->GetTopPopup()->GetPopupType());
            advance(0.5);
        }
        tapAwayDialogLines();
    }

    kiln::Scene* runUntilTheMapIsLeft()
    {
        kiln::Director* director = kiln::Director::getInstance();
        for (int i = 0; i < 600; ++i) {
            kiln::Scene* running = director->getRunningScene();
            if (dynamic_cast<VillageScene*>(running) || dynamic_cast<MainMenuScene*>(running))
                return running;
            frame(1.0 / 20);
        }
        return director->getRunningScene();
    }
};

} // namespace

// A village's node is a button to the village: a second touch in the same
// frame, or the back key right after the tap, leaves the map once, for the
// village tapped.
TEST_F(KingdomLeavingRoadTest, AVillageTappedEntersItOnceWhateverFollowsTheTap)
{
    enum class Then { SecondTap, BackKey };
    for (Then then : {Then::SecondTap, Then::BackKey}) {
        SCOPED_TRACE(then == Then::SecondTap ? "a second tap" : "the back key");
        ASSERT_NE(continueToKingdom(), nullptr);
        readyTheMap();
        ASSERT_EQ(map()->getSpotState(1), LandLayer::kSpotBuilt);
        gametest::EventLog log({kORVEventShowEndlessChallenges});
        const kiln::Vec2 at = onScreen(map()->mmVillages.at(1)->getPosition());
        press(at);
        frame();
        lift(at);
        if (then == Then::SecondTap) {
            press(at);
            lift(at);
        } else {
            mScene->OnKeyboardKey(kiln::EventKeyboard::KeyCode::KEY_BACK, nullptr);
        }
        frame();
        kiln::Scene* next = runUntilTheMapIsLeft();
        EXPECT_NE(dynamic_cast<VillageScene*>(next), nullptr) << "the village tapped, not the menu";
        advance(2.0);
        EXPECT_EQ(log.count(kORVEventShowEndlessChallenges), 1) << "one village scene entered";
        EXPECT_EQ(Profile::getInstance()->CurrentVillage, 1);
        restart();
    }
}

// The first village's tax falls due as the wall clock passes its period:
// the exclamation shows, a tap pays one drop of gold and enters nothing,
// both timers run again for the period, and the gold arrives once the drop
// has flown in.
TEST_F(KingdomLeavingRoadTest, AVillageTaxFallsDueOnTheClockAndATapCollectsItOnceAndRestartsTheTimers)
{
    host::WallClock::set(1'800'000'000);
    finishTheFirstVillage();
    ASSERT_NE(continueToKingdom(), nullptr);
    readyTheMap();
    ASSERT_EQ(map()->getSpotState(1), LandLayer::kSpotFinished);
    VillageDefinition* first = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    ASSERT_GT(first->rewardInterval, 0);
    TimeManager* time = TimeManager::getInstance();
    const uint64_t tax = LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxKind);
    const uint64_t second = LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxSecondKind);
    ASSERT_TRUE(time->IsEventRunning(tax));
    LandVillage* node = map()->mmVillages.at(1);
    EXPECT_FALSE(node->hasExclamation());
    // A second short of the period: still nothing to collect.
    host::WallClock::advance(static_cast<int64_t>(time->GetRemainingTime(tax)) - 1);
    advance(0.5);
    EXPECT_FALSE(node->hasExclamation());
    host::WallClock::advance(2);
    advance(0.5);
    ASSERT_TRUE(node->hasExclamation()) << "the tax is due";
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_TRUE(node->hasExclamation());
    const int gold = Profile::getInstance()->GetCurrencyAmount(1);
    const kiln::Vec2 at = onScreen(node->getPosition());
    press(at);
    frame();
    lift(at);
    frame();
    EXPECT_FALSE(node->hasExclamation());
    ASSERT_EQ(map()->mpBonusDropLayer->getChildrenCount(), 1u) << "one drop for one tax";
    EXPECT_EQ(landSave()->BonusDrops.size(), 1u);
    EXPECT_EQ(mScene, kiln::Director::getInstance()->getRunningScene()) << "collecting enters nothing";
    EXPECT_TRUE(map()->mbInteractive);
    for (uint64_t tag : {tax, second}) {
        EXPECT_TRUE(time->IsEventRunning(tag)) << tag;
        EXPECT_NEAR(time->GetRemainingTime(tag), first->rewardInterval, 2) << tag;
    }
    auto* drop = dynamic_cast<BonusDrop*>(map()->mpBonusDropLayer->getChildren().at(0));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetData()->type, kBonusDropGold);
    EXPECT_EQ(drop->GetData()->count, first->rewardAmount);
    // The drop bounces and flies to the bar by itself.
    advance(4.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), gold + first->rewardAmount);
    EXPECT_TRUE(landSave()->BonusDrops.empty());
}
