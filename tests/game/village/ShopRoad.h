#pragma once
// The in-game shop as the player works it, on the road of GameRoad: the
// bottom bar's buttons open it on a category and a tap on an entity's cell
// selects it; a building bought there is placed with taps on its slot's
// marker.
#include <algorithm>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Settings/Settings.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityTableCell.h"
#include "UI/LevelUpPopup.h"
#include "UI/MWButton.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/ArrivalRoad.h"
#include "game/support/ChainFinder.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace gametest {

// The granary's id in our entity table.
constexpr int kGranary = 1001;

// In any village: the first, or a later one reached as a returning player.
class ShopRoad : public ArrivalRoad {
protected:
    ShopPopup* openShop(VillageScene* village, kiln::Node* button)
    {
        if (!button)
            return nullptr;
        tap(button);
        runFor(0.5);
        return dynamic_cast<ShopPopup*>(village->FindPopup(1));
    }
    // The bar's market button tapped in a village: the shop open on the
    // market, or null (a failure added).
    ShopPopup* openTheMarket(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        if (!bar || !bar->GetMarketButton() || !bar->GetMarketButton()->isVisible()) {
            ADD_FAILURE() << "the village's bar shows its market button";
            return nullptr;
        }
        ShopPopup* shop = openShop(village, bar->GetMarketButton());
        if (!shop || shop->GetMode() != kShopModeResourceMarket) {
            ADD_FAILURE() << "the market button opens the shop on the market (" << noticeState(village) << ")";
            return nullptr;
        }
        return shop;
    }

    // A resource brought home from the village's farm, as the player farms
    // it: the board entered, a chain of the pieces that bring it played
    // where the board shows one (another chain where it shows none, as a
    // player waits for them to fall in), move after move until the village
    // holds `wanted` of it or the moves are played, then the board left.
    // Few moves keep the pieces few (short of the first badge and the
    // lesson its reward brings). The village come back to, or null.
    VillageScene* harvest(VillageScene* village, int resourceId, int wanted, int moves)
    {
        VillageDefinition* definition = village->GetVillageDefinition();
        BoardScene* farm = enterTheFarmAndSettle(village);
        if (!farm)
            return nullptr;
        return harvestOn(farm, definition, {resourceId}, wanted, moves);
    }

    // The same on a board already entered from the village (the farm, the
    // mine), for any of the resources: played until the village holds
    // `wanted` of one of them or the moves are played, then left. The
    // village scene left for the board is gone by then: its definition
    // holds the stock.
    VillageScene* harvestOn(BoardScene* scene, VillageDefinition* definition, const std::vector<int>& resourceIds,
                            int wanted, int moves)
    {
        Board* board = scene->GetBoard();
        const auto bringsOne = [&resourceIds](Puzzle* piece) {
            return piece->GetDefinition() && std::find(resourceIds.begin(), resourceIds.end(),
                                                       piece->GetDefinition()->resourceId) != resourceIds.end();
        };
        const auto enough = [&] {
            return std::any_of(resourceIds.begin(), resourceIds.end(),
                               [&](int id) { return definition->GetResourceQuantity(id) >= wanted; });
        };
        for (int move = 0; move < moves && board && !enough(); ++move) {
            waitForInput(board);
            // What the board shows in front takes the touch (a message on
            // entering a closed village's farm): the player answers it first.
            if (scene->GetTopPopup() && !closeTheTopPopup(scene))
                break;
            std::vector<std::pair<int, int>> chain = findChain(board, bringsOne);
            if (chain.empty())
                chain = findChain(board);
            if (chain.empty())
                break;
            playChain(board, chain);
            tapAwayDialogLines(1.0);
        }
        VillageScene* back = leaveTheBoard(scene);
        if (back)
            runFor(2.0);
        return back;
    }

    // The shop's close tapped; it has gone.
    void closeTheShop(MWScene* scene, ShopPopup* shop)
    {
        tap(shop->GetCloseButton());
        runFor(1.0);
        EXPECT_EQ(scene->FindPopup(ShopPopup::kType), nullptr) << "the shop's close closed it";
    }

    ShopPopup* openWorkersShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetWorkersButton()) : nullptr;
    }
    ShopPopup* openToolsShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetToolsButton()) : nullptr;
    }
    ShopPopup* openBuildingsShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetBuildingsButton()) : nullptr;
    }

    // The cell of the entity shown in the shop's table, or null.
    static EntityTableCell* entityCell(ShopPopup* shop, int entityId)
    {
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size(); ++column)
                    if (EntityTableCell* cell = row->GetEntityCell(column);
                        cell && cell->isVisible() && cell->GetEntity() && cell->GetEntity()->id == entityId)
                        return cell;
        return nullptr;
    }

    // The shop's list dragged up, as the player drags it, until the entity's
    // cell shows (a few drags at most); its cell, or null.
    EntityTableCell* showEntity(ShopPopup* shop, int entityId)
    {
        kiln::Node* table = shop->GetTable();
        const kiln::Size size = table->getContentSize();
        const kiln::Vec2 middle = table->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
        for (int drag = 0; drag < 6 && !entityCell(shop, entityId); ++drag)
            dragMap(middle, kiln::Vec2(0, 120));
        return entityCell(shop, entityId);
    }

    // The cell of the entity in the shop's table, shown and tapped.
    bool selectEntity(ShopPopup* shop, int entityId)
    {
        EntityTableCell* cell = showEntity(shop, entityId);
        if (!cell)
            return false;
        tap(cell);
        return shop->GetSelectedEntity() && shop->GetSelectedEntity()->id == entityId;
    }

    // The building bought for gold in the buildings shop: the shop closes
    // and the village is in build mode. A lesson waiting its turn may begin
    // as the shop opens (the experience boost's offer, in a village with a
    // building its level still locks): its line takes the buy's tap, so the
    // player reads it, closes the offer it brings and buys again.
    void buyBuilding(VillageScene* village, int entity)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto* shop = dynamic_cast<ShopPopup*>(village->FindPopup(1));
            if (!shop)
                shop = openBuildingsShop(village);
            ASSERT_NE(shop, nullptr) << "the bottom bar opens the buildings shop";
            ASSERT_EQ(shop->GetMode(), kShopModeBuildings);
            ASSERT_TRUE(selectEntity(shop, entity)) << "the shop offers " << entity;
            MWButton* buy = shop->GetInfoPanel()->GetBuyButton();
            ASSERT_NE(buy, nullptr);
            ASSERT_TRUE(buy->isVisible());
            tap(buy);
            runFor(1.0);
            if (village->GetInteractionMode() == VillageScene::kBuildMode || !readWhatComesOver(village, shop))
                return;
        }
    }

    // A lesson waiting its turn may begin over a popup the player is
    // answering (the shop after a buy, the end of the village): the player
    // reads its lines and closes what it brings (the experience boost's
    // offer) by its own buttons, until the popup under it is on top again.
    // False when nothing came.
    bool readWhatComesOver(VillageScene* village, MWPopup* under)
    {
        bool answered = false;
        for (int round = 0; round < 8; ++round) {
            runFor(0.5);
            if (dialogLineWaiting()) {
                tapAwayDialogLines();
                answered = true;
                continue;
            }
            MWPopup* top = village->GetTopPopup();
            if (top && top != under) {
                if (!closeTheTopPopup(village)) {
                    ADD_FAILURE() << "popup " << top->GetPopupType() << " shows a button that closes it";
                    return answered;
                }
                answered = true;
                continue;
            }
            if (round >= 1)
                return answered;
        }
        return answered;
    }

    // Where the player taps a slot in build or swap mode: on its marker.
    // Every tap on the map waits for the notices on screen (a challenge the
    // building met collecting its reward) to go by themselves, and closes
    // the level-up popup the reward's experience brought.
    void letTheRewardPass(VillageScene* village)
    {
        letNoticesPass();
        // The reward's drops land on their bars.
        runFor(3.0);
        // One level may follow another.
        for (int i = 0; i < 3; ++i)
            if (auto* levelUp = dynamic_cast<LevelUpPopup*>(village->FindPopup(6))) {
                tap(levelUp->GetContinueButton());
                runFor(3.0);
            }
    }

    void tapSlot(VillageScene* village, MapSlotDefinition* slot)
    {
        letTheRewardPass(village);
        kiln::Sprite* marker = village->GetSlotMarker(slot);
        ASSERT_NE(marker, nullptr) << "slot " << slot->id << " is marked";
        dragUntilShown(marker);
        tapAt(village->GetMapNode()->convertToWorldSpace(slot->position + kiln::Vec2(0, 30)));
    }

    // The building bought in build mode placed on a slot: the marker tapped
    // once to preview, once more to build, and the building's time run.
    void placeOn(VillageScene* village, MapSlotDefinition* slot)
    {
        tapSlot(village, slot);
        runFor(0.5);
        tapSlot(village, slot);
        runFor(4.0);
    }

    // The first slot the build mode marks.
    static MapSlotDefinition* markedSlot(VillageScene* village)
    {
        for (auto& [id, slot] : village->GetLayout().slots)
            if (village->GetSlotMarker(slot.get()))
                return slot.get();
        return nullptr;
    }

    // A tap on the building standing on the slot, once the rewards passed.
    void tapBuilding(VillageScene* village, MapSlotDefinition* slot)
    {
        letTheRewardPass(village);
        ASSERT_NE(slot->graphics, nullptr);
        dragUntilShown(slot->graphics);
        tapAt(slot->graphics->convertToWorldSpace(kiln::Vec2(slot->graphics->getContentSize().width / 2, 40)));
        runFor(0.5);
    }

    // The building bought for gold and built on a slot the build mode
    // marks (the given one, or the first marked): the marker tapped until
    // the building's preview stands there (a lesson's hand may take the
    // first tap), then once more to build, its time run and its rewards
    // let pass. The slot it stands on, or null (a failure added).
    MapSlotDefinition* buildFromTheShop(VillageScene* village, int entity, MapSlotDefinition* slot = nullptr)
    {
        buyBuilding(village, entity);
        if (testing::Test::HasFatalFailure())
            return nullptr;
        if (village->GetInteractionMode() != VillageScene::kBuildMode) {
            ADD_FAILURE() << "the buy of " << entity << " puts the village in build mode";
            return nullptr;
        }
        if (!slot)
            slot = markedSlot(village);
        if (!slot) {
            ADD_FAILURE() << "the build mode marks a slot for " << entity;
            return nullptr;
        }
        for (int tap = 0; tap < 3 && village->GetPreviewedSlot() != slot; ++tap)
            tapSlot(village, slot);
        if (village->GetPreviewedSlot() != slot) {
            ADD_FAILURE() << "the tap previews " << entity << " on slot " << slot->id;
            return nullptr;
        }
        tapSlot(village, slot);
        runFor(3.5);
        if (slot->GetCurrentEntityId() != entity) {
            ADD_FAILURE() << entity << " stands on slot " << slot->id;
            return nullptr;
        }
        letTheRewardPass(village);
        return slot;
    }

    // Gold for the village's builds: where the in-app shop is open each
    // price is bought there by touches as it comes (haveThePriceOf); a
    // first-village player whose guild hall does not stand yet has no
    // in-app shop, and is handed gold enough for the village's work. True
    // where the shop is open.
    static bool goldForTheVillagesWork()
    {
        Profile* profile = Profile::getInstance();
        if (profile->InAppsUnlocked)
            return true;
        profile->AddCurrency(CurrencyGold, 5000, "test");
        return false;
    }

    // The first village's granary bought and built as its player builds it
    // first: the building's unlock offers the farmhand for hire, and lights
    // the bar's workers button. The granary's slot, or null.
    MapSlotDefinition* buildTheGranary(VillageScene* village)
    {
        if (goldForTheVillagesWork() &&
            !haveThePriceOf(village, DefinitionsManager::getInstance()->GetEntityDefinition(kGranary)))
            return nullptr;
        letNoticesPass();
        MapSlotDefinition* slot = buildFromTheShop(village, kGranary);
        runFor(0.5);
        return slot;
    }

    static EntityDefinition* shopEntity(int id)
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions ? definitions->GetEntityDefinition(id) : nullptr;
    }
};

} // namespace gametest
