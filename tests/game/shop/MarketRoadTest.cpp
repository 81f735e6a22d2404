// The village's resource market as the player meets it, started as
// marlwick2 starts it and played along the kingdom's road: with the castle's
// keep standing (its next part, the tower, wants barley and wool), the first
// village entered again from the map comes in closed, and a closed first
// village's market buys as well as sells (no row of our tables runs the
// action that opens a market for buying: this is where a player meets it);
// its farm is played for barley.
// The bottom bar's market button opens the shop on the market, a tap on a
// resource shows it in the panel, and its buttons sell one, buy one, or send
// what the castle still needs. A fast double tap acts once, paid once and
// granted once; the game killed right after finds the gold and the village's
// stock saved together; a short balance buys nothing and offers more gold
// instead.
#include <gtest/gtest.h>

#include <algorithm>

#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "InAppShop/InAppsPopup.h"
#include "Kingdom/KingdomScene.h"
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
#include "game/support/KingdomRoad.h"

namespace {

constexpr int kFirstVillage = 1;
constexpr int kFirstVillageSpot = 1;
// Barley: the first village's farm brings it, its market sells it, and the
// castle's tower wants it.
constexpr int kBarley = 1;
// What the farm is played for, and in how many moves at most.
constexpr int kHarvest = 3;
constexpr int kHarvestMoves = 12;

class MarketRoadTest : public gametest::KingdomRoad {
protected:
    // The road these tests share, played once per process and kept: three
    // villages finished and the keep built at the ford's stop (the kingdom's
    // road), the first village entered again from the map, closed, and its
    // farm played for barley; the game quit there. The next launch's
    // Continue leads back into it: the village, the offers a returning
    // player is shown closed, or null (a failure added).
    VillageScene* inTheClosedFirstVillageWithItsHarvest()
    {
        MainMenuScene* menu = upToAQuit(
            "the keep built, the first village entered again and its farm played", launchForAKeptRoad(),
            [this](MainMenuScene* startMenu) {
                if (!leaveAfterTheRestart(atTheMenuWithTheMinersVillageDone(startMenu)) ||
                    !fromTheMapToTheFordWithTheKeepBuilt())
                    return false;
                VillageScene* village = enterFromTheKingdom(kingdom(), kFirstVillageSpot);
                if (!village) {
                    ADD_FAILURE() << "the map's first village leads into it";
                    return false;
                }
                clearTheWay(village);
                village = harvest(village, kBarley, kHarvest, kHarvestMoves);
                if (!village || village->GetVillageDefinition()->GetResourceQuantity(kBarley) < 1) {
                    ADD_FAILURE() << "the farm brings barley home";
                    return false;
                }
                return true;
            });
        VillageScene* village = continueFromTheMenu<VillageScene>(menu);
        if (!village) {
            ADD_FAILURE() << "Continue leads back into the first village";
            return nullptr;
        }
        clearTheWay(village);
        closeTheOffers(village);
        letNoticesPass();
        VillageDefinition* definition = village->GetVillageDefinition();
        EXPECT_EQ(definition->GetId(), kFirstVillage);
        EXPECT_EQ(definition->GetVillageState(), 4) << "closed";
        return village;
    }

    // The market opened from the bar; the market's lesson, which speaks
    // once the castle wants the village's goods, heard out. The market, or
    // null (a failure added).
    ShopPopup* marketHeard(VillageScene* village)
    {
        ShopPopup* shop = openTheMarket(village);
        if (shop)
            readWhatComesOver(village, shop);
        return shop;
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

    // The market opened and barley shown in its panel; the panel, or null
    // (a failure added).
    ResourceInfoNode* barleyInTheMarket(VillageScene* village)
    {
        shop_ = marketHeard(village);
        if (!shop_)
            return nullptr;
        if (!selectResource(shop_, kBarley)) {
            ADD_FAILURE() << "the market lists the barley the farm brought";
            return nullptr;
        }
        ResourceInfoNode* panel = shop_->GetResourcePanel();
        if (!panel)
            ADD_FAILURE() << "the market shows the barley in its panel";
        return panel;
    }

    // One tap on a panel's button, as a player taps again and again: the
    // next tap comes a frame later.
    void tapOnce(MWButton* button)
    {
        tap(button);
        frame();
    }

    static ResourceDefinition* barley() { return DefinitionsManager::getInstance()->GetResourceDefinition(kBarley); }

    ShopPopup* shop_ = nullptr;
};

TEST_F(MarketRoadTest, SellingAndBuyingAreEachPaidOnceOnADoubleTapAndSavedAcrossAKill)
{
    VillageScene* village = inTheClosedFirstVillageWithItsHarvest();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    ASSERT_TRUE(definition->resourceBuyingAllowed) << "a closed first village's market buys";
    ResourceInfoNode* panel = barleyInTheMarket(village);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shop_->GetMode(), kShopModeResourceMarket);
    for (ResourceDefinition* listed : shop_->GetDataSource()->GetResources()) {
        EXPECT_NE(listed->GetId(), VillageDefinition::kFreeWorkersResource);
        EXPECT_NE(listed->GetId(), VillageDefinition::kInfluenceResource);
    }

    Profile* profile = Profile::getInstance();
    ResourceDefinition* resource = barley();
    const int stock = definition->GetResourceQuantity(kBarley);
    ASSERT_GE(stock, 1) << "the harvest is in the barns";
    const int value = resource->shownMarketPrice;
    ASSERT_GE(value, 1);
    int gold = profile->GetCurrencyAmount(CurrencyGold);
    ASSERT_TRUE(panel->GetSellButton() && panel->GetSellButton()->isEnabled());
    doubleTap(panel->GetSellButton());
    runFor(0.3);
    EXPECT_EQ(definition->GetResourceQuantity(kBarley), stock - 1) << "one sold for two fast taps";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold + value) << "paid once";
    EXPECT_LE(resource->shownMarketPrice, value) << "a sale lowers the price";

    const int price = resource->maxMarketPrice;
    gold = profile->GetCurrencyAmount(CurrencyGold);
    ASSERT_GE(gold, 2 * price) << "the road leaves the purse the price of two";
    ASSERT_NE(panel->GetBuyButton(), nullptr) << "the closed first village's market buys";
    doubleTap(panel->GetBuyButton());
    runFor(0.3);
    EXPECT_EQ(definition->GetResourceQuantity(kBarley), stock) << "one bought for two fast taps";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold - price) << "paid once";
    EXPECT_EQ(village->FindPopup(1), shop_) << "the market stays open";

    // Killed at once: the gold and the stock were saved together.
    const int savedGold = profile->Gold;
    const int sellValue = resource->shownMarketPrice;
    kill();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, savedGold);
    village = continueFromTheMenu<VillageScene>(menu);
    ASSERT_NE(village, nullptr) << "Continue leads into the village";
    EXPECT_EQ(village->GetVillageDefinition()->GetResourceQuantity(kBarley), stock);
    EXPECT_EQ(barley()->shownMarketPrice, sellValue);
}

TEST_F(MarketRoadTest, AShortBalanceBuysNothingAndAnEmptyStockSellsNothing)
{
    VillageScene* village = inTheClosedFirstVillageWithItsHarvest();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    ResourceInfoNode* panel = barleyInTheMarket(village);
    ASSERT_NE(panel, nullptr);
    ResourceDefinition* resource = barley();
    Profile* profile = Profile::getInstance();

    // The harvest sold to the last sheaf, tap after tap: the sell button
    // goes off, and a tap on it sells nothing.
    const int stock = definition->GetResourceQuantity(kBarley);
    ASSERT_GE(stock, 1);
    for (int sale = 0; sale < stock && panel->GetSellButton()->isEnabled(); ++sale)
        tapOnce(panel->GetSellButton());
    ASSERT_EQ(definition->GetResourceQuantity(kBarley), 0);
    EXPECT_FALSE(panel->GetSellButton()->isEnabled());
    int gold = profile->GetCurrencyAmount(CurrencyGold);
    tap(panel->GetSellButton());
    runFor(0.6);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold);
    EXPECT_EQ(definition->GetResourceQuantity(kBarley), 0);

    // Barley bought, tap after tap, until the purse is short of its price:
    // the next tap buys nothing, and the in-app shop offers gold on its
    // coins tab.
    const int price = resource->maxMarketPrice;
    ASSERT_GT(price, 0);
    ASSERT_NE(panel->GetBuyButton(), nullptr);
    const int affordable = profile->GetCurrencyAmount(CurrencyGold) / price;
    for (int buy = 0; buy < affordable; ++buy)
        tapOnce(panel->GetBuyButton());
    gold = profile->GetCurrencyAmount(CurrencyGold);
    ASSERT_LT(gold, price) << "the purse spent on barley";
    const int bought = definition->GetResourceQuantity(kBarley);
    EXPECT_EQ(bought, affordable) << "one for each tap";
    tap(panel->GetBuyButton());
    runFor(0.6);
    EXPECT_EQ(definition->GetResourceQuantity(kBarley), bought);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold);
    InAppsPopup* store = shopAfterAShortfall(village);
    ASSERT_NE(store, nullptr) << "the in-app shop offers more gold";
    EXPECT_EQ(store->GetTab(), 2) << "on its coins tab";
}

TEST_F(MarketRoadTest, SendingToTheCastleMovesWhatTheStageStillNeedsOnceAndSavesIt)
{
    VillageScene* village = inTheClosedFirstVillageWithItsHarvest();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    Profile* profile = Profile::getInstance();
    // The castle's part in progress: the tower over the keep, which wants
    // the village's barley.
    CastleEntityDefinition* stage = profile->NextKingdomBuilding;
    ASSERT_NE(stage, nullptr) << "a part of the castle follows the keep";
    const int needed = profile->GetCastleResourceStillNeeded(kBarley);
    ASSERT_GT(needed, 0) << "the tower wants barley the kingdom does not hold";
    const int held = profile->GetKingdomResourceQuantity(kBarley);

    // More than the tower wants in the barns: what the harvest brought, the
    // rest bought at the market (gold bought first where the purse is short).
    const int price = barley()->maxMarketPrice;
    const int toBuy = std::max(0, needed + 3 - definition->GetResourceQuantity(kBarley));
    if (profile->GetCurrencyAmount(CurrencyGold) < toBuy * price) {
        ASSERT_TRUE(buyGold(village, toBuy * price));
    }
    ResourceInfoNode* panel = barleyInTheMarket(village);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetBuyButton(), nullptr);
    for (int buy = 0; buy < toBuy; ++buy)
        tapOnce(panel->GetBuyButton());
    ASSERT_EQ(definition->GetResourceQuantity(kBarley), needed + 3);
    // The panel shown again, as the player taps the barley once more.
    ASSERT_TRUE(selectResource(shop_, kBarley));
    panel = shop_->GetResourcePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->DoesCastleNeedIt());
    EXPECT_EQ(panel->GetSendable(), needed);
    ASSERT_NE(panel->GetSendButton(), nullptr);
    doubleTap(panel->GetSendButton());
    runFor(0.3);
    EXPECT_EQ(profile->GetKingdomResourceQuantity(kBarley), held + needed) << "what the stage needs, once";
    EXPECT_EQ(definition->GetResourceQuantity(kBarley), 3);
    EXPECT_EQ(profile->GetCastleResourceStillNeeded(kBarley), 0);
    // Nothing more is needed: the send button, tapped again, moves nothing.
    if (panel->GetSendButton()) {
        tap(panel->GetSendButton());
        runFor(0.3);
    }
    EXPECT_EQ(definition->GetResourceQuantity(kBarley), 3);
    EXPECT_EQ(profile->GetKingdomResourceQuantity(kBarley), held + needed);

    kill();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(Profile::getInstance()->GetKingdomResourceQuantity(kBarley), held + needed)
        << "saved with the village's stock";
}

TEST_F(MarketRoadTest, AFingerOnAResourceShowsItsPieceUntilItDrags)
{
    VillageScene* village = inTheClosedFirstVillageWithItsHarvest();
    ASSERT_NE(village, nullptr);
    ShopPopup* shop = marketHeard(village);
    ASSERT_NE(shop, nullptr);
    ResourceEntityTableCell* cell = resourceCell(shop, kBarley);
    ASSERT_NE(cell, nullptr);
    auto* row = dynamic_cast<ShopTableRow*>(cell->getParent());
    ASSERT_NE(row, nullptr);
    const bool hasPiece = barley()->GetSourcePuzzleId() != 0;
    ASSERT_TRUE(hasPiece) << "barley grows from a piece of the farm";
    struct Case {
        float drag;
        bool stays;
    };
    for (const Case& c : {Case{9, true}, Case{11, false}}) {
        SCOPED_TRACE(c.drag);
        const kiln::Vec2 at = cell->convertToWorldSpace(kiln::Vec2(cell->getContentSize().width / 2, 30));
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        frame();
        EXPECT_NE(row->GetBubble(), nullptr);
        touch(&kiln::GLViewProtocol::handleTouchesMove, at + kiln::Vec2(0, c.drag));
        frame();
        EXPECT_EQ(row->GetBubble() != nullptr, c.stays);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at + kiln::Vec2(0, c.drag));
        frame();
        EXPECT_EQ(row->GetBubble(), nullptr);
    }
}

} // namespace
