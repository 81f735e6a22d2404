// The production speed-up as the player buys it: the first village's
// granary put up by touches runs its production; in the in-app shop (the top
// bar's runes "+", the extras tab) the player pays for the speed-up through
// the store. The running production's remaining time is divided by the
// factor once, the ready mark comes at the new time on the clock, the next
// production runs at the new speed, and a second re-timing at the same
// factor leaves the timers as they are.
#include <gtest/gtest.h>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Host/WallClock.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/InAppsTab.h"
#include "Time/TimeManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWScaleBar.h"
#include "UI/PopupTab.h"
#include "Village/VillageProduction.h"
#include "Village/VillageTimerTag.h"
#include "game/support/ForgetTheStore.h"
#include "game/village/ShopRoad.h"

namespace {

constexpr int kSpeedUp = 17;
constexpr int kSpeedUpGranary = 1001;
constexpr int kExtrasTab = 3;
constexpr int kPurchaseAnswerPopup = 21;

class VillageSpeedUpRoadTest : public gametest::ShopRoad {
protected:
    void SetUp() override
    {
        ShopRoad::SetUp();
        gametest::forgetTheStore();
        host::WallClock::set(1800000000);
    }

    void TearDown() override
    {
        ShopRoad::TearDown();
        host::WallClock::clear();
        gametest::forgetTheStore();
    }

    // A player who can buy: the shop's runes "+" shows in the top bar.
    void onMenuShown() override
    {
        Profile::getInstance()->InAppsUnlocked = true;
        Profile::getInstance()->RunesUnlocked = true;
    }

    // The speed-up paid for in the extras tab of the in-app shop, the
    // answer confirmed and the shop closed.
    void buyTheSpeedUp(VillageScene* village)
    {
        kiln::MenuItemSprite* plus = runesPlus(village);
        ASSERT_NE(plus, nullptr);
        tap(plus);
        runFor(1.0);
        InAppsPopup* shop = inAppShop(village);
        ASSERT_NE(shop, nullptr) << "the runes \"+\" opens the shop";
        PopupTab* extras = shop->GetTabButton(kExtrasTab);
        ASSERT_NE(extras, nullptr);
        tap(extras);
        runFor(1.0);
        ASSERT_EQ(shop->GetTab(), kExtrasTab);
        InAppDefinition* speedUp = DefinitionsManager::getInstance()->GetInAppDefinition(kSpeedUp);
        ASSERT_NE(speedUp, nullptr) << "our products include the speed-up";
        InAppTableCell* cell = shop->GetTabView()->GetCell(speedUp);
        ASSERT_NE(cell, nullptr) << "the extras tab offers the speed-up";
        ASSERT_NE(cell->GetPriceButton(), nullptr);
        tap(cell->GetPriceButton());
        runFor(1.0);
        auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kPurchaseAnswerPopup));
        ASSERT_NE(answer, nullptr) << "the player is told the purchase arrived";
        tap(answer->GetConfirmButton());
        runFor(1.0);
        if (InAppsPopup* open = inAppShop(village)) {
            tap(open->GetCloseButton());
            runFor(1.0);
        }
    }
};

TEST_F(VillageSpeedUpRoadTest, TheSpeedUpBoughtInTheShopRetimesTheRunningProductionOnce)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    profile->AddCurrency(CurrencyGold, 500, "test");
    const int building = kSpeedUpGranary;
    const int64_t interval = VillageProduction::GetProductionInterval(
        DefinitionsManager::getInstance()->GetEntityDefinition(building));
    ASSERT_GE(interval, 600);
    buyBuilding(village, building);
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr);
    placeOn(village, slot);
    ASSERT_EQ(slot->GetCurrentEntityId(), building);
    letTheRewardPass(village);

    TimeManager* time = TimeManager::getInstance();
    const uint64_t tag = *VillageTimerTag::Make(VillageTimerTag::kProduction, 1, building);
    ASSERT_TRUE(time->IsEventRunning(tag)) << "the building starts its production when it stands";
    host::WallClock::advance(100);
    runFor(0.5);
    const float before = time->GetRemainingTime(tag);
    ASSERT_NEAR(before, static_cast<float>(interval - 100), 30.0f);

    // The shop's buttons unlocked as a purchase unlocks them.
    profile->InAppsUnlocked = true;
    dispatchEvent(new ORVEvent("LockInAppButton", kORVEventLockInAppButton, new ORVEventData<bool>(true)));
    runFor(0.5);
    buyTheSpeedUp(village);
    EXPECT_EQ(profile->EntityTimerSpeedFactor, 2);
    EXPECT_TRUE(profile->IsNonConsumablePurchased(kSpeedUp));
    const float after = time->GetRemainingTime(tag);
    EXPECT_NEAR(after, before / 2, 1.0f) << "the running production is halved";

    // A second re-timing at the same factor (another product, a restore)
    // changes nothing: each timer is re-timed once.
    time->StartEventEndingAt(0, *VillageTimerTag::Make(VillageTimerTag::kProductionRetiming, 0));
    runFor(1.0);
    EXPECT_NEAR(time->GetRemainingTime(tag), after, 1.0f) << "not halved a second time";

    // The ready mark comes at the new time.
    host::WallClock::advance(static_cast<int64_t>(after) - 10);
    runFor(1.5);
    EXPECT_FALSE(village->HasReadyMark(slot)) << "not before the new time";
    host::WallClock::advance(12);
    runFor(1.5);
    ASSERT_TRUE(village->HasReadyMark(slot)) << "the mark at the new time";

    // Collected: the next production runs at the new speed.
    tapBuilding(village, slot);
    EXPECT_FALSE(village->HasReadyMark(slot));
    ASSERT_TRUE(time->IsEventRunning(tag));
    EXPECT_NEAR(time->GetRemainingTime(tag), static_cast<float>(interval / 2), 30.0f);
}

} // namespace
