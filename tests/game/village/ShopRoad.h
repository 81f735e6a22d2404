#pragma once
// The in-game shop as the player works it, on the road of GameRoad: the
// bottom bar's buttons open it on a category and a tap on an entity's cell
// selects it; a building bought there is placed with taps on its slot's
// marker.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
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

    // A worker offered for hire as her unlock in the village gives her:
    // known to the profile with no units, in the village's worker list, and
    // the unlock announced, which lights the bar's workers button.
    static void offerWorker(VillageScene* village, int worker)
    {
        Profile::getInstance()->AddWorkers(worker, 0);
        village->GetVillageDefinition()->RefreshEntityLists();
        dispatchEvent(new ORVEvent("NewEntityUnlocked", kORVEventNewEntityUnlocked));
    }

    static EntityDefinition* shopEntity(int id)
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions ? definitions->GetEntityDefinition(id) : nullptr;
    }
};

} // namespace gametest
