// Leaving the kingdom map for a village, and a village's tax on the map, as
// a player meets them on the game's road (the first village finished by
// touches and left by its caravan): touches on what the screen shows, the
// device's back key, and the wall clock moved on.
#include <set>

#include "Board/BonusDrop.h"
#include "Data/VillageDefinition.h"
#include "Host/WallClock.h"
#include "Kingdom/LandVillage.h"
#include "Time/TimeManager.h"
#include "Village/VillageScene.h"
#include "game/support/KingdomRoad.h"

namespace {

class KingdomLeavingRoadTest : public gametest::KingdomMapRoad {
protected:

    // The village scenes that show, frame after frame, for the time.
    std::set<kiln::Scene*> villagesShownFor(double seconds)
    {
        std::set<kiln::Scene*> shown;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (dynamic_cast<VillageScene*>(running()))
                shown.insert(running());
            frame();
        }
        return shown;
    }

    kiln::Scene* runUntilTheMapIsLeft()
    {
        for (int i = 0; i < 600; ++i) {
            kiln::Scene* scene = running();
            if (dynamic_cast<VillageScene*>(scene) || dynamic_cast<MainMenuScene*>(scene))
                return scene;
            frame(1.0 / 20);
        }
        return running();
    }
};

} // namespace

// A village's node is a button to the village: a second touch in the same
// frame, or the back key right after the tap, leaves the map once, for the
// village tapped.
TEST_F(KingdomLeavingRoadTest, AVillageTappedEntersItOnceWhateverFollowsTheTap)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    enum class Then { SecondTap, BackKey };
    for (Then then : {Then::SecondTap, Then::BackKey}) {
        SCOPED_TRACE(then == Then::SecondTap ? "a second tap" : "the back key");
        ASSERT_NE(kingdom(), nullptr) << "on the map";
        const kiln::Vec2 at = pointOnScreen(map()->mmVillages.at(1));
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        if (then == Then::SecondTap) {
            touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
            touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        } else {
            pressTheBackKey();
        }
        frame();
        kiln::Scene* next = runUntilTheMapIsLeft();
        auto* village = dynamic_cast<VillageScene*>(next);
        ASSERT_NE(village, nullptr) << "the village tapped, not the menu";
        const std::set<kiln::Scene*> shown = villagesShownFor(3.0);
        EXPECT_EQ(shown, std::set<kiln::Scene*>{village}) << "one village scene entered";
        EXPECT_EQ(Profile::getInstance()->CurrentVillage, 1);
        // Back on the map for the next way of leaving.
        clearTheWay(village);
        if (then == Then::SecondTap) {
            ASSERT_NE(backOnTheMapByTheTopBarsArrow(), nullptr);
        }
    }
}

// The first village's tax falls due as the wall clock passes its period:
// the exclamation shows, a tap pays one drop of gold and enters nothing,
// both timers run again for the period, and the gold arrives once the drop
// has flown in.
TEST_F(KingdomLeavingRoadTest, AVillageTaxFallsDueOnTheClockAndATapCollectsItOnceAndRestartsTheTimers)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    ASSERT_EQ(spotState(1), LandLayer::kSpotFinished);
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
    runFor(0.5);
    EXPECT_FALSE(node->hasExclamation());
    host::WallClock::advance(2);
    runFor(0.5);
    ASSERT_TRUE(node->hasExclamation()) << "the tax is due";
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_TRUE(node->hasExclamation());
    const int gold = Profile::getInstance()->GetCurrencyAmount(1);
    KingdomScene* scene = kingdom();
    tapOnMap(node);
    EXPECT_FALSE(node->hasExclamation());
    ASSERT_EQ(map()->mpBonusDropLayer->getChildrenCount(), 1u) << "one drop for one tax";
    EXPECT_EQ(landSave()->BonusDrops.size(), 1u);
    EXPECT_EQ(running(), scene) << "collecting enters nothing";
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
    runFor(4.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), gold + first->rewardAmount);
    EXPECT_TRUE(landSave()->BonusDrops.empty());
}
