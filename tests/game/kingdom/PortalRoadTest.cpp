// The village portal as the player meets it, started as marlwick2 starts
// it: the portal is bought in the first village's buildings shop and placed
// on its spot; its map icon opens the portal's shop with a worker and the
// village's tools booster. A worker is paid once (also for a double tap)
// at the price that follows the workers already taken from portals, steps
// out of the portal as a free worker to pick up, and is saved with its
// price at once; a booster is paid once, hands out its tools and makes way
// for the next one; short of the price, the in-app shop is offered and
// nothing is bought.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Board/BonusDrop.h"
#include "BoardScene/BoosterBoughtPopup.h"
#include "Data/BoosterDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "InAppShop/InAppsPopup.h"
#include "Kingdom/PortalPopup.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "game/village/PortalRoad.h"

namespace {

class PortalRoadTest : public gametest::PortalRoad {};

TEST_F(PortalRoadTest, AWorkerFromThePortalIsPaidOnceAtItsPriceAndArrivesAsAFreeWorkerThatSurvivesARestart)
{
    VillageScene* village = buildThePortalAndComeBack();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    ASSERT_NE(definition->GetRolledToolsBooster(), nullptr) << "the first village's portal offers a booster";
    PortalPopup* portal = openPortal(village);
    ASSERT_NE(portal, nullptr) << "the icon opens the portal";
    EXPECT_EQ(portal->GetTileMenus().size(), 2u) << "a worker and a booster";
    EXPECT_EQ(portal->getContentSize().width, 550);
    EXPECT_EQ(portal->getContentSize().height, 427);

    Profile* profile = Profile::getInstance();
    const EntityDefinition* worker = shopEntity(PortalPopup::kPortalWorkerEntity);
    ASSERT_NE(worker, nullptr);
    const int currency = worker->priceCurrency;
    const int price = profile->GetPortalWorkerPrice();
    ASSERT_GT(price, 0);
    EXPECT_EQ(priceShown(portal->GetWorkerButton()), std::to_string(price));
    setBalance(currency, 2 * price);
    const int drops = freeWorkerDrops(definition);
    const int freeWorkers = profile->FreeWorkers;

    // Two fast taps: one worker, one charge; the portal closes.
    doubleTap(portal->GetWorkerButton());
    runFor(0.6);
    EXPECT_EQ(village->FindPopup(PortalPopup::kPopupType), nullptr);
    EXPECT_EQ(profile->GetCurrencyAmount(currency), price) << "paid once";
    EXPECT_EQ(profile->WorkersFromPortalCount, 1);
    EXPECT_EQ(freeWorkerDrops(definition), drops + 1) << "the worker waits at the portal to be picked up";

    // Killed at once: the debit, the count and the worker lying at the
    // portal were saved together.
    const int balance = profile->GetCurrencyAmount(currency);
    kill();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetCurrencyAmount(currency), balance);
    EXPECT_EQ(profile->WorkersFromPortalCount, 1);
    EXPECT_EQ(profile->FreeWorkers, freeWorkers) << "not picked up yet";
    // Back in the village the worker comes out again and is picked up.
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr) << "Continue opens the village";
    runFor(5.0);
    EXPECT_EQ(village->GetLayout().GetSlot(kPortalSlot)->GetCurrentEntityId(), kPortal);
    EXPECT_EQ(freeWorkerDrops(village->GetVillageDefinition()), drops);
    EXPECT_EQ(profile->FreeWorkers, freeWorkers + 1);
    EXPECT_EQ(profile->WorkersFromPortalCount, 1);
}

TEST_F(PortalRoadTest, TheWorkersPriceRisesWithTheWorkersTakenFromPortalsUpToItsMaximum)
{
    VillageScene* village = buildThePortal();
    ASSERT_NE(village, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    EntityDefinition* worker = store->GetEntityDefinition(PortalPopup::kPortalWorkerEntity);
    ASSERT_NE(worker, nullptr);
    worker->price = 100;
    store->portal_worker_price_max = 130;
    struct Case {
        int step;
        int taken;
        int price;
    };
    for (const Case& c : {Case{2, 0, 100}, Case{2, 5, 102}, Case{2, 100, 130}, Case{0, 50, 100}}) {
        SCOPED_TRACE("step " + std::to_string(c.step) + ", taken " + std::to_string(c.taken));
        store->portal_worker_price_step = c.step;
        Profile::getInstance()->WorkersFromPortalCount = c.taken;
        PortalPopup* portal = openPortal(village);
        ASSERT_NE(portal, nullptr);
        EXPECT_EQ(priceShown(portal->GetWorkerButton()), std::to_string(c.price));
        tap(portal->GetCloseButton());
        runFor(0.6);
        ASSERT_EQ(village->FindPopup(PortalPopup::kPopupType), nullptr) << "the close button closes it";
    }
}

TEST_F(PortalRoadTest, ABoosterIsPaidOnceHandsOutItsToolsAndTheNextOpeningShowsTheWorkerAlone)
{
    VillageScene* village = buildThePortalAndComeBack();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    const BoosterDefinition* booster = definition->GetRolledToolsBooster();
    ASSERT_NE(booster, nullptr);
    ASSERT_FALSE(booster->tools.empty());
    Profile* profile = Profile::getInstance();
    std::vector<std::pair<int, int>> before;
    for (const auto& [tool, count] : booster->tools)
        before.emplace_back(tool, profile->GetToolCount(tool));
    setBalance(booster->priceCurrency, booster->price * 2);
    PortalPopup* portal = openPortal(village);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(priceShown(portal->GetBoosterButton()), std::to_string(booster->price));

    doubleTap(portal->GetBoosterButton());
    runFor(0.6);
    EXPECT_EQ(village->FindPopup(PortalPopup::kPopupType), nullptr);
    EXPECT_NE(village->FindPopup(37), nullptr) << "the booster's tools are shown";
    EXPECT_EQ(profile->GetCurrencyAmount(booster->priceCurrency), booster->price) << "paid once";
    for (const auto& [tool, count] : before)
        EXPECT_EQ(profile->GetToolCount(tool), count + booster->tools.at(tool)) << tool;
    // The first village's only booster is not drawn twice in a row.
    EXPECT_EQ(definition->GetRolledToolsBooster(), nullptr);
    // The tools fly into the bar with a touch.
    tapAt(kiln::Vec2(100, 100));
    runFor(3.0);
    tapAt(kiln::Vec2(100, 100));
    runFor(3.0);
    ASSERT_EQ(village->FindPopup(37), nullptr);

    // Without a booster the portal sells its worker alone.
    portal = openPortal(village);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->GetTileMenus().size(), 1u);
    EXPECT_EQ(portal->GetBoosterButton(), nullptr);
    EXPECT_EQ(portal->getContentSize().width, 294);
    tap(portal->GetCloseButton());
    runFor(0.6);

    // With every portal worker taken and no booster, nothing is left to
    // sell: the icon goes when the icons are next refreshed.
    profile->WorkersFromPortalCount = DefinitionsManager::getInstance()->portal_worker_limit;
    dispatchEvent(new ORVEventRuneTotalChanged());
    EXPECT_FALSE(village->HasPortalIcon());

    // Killed at once: the tools were saved with their price (the booster's
    // record goes with the process).
    const int currency = booster->priceCurrency;
    const int balance = profile->GetCurrencyAmount(currency);
    kill();
    ASSERT_NE(start(), nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetCurrencyAmount(currency), balance);
    for (const auto& [tool, count] : before)
        EXPECT_GT(profile->GetToolCount(tool), count) << tool;
}

TEST_F(PortalRoadTest, OneShortOfThePriceTheInAppShopIsOfferedAndNothingIsBought)
{
    VillageScene* village = buildThePortalAndComeBack();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    const BoosterDefinition* booster = definition->GetRolledToolsBooster();
    ASSERT_NE(booster, nullptr);
    const EntityDefinition* worker = shopEntity(PortalPopup::kPortalWorkerEntity);
    ASSERT_NE(worker, nullptr);
    Profile* profile = Profile::getInstance();
    struct Case {
        const char* what;
        int currency;
        int price;
        bool worker;
    };
    for (const Case& c : {Case{"worker", worker->priceCurrency, profile->GetPortalWorkerPrice(), true},
                          Case{"booster", booster->priceCurrency, booster->price, false}}) {
        SCOPED_TRACE(c.what);
        setBalance(c.currency, c.price - 1);
        PortalPopup* portal = openPortal(village);
        ASSERT_NE(portal, nullptr);
        tap(c.worker ? portal->GetWorkerButton() : portal->GetBoosterButton());
        runFor(0.6);
        EXPECT_NE(dynamic_cast<InAppsPopup*>(village->FindPopup(10)), nullptr) << "more currency is offered";
        EXPECT_EQ(village->FindPopup(PortalPopup::kPopupType), portal) << "the portal stays open";
        EXPECT_EQ(profile->GetCurrencyAmount(c.currency), c.price - 1);
        EXPECT_EQ(profile->WorkersFromPortalCount, 0);
        EXPECT_EQ(definition->GetRolledToolsBooster(), booster);
        EXPECT_TRUE(closeThePopup(village, 10));
        runFor(0.6);
        tap(portal->GetCloseButton());
        runFor(0.6);
        ASSERT_EQ(village->FindPopup(PortalPopup::kPopupType), nullptr);
    }
}

} // namespace
