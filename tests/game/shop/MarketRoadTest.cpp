// The village's resource market as the player meets it, started as
// marlwick2 starts it: the bottom bar's market button opens the shop on the
// market, a tap on a resource shows it in the panel, and its buttons sell
// one, buy one, or send what the castle still needs. A fast double tap acts
// once, paid once and granted once; the game killed right after finds the
// gold and the village's stock saved together; a short balance buys nothing
// and offers more gold instead.
#include <gtest/gtest.h>

#include <algorithm>

#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "InAppShop/InAppsPopup.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "Trade/ResourceInfoNode.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/PuzzleToResourceBubble.h"
#include "UI/ResourceEntityTableCell.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/village/ShopRoad.h"

namespace {

class MarketRoadTest : public gametest::ShopRoad {
protected:
    // A resource of the first village the market sells: unlocked for the
    // player, with a gold price and a sell value, held in the stock given.
    ResourceDefinition* marketResource(VillageDefinition* village, int stock)
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        for (const auto& [id, quantity] : village->resourceQuantities) {
            ResourceDefinition* resource = definitions->GetResourceDefinition(id);
            if (id == VillageDefinition::kFreeWorkersResource || id == VillageDefinition::kInfluenceResource ||
                !resource || resource->maxMarketPrice <= 0 || resource->shownMarketPrice < 1)
                continue;
            Profile::getInstance()->UnlockResource(id, false);
            village->SetResourceQuantity(id, stock, false, false);
            return resource;
        }
        return nullptr;
    }

    ShopPopup* openMarket(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetMarketButton()) : nullptr;
    }

    ResourceEntityTableCell* resourceCell(ShopPopup* shop, int resourceId)
    {
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size(); ++column)
                    if (ResourceEntityTableCell* cell = row->GetResourceCell(column);
                        cell && cell->isVisible() && cell->GetResource() && cell->GetResource()->GetId() == resourceId)
                        return cell;
        return nullptr;
    }

    bool selectResource(ShopPopup* shop, int resourceId)
    {
        ResourceEntityTableCell* cell = resourceCell(shop, resourceId);
        if (!cell)
            return false;
        tap(cell);
        return shop->GetSelectedResource() && shop->GetSelectedResource()->GetId() == resourceId;
    }

    // The village's market as action 29 opens it for buying.
    static void allowBuying(VillageDefinition* village) { village->resourceBuyingAllowed = true; }
};

TEST_F(MarketRoadTest, SellingAndBuyingAreEachPaidOnceOnADoubleTapAndSavedAcrossAKill)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    allowBuying(definition);
    ResourceDefinition* resource = marketResource(definition, 5);
    ASSERT_NE(resource, nullptr) << "the first village's market sells something";
    const int id = resource->GetId();

    ShopPopup* shop = openMarket(village);
    ASSERT_NE(shop, nullptr) << "the bottom bar opens the market";
    EXPECT_EQ(shop->GetMode(), kShopModeResourceMarket);
    for (ResourceDefinition* listed : shop->GetDataSource()->GetResources()) {
        EXPECT_NE(listed->GetId(), VillageDefinition::kFreeWorkersResource);
        EXPECT_NE(listed->GetId(), VillageDefinition::kInfluenceResource);
    }
    ASSERT_TRUE(selectResource(shop, id));
    ResourceInfoNode* panel = shop->GetResourcePanel();
    ASSERT_NE(panel, nullptr);

    Profile* profile = Profile::getInstance();
    const int value = resource->shownMarketPrice;
    int gold = profile->GetCurrencyAmount(CurrencyGold);
    ASSERT_TRUE(panel->GetSellButton() && panel->GetSellButton()->isEnabled());
    doubleTap(panel->GetSellButton());
    runFor(0.3);
    EXPECT_EQ(definition->GetResourceQuantity(id), 4) << "one sold for two fast taps";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold + value) << "paid once";
    EXPECT_LE(resource->shownMarketPrice, value) << "a sale lowers the price";

    const int price = resource->maxMarketPrice;
    profile->AddCurrency(CurrencyGold, 2 * price, "test");
    gold = profile->GetCurrencyAmount(CurrencyGold);
    ASSERT_NE(panel->GetBuyButton(), nullptr);
    doubleTap(panel->GetBuyButton());
    runFor(0.3);
    EXPECT_EQ(definition->GetResourceQuantity(id), 5) << "one bought for two fast taps";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold - price) << "paid once";
    EXPECT_EQ(village->FindPopup(1), shop) << "the market stays open";

    // Killed at once: the gold and the stock were saved together.
    const int savedGold = profile->Gold;
    const int sellValue = resource->shownMarketPrice;
    kill();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, savedGold);
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr) << "Continue leads into the village";
    EXPECT_EQ(village->GetVillageDefinition()->GetResourceQuantity(id), 5);
    EXPECT_EQ(DefinitionsManager::getInstance()->GetResourceDefinition(id)->shownMarketPrice, sellValue);
}

TEST_F(MarketRoadTest, AShortBalanceBuysNothingAndAnEmptyStockSellsNothing)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    allowBuying(definition);
    ResourceDefinition* resource = marketResource(definition, 0);
    ASSERT_NE(resource, nullptr);
    const int id = resource->GetId();
    ShopPopup* shop = openMarket(village);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(selectResource(shop, id));
    ResourceInfoNode* panel = shop->GetResourcePanel();
    ASSERT_NE(panel, nullptr);

    // Nothing in stock: the sell button is off, and a late sale pays nothing.
    Profile* profile = Profile::getInstance();
    EXPECT_FALSE(panel->GetSellButton()->isEnabled());
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    dispatchEvent(new ORVEvent("ResourceSold", kORVEventResourceSold, new ORVEventData<ResourceDefinition*>(resource)));
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold);
    EXPECT_EQ(definition->GetResourceQuantity(id), 0);

    // One coin short: the in-app shop offers gold on its coins tab.
    const int price = resource->maxMarketPrice;
    profile->AddCurrency(CurrencyGold, price - 1 - profile->GetCurrencyAmount(CurrencyGold), "test");
    ASSERT_EQ(profile->GetCurrencyAmount(CurrencyGold), price - 1);
    tap(panel->GetBuyButton());
    runFor(0.6);
    EXPECT_EQ(definition->GetResourceQuantity(id), 0);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), price - 1);
    auto* store = dynamic_cast<InAppsPopup*>(village->FindPopup(10));
    ASSERT_NE(store, nullptr) << "the in-app shop offers more gold";
    EXPECT_EQ(store->GetTab(), 2) << "on its coins tab";
    // A purchase the balance no longer covers when the village carries it
    // out grants nothing.
    dispatchEvent(new ORVEvent("ResourceBought", kORVEventResourceBought, new ORVEventData<ResourceDefinition*>(resource)));
    EXPECT_EQ(definition->GetResourceQuantity(id), 0);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), price - 1);
}

TEST_F(MarketRoadTest, SendingToTheCastleMovesWhatTheStageStillNeedsOnceAndSavesIt)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // The castle's stage in progress: the first stage built from resources
    // that the village's market sells.
    ResourceDefinition* resource = nullptr;
    CastleEntityDefinition* stage = nullptr;
    for (const auto& [castleId, castle] : definitions->GetCastleEntities()) {
        for (const auto& [resourceId, count] : castle->requiredResources) {
            ResourceDefinition* candidate = definitions->GetResourceDefinition(resourceId);
            if (count > 3 && candidate && candidate->maxMarketPrice > 0 &&
                definition->resourceQuantities.count(resourceId)) {
                resource = candidate;
                stage = castle.get();
                break;
            }
        }
        if (stage)
            break;
    }
    ASSERT_NE(stage, nullptr) << "a castle stage needs a resource of the first village";
    const int id = resource->GetId();
    const int needed = stage->GetRequiredResourceCount(id);
    profile->NextKingdomBuilding = stage;
    profile->SetKingdomResourceQuantity(id, 0);
    profile->UnlockResource(id, false);
    definition->SetResourceQuantity(id, needed + 3, false, false);

    ShopPopup* shop = openMarket(village);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(selectResource(shop, id));
    ResourceInfoNode* panel = shop->GetResourcePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->DoesCastleNeedIt());
    EXPECT_EQ(panel->GetSendable(), needed);
    ASSERT_NE(panel->GetSendButton(), nullptr);
    doubleTap(panel->GetSendButton());
    runFor(0.3);
    EXPECT_EQ(profile->GetKingdomResourceQuantity(id), needed) << "what the stage needs, once";
    EXPECT_EQ(definition->GetResourceQuantity(id), 3);
    EXPECT_EQ(profile->GetCastleResourceStillNeeded(id), 0);
    // Nothing more is needed: a late delivery moves nothing.
    dispatchEvent(new ORVEvent("SendResourceToCastle", kORVEventSendResourceToCastle,
                               new ORVEventData<ResourceDefinition*>(resource)));
    EXPECT_EQ(definition->GetResourceQuantity(id), 3);

    kill();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(Profile::getInstance()->GetKingdomResourceQuantity(id), needed) << "saved with the village's stock";
}

TEST_F(MarketRoadTest, AFingerOnAResourceShowsItsPieceUntilItDrags)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ResourceDefinition* resource = marketResource(village->GetVillageDefinition(), 2);
    ASSERT_NE(resource, nullptr);
    ShopPopup* shop = openMarket(village);
    ASSERT_NE(shop, nullptr);
    ResourceEntityTableCell* cell = resourceCell(shop, resource->GetId());
    ASSERT_NE(cell, nullptr);
    auto* row = dynamic_cast<ShopTableRow*>(cell->getParent());
    ASSERT_NE(row, nullptr);
    const bool hasPiece = resource->GetSourcePuzzleId() != 0;
    struct Case {
        float drag;
        bool stays;
    };
    for (const Case& c : {Case{9, true}, Case{11, false}}) {
        SCOPED_TRACE(c.drag);
        const kiln::Vec2 at = cell->convertToWorldSpace(kiln::Vec2(cell->getContentSize().width / 2, 30));
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        frame();
        EXPECT_EQ(row->GetBubble() != nullptr, hasPiece);
        touch(&kiln::GLViewProtocol::handleTouchesMove, at + kiln::Vec2(0, c.drag));
        frame();
        EXPECT_EQ(row->GetBubble() != nullptr, hasPiece && c.stays);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at + kiln::Vec2(0, c.drag));
        frame();
        EXPECT_EQ(row->GetBubble(), nullptr);
    }
}

} // namespace
