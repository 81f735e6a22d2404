// What the village reports to the analytics service as the player builds,
// paints, swaps and collects in the first village, buys at its portal, and
// enters a new village, started
// as marlwick2 starts it: each report with its parameter and numbers, and
// none for a build cancelled or a swap back onto its own slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Notifications/NotificationBar.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Time/TimeManager.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"
#include "Village/VillageTimerTag.h"
#include "game/support/Analytics.h"
#include "game/village/PortalRoad.h"

namespace {

constexpr int kAnalyticsGranary = 1001;

class VillageAnalyticsRoadTest : public gametest::PortalRoad {
protected:
    void TearDown() override
    {
        gametest::PortalRoad::TearDown();
        gametest::closeAnalytics();
    }

    struct Report {
        std::string prefix;
        size_t count;
        std::vector<std::string> numbers;
    };

    static void expectReports(const std::vector<Report>& reports)
    {
        for (const Report& report : reports) {
            const std::vector<std::string> lines = gametest::analyticsLines(report.prefix);
            EXPECT_EQ(lines.size(), report.count) << report.prefix;
            for (const std::string& line : lines)
                for (const std::string& number : report.numbers)
                    EXPECT_NE(line.find(number), std::string::npos) << line << " lacks " << number;
        }
    }
};

TEST_F(VillageAnalyticsRoadTest, BuildsPaintsAndSwapsAreReportedWithTheirNumbersAndCancelsAreNot)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    const EntityDefinition* granary = shopEntity(kAnalyticsGranary);
    ASSERT_NE(granary, nullptr);
    // Gold for the builds below (two granaries, a paint and a swap),
    // earned before the reports are read.
    ASSERT_TRUE(earnTheGoldFor(village, 3 * granary->GetPrice()));
    gametest::openAnalytics();
    ASSERT_TRUE(Fuseboxx::IsEnabled());
    Profile* profile = Profile::getInstance();
    ASSERT_EQ(granary->priceCurrency, CurrencyGold);
    MapSlotDefinition* slot = village->GetLayout().GetSlot(1);

    // A build closed from the mode bar, then one placed.
    buyBuilding(village, kAnalyticsGranary);
    tap(village->GetModeBar()->getCloseButton());
    runFor(0.6);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_TRUE(gametest::analyticsLines("Log Building built").empty()) << "nothing for a cancelled build";
    buyBuilding(village, kAnalyticsGranary);
    tapSlot(village, slot);
    tapSlot(village, slot);
    runFor(3.5);
    ASSERT_EQ(slot->GetCurrentEntityId(), kAnalyticsGranary);
    letTheRewardPass(village);

    // Painted, as the paint popup reports it for its slot.
    const int paintPrice = DefinitionsManager::getInstance()->paint_price;
    const int gold = profile->Gold + profile->PendingGoldChange;
    const int runes = profile->Runes + profile->PendingRunesChange;
    dispatchEvent(new ORVEventBuildingPainted(kiln::Color3B(10, 20, 30), slot->secondaryColor, slot->id));
    runFor(2.0);

    // Swapped back onto its own slot: free, and not reported.
    tapBuilding(village, slot);
    ASSERT_NE(village->GetBuildingMenu(), nullptr);
    tap(village->GetBuildingMenu()->getSwapButton());
    runFor(0.6);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kSwapMode);
    tapSlot(village, slot);
    runFor(3.5);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);

    // Its production finished (as for a building the village places
    // itself), a tap collects it: its runes are reported as gained from
    // buildings.
    const uint64_t production = VillageTimerTag::Make(VillageTimerTag::kProduction, 1, kAnalyticsGranary).value_or(0);
    ASSERT_NE(production, 0u);
    TimeManager::getInstance()->StartEvent(0, production, false);
    runFor(1.0);
    ASSERT_TRUE(village->HasReadyMark(slot));
    tapBuilding(village, slot);
    ASSERT_FALSE(village->HasReadyMark(slot)) << "collected";

    const std::string price = std::to_string(granary->GetPrice());
    const std::string level = std::to_string(profile->Level);
    expectReports({
        {"Log Building built Building name=" + granary->nameKey + " ",
         1,
         {"Bought for coins=1;", "Bought for resource=0;", "Bought for runes=0;"}},
        {"Log Building built Village ID=1 ",
         1,
         {"Cost coins=" + price + ";", "Cost runes=0;", "Bought for coins=1;", "Bought for resource=0;"}},
        {"Log Building built", 2, {}},
        {"Log Building painted Village ID=1 ",
         1,
         {"Level=" + level + ";", "Cost=" + std::to_string(paintPrice) + ";",
          "Coins balance=" + std::to_string(paintPrice + gold) + ";", "Runes balance=" + std::to_string(runes) + ";"}},
        {"Log Building moved", 0, {}},
        {"Log Currency gained Currency type=Runes Achievement=0;Ad reward=0;Badge=0;Buildings=3;",
         1,
         {"Challenges=0;", "Level up=0;", "Villages=0;"}},
    });
}

// A village seen for the first time reports its start with the player's
// level and unlocked pieces; entered again, it does not.
TEST_F(VillageAnalyticsRoadTest, ANewVillagesStartIsReportedOnce)
{
    ASSERT_NE(reachTheFirstVillage(), nullptr);
    quit();
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        MainMenuScene* menu = start();
        ASSERT_NE(menu, nullptr);
        gametest::openAnalytics();
        Profile* profile = Profile::getInstance();
        if (entry == 0) {
            profile->SetVillageStatus(1, 3);
            profile->SetVillageStatus(2, 0);
            profile->CurrentVillage = 2;
        }
        const std::string expected = "Log Bonus village started Village ID=2 Level=" + std::to_string(profile->Level) +
                                     ";Puzzles unlocked=" + std::to_string(profile->UnlockedPuzzles.size()) + ";";
        tap(menu->GetStartItem());
        VillageScene* village = runUntil<VillageScene>(10.0);
        ASSERT_NE(village, nullptr);
        ASSERT_EQ(village->GetVillageDefinition()->GetId(), 2);
        runFor(1.0);
        const std::vector<std::string> lines = gametest::analyticsLines("Log Bonus village started");
        // The ad wrapper knows the village by its land (1) and its record of
        // the land's spots (2), in two digits.
        const std::vector<std::string> balances = gametest::analyticsLines("Currency 2 ");
        if (entry == 0) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], expected);
            EXPECT_EQ(balances, std::vector<std::string>{"Currency 2 102"});
        } else {
            EXPECT_TRUE(lines.empty()) << "entered again";
            EXPECT_TRUE(balances.empty());
        }
        quit();
    }
}

// A worker and a tools booster bought at the portal are reported with what
// they cost, the booster's tools one by one; a purchase refused for want of
// the price is not reported.
TEST_F(VillageAnalyticsRoadTest, PortalPurchasesAreReportedWithTheirPricesAndRefusedOnesAreNot)
{
    VillageScene* village = buildThePortalAndComeBack();
    ASSERT_NE(village, nullptr);
    const BoosterDefinition* booster = village->GetVillageDefinition()->GetRolledToolsBooster();
    ASSERT_NE(booster, nullptr);
    const EntityDefinition* worker = shopEntity(PortalPopup::kPortalWorkerEntity);
    ASSERT_NE(worker, nullptr);
    gametest::openAnalytics();
    Profile* profile = Profile::getInstance();
    const int price = profile->GetPortalWorkerPrice();
    ASSERT_GT(price, 0);

    // One short of the worker's price: nothing bought, nothing reported.
    setBalance(worker->priceCurrency, price - 1);
    PortalPopup* portal = openPortal(village);
    ASSERT_NE(portal, nullptr);
    tap(portal->GetWorkerButton());
    runFor(0.6);
    EXPECT_EQ(profile->WorkersFromPortalCount, 0);
    EXPECT_TRUE(gametest::analyticsLines("Log Worker summoned").empty());
    EXPECT_TRUE(closeThePopup(village, 10));
    runFor(0.6);
    tap(portal->GetCloseButton());
    runFor(0.6);

    // Paid: the worker, then the booster.
    setBalance(worker->priceCurrency, price);
    portal = openPortal(village);
    ASSERT_NE(portal, nullptr);
    doubleTap(portal->GetWorkerButton());
    runFor(0.6);
    ASSERT_EQ(profile->WorkersFromPortalCount, 1);
    setBalance(booster->priceCurrency, booster->price);
    portal = openPortal(village);
    ASSERT_NE(portal, nullptr);
    doubleTap(portal->GetBoosterButton());
    runFor(0.6);
    ASSERT_EQ(profile->GetCurrencyAmount(booster->priceCurrency), 0) << "the booster was bought";

    expectReports({
        {"Log Worker summoned Village ID=1 ", 1, {"Cost runes=" + std::to_string(price) + ";"}},
        {"Log Worker summoned", 1, {}},
        {"Log Tools boosters Booster ID=" + std::to_string(booster->id) + " ",
         1,
         {"Influence cost=" + std::to_string(booster->price) + ";"}},
        {"Log Tools boosters", 1, {}},
        {"Log Tools from booster Tool name=", booster->tools.size(), {"Over max="}},
    });
    // The tools fly into the bar with a touch.
    tapAt(kiln::Vec2(100, 100));
    runFor(3.0);
    tapAt(kiln::Vec2(100, 100));
    runFor(3.0);
}

} // namespace
