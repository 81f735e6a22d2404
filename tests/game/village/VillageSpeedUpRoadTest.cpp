// The production speed-up as the player buys it: in the second village,
// where the in-app shop is open, a granary bought with gold bought by
// touches and put up runs its production; in the in-app shop (the top
// bar's "+", the extras tab) the player pays for the speed-up through the
// store. The running production's remaining time is divided by the factor
// once, a restore of the purchases leaves it as it is, the ready mark comes
// at the new time on the clock, and the next production runs at the new
// speed. (Each re-timing event, a second one at the same factor among them,
// is VillageProductionTest's.)
#include <gtest/gtest.h>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Data/VillageDefinition.h"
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
#include "game/support/SecondVillageRoad.h"

namespace {

constexpr int kSpeedUp = 17;
constexpr int kRestore = 9;
constexpr int kSpeedUpGranary = 1001;
constexpr int kExtrasTab = 3;
constexpr int kPurchaseAnswerPopup = 21;

class VillageSpeedUpRoadTest : public gametest::SecondVillageRoad {
protected:
    void SetUp() override
    {
        SecondVillageRoad::SetUp();
        gametest::forgetTheStore();
        host::WallClock::set(1800000000);
    }

    void TearDown() override
    {
        SecondVillageRoad::TearDown();
        host::WallClock::clear();
        gametest::forgetTheStore();
    }

    // The speed-up paid for in the extras tab of the in-app shop, the
    // answer confirmed and the shop closed.
    void buyTheSpeedUp(VillageScene* village)
    {
        ASSERT_TRUE(openTheInAppShop(village, CurrencyRunes));
        InAppsPopup* shop = inAppShop(village);
        ASSERT_NE(shop, nullptr) << "the top bar's \"+\" opens the shop";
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

    // The purchases restored as the player restores them: the restore's
    // row in the extras tab touched, the store's answer confirmed and the
    // shop closed.
    void restoreThePurchases(VillageScene* village)
    {
        ASSERT_TRUE(openTheInAppShop(village, CurrencyRunes));
        InAppsPopup* shop = inAppShop(village);
        ASSERT_NE(shop, nullptr);
        PopupTab* extras = shop->GetTabButton(kExtrasTab);
        ASSERT_NE(extras, nullptr);
        tap(extras);
        runFor(1.0);
        InAppDefinition* restore = DefinitionsManager::getInstance()->GetInAppDefinition(kRestore);
        ASSERT_NE(restore, nullptr) << "our products include the restore";
        InAppTableCell* cell = shop->GetTabView()->GetCell(restore);
        ASSERT_NE(cell, nullptr) << "the extras tab offers the restore";
        ASSERT_NE(cell->GetPriceButton(), nullptr);
        tap(cell->GetPriceButton());
        runFor(2.0);
        for (int i = 0; i < 3; ++i)
            if (auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kPurchaseAnswerPopup))) {
                tap(answer->GetConfirmButton());
                runFor(1.0);
            }
        if (InAppsPopup* open = inAppShop(village)) {
            tap(open->GetCloseButton());
            runFor(1.0);
        }
    }
};

TEST_F(VillageSpeedUpRoadTest, TheSpeedUpBoughtInTheShopRetimesTheRunningProductionOnce)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    const int villageId = village->GetVillageDefinition()->GetId();
    ASSERT_EQ(villageId, kSecondVillage);
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(profile->InAppsUnlocked) << "the in-app shop is open past the first village";
    ASSERT_FALSE(profile->IsNonConsumablePurchased(kSpeedUp)) << "no speed-up bought yet";
    const int building = kSpeedUpGranary;
    const int64_t interval = VillageProduction::GetProductionInterval(
        DefinitionsManager::getInstance()->GetEntityDefinition(building));
    ASSERT_GE(interval, 600);
    ASSERT_TRUE(haveThePriceOf(village, shopEntity(building)));
    MapSlotDefinition* slot = buildFromTheShop(village, building);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->GetCurrentEntityId(), building);

    TimeManager* time = TimeManager::getInstance();
    const uint64_t tag = *VillageTimerTag::Make(VillageTimerTag::kProduction, villageId, building);
    ASSERT_TRUE(time->IsEventRunning(tag)) << "the building starts its production when it stands";
    host::WallClock::advance(100);
    runFor(0.5);
    const float before = time->GetRemainingTime(tag);
    ASSERT_NEAR(before, static_cast<float>(interval - 100), 30.0f);

    buyTheSpeedUp(village);
    EXPECT_EQ(profile->EntityTimerSpeedFactor, 2);
    EXPECT_TRUE(profile->IsNonConsumablePurchased(kSpeedUp));
    const float after = time->GetRemainingTime(tag);
    EXPECT_NEAR(after, before / 2, 1.0f) << "the running production is halved";

    // The purchases restored: the speed-up is owned already, and its
    // timers run at its speed; each is re-timed once.
    restoreThePurchases(village);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(profile->EntityTimerSpeedFactor, 2);
    const float restored = time->GetRemainingTime(tag);
    EXPECT_NEAR(restored, after, 5.0f) << "not halved a second time";

    // The ready mark comes at the new time.
    host::WallClock::advance(static_cast<int64_t>(restored) - 10);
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
