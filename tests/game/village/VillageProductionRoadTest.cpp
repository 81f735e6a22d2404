// Production as the player meets it, from the main menu: a granary bought
// in the shop and put up by touches starts its hour; a tap while it runs
// opens the building's menu; when the hour is over the ready mark shows, the
// first tap collects (the runes fly to the bar) and starts the next hour,
// the second opens the menu. An hour that ends while the game is closed is
// ready when the player comes back.
#include <gtest/gtest.h>

#include <vector>

#include "Host/WallClock.h"
#include "Time/TimeManager.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageTimerTag.h"
#include "game/village/ShopRoad.h"

namespace {

using gametest::kGranary;
// The granary's yield and its interval, as our entity table gives them.
constexpr int kRunesPerHour = 3;
constexpr float kHour = 3600.0f;

class VillageProductionRoadTest : public gametest::ShopRoad {
protected:
    void SetUp() override
    {
        ShopRoad::SetUp();
        host::WallClock::set(1800000000);
    }

    void TearDown() override
    {
        ShopRoad::TearDown();
        host::WallClock::clear();
    }

    static uint64_t granaryTag() { return *VillageTimerTag::Make(VillageTimerTag::kProduction, 1, kGranary); }

    // What the player has collected, once the drops have flown to the bar.
    int runesAfterTheDropsLanded()
    {
        runFor(5.0);
        return Profile::getInstance()->GetCurrencyAmount(CurrencyRunes);
    }
};

TEST_F(VillageProductionRoadTest, TheFirstTapCollectsAndRestartsTheSecondOpensTheMenuAndWhatFellDueWhileAwayWaits)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(earnTheGoldFor(village, shopEntity(kGranary)->GetPrice()));
    buyBuilding(village, kGranary);
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr);
    const int slotId = slot->id;
    placeOn(village, slot);
    ASSERT_EQ(slot->GetCurrentEntityId(), kGranary);
    letTheRewardPass(village);

    TimeManager* time = TimeManager::getInstance();
    ASSERT_TRUE(time->IsEventRunning(granaryTag())) << "the granary starts its hour when it stands";
    EXPECT_NEAR(time->GetRemainingTime(granaryTag()), kHour, 30.0f);
    EXPECT_FALSE(village->HasReadyMark(slot));

    // While the hour runs a tap opens the menu and collects nothing; a
    // second tap only closes it.
    const int runesBefore = runesAfterTheDropsLanded();
    tapBuilding(village, slot);
    EXPECT_NE(village->GetBuildingMenu(), nullptr) << "a running production opens the menu";
    tapBuilding(village, slot);
    EXPECT_EQ(village->GetBuildingMenu(), nullptr);
    EXPECT_EQ(runesAfterTheDropsLanded(), runesBefore);

    // The hour over: the mark; the first tap collects and starts the next
    // hour, with no menu.
    host::WallClock::advance(3601);
    runFor(1.5);
    ASSERT_TRUE(village->HasReadyMark(slot)) << "the finished production marks its building";
    tapBuilding(village, slot);
    EXPECT_FALSE(village->HasReadyMark(slot));
    EXPECT_EQ(village->GetBuildingMenu(), nullptr) << "collecting opens no menu";
    EXPECT_TRUE(time->IsEventRunning(granaryTag())) << "collecting starts the next hour";
    EXPECT_NEAR(time->GetRemainingTime(granaryTag()), kHour, 30.0f);
    EXPECT_EQ(runesAfterTheDropsLanded(), runesBefore + kRunesPerHour);

    // The second tap opens the menu and collects nothing more.
    tapBuilding(village, slot);
    EXPECT_NE(village->GetBuildingMenu(), nullptr) << "the second tap opens the menu";
    EXPECT_EQ(runesAfterTheDropsLanded(), runesBefore + kRunesPerHour);
    tapBuilding(village, slot);

    // Quit; the next hour ends while the game is closed: back in the
    // village, the granary is ready and pays once.
    quit();
    host::WallClock::advance(3700);
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    slot = village->GetLayout().GetSlot(slotId);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->GetCurrentEntityId(), kGranary);
    letTheRewardPass(village);
    const int runesBack = runesAfterTheDropsLanded();
    EXPECT_EQ(runesBack, runesBefore + kRunesPerHour) << "the saved runes";
    ASSERT_TRUE(village->HasReadyMark(slot)) << "what fell due while the game was closed waits on entry";
    tapBuilding(village, slot);
    EXPECT_FALSE(village->HasReadyMark(slot));
    EXPECT_EQ(runesAfterTheDropsLanded(), runesBack + kRunesPerHour);
    tapBuilding(village, slot);
    EXPECT_NE(village->GetBuildingMenu(), nullptr);
}

// Two granaries share one hour (one timer for the kind): the ready mark
// stands on one of them, and a tap on either collects and takes the mark
// away from the one that carries it.
TEST_F(VillageProductionRoadTest, TwoGranariesShareTheirHourAndTheMarkGoesWhicheverOfThemIsTapped)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(earnTheGoldFor(village, 2 * shopEntity(kGranary)->GetPrice()));
    std::vector<MapSlotDefinition*> granaries;
    for (int i = 0; i < 2; ++i) {
        buyBuilding(village, kGranary);
        MapSlotDefinition* slot = markedSlot(village);
        ASSERT_NE(slot, nullptr) << "a slot for granary " << i + 1;
        placeOn(village, slot);
        ASSERT_EQ(slot->GetCurrentEntityId(), kGranary);
        granaries.push_back(slot);
        letTheRewardPass(village);
    }
    const int runesBefore = runesAfterTheDropsLanded();
    host::WallClock::advance(3601);
    runFor(1.5);
    ASSERT_NE(village->HasReadyMark(granaries[0]), village->HasReadyMark(granaries[1])) << "one mark for the kind";
    MapSlotDefinition* marked = village->HasReadyMark(granaries[0]) ? granaries[0] : granaries[1];
    MapSlotDefinition* other = marked == granaries[0] ? granaries[1] : granaries[0];
    tapBuilding(village, other);
    EXPECT_FALSE(village->HasReadyMark(marked)) << "no mark stays on the granary that carried it";
    EXPECT_FALSE(village->HasReadyMark(other));
    EXPECT_EQ(runesAfterTheDropsLanded(), runesBefore + kRunesPerHour) << "collected once";
}

} // namespace
