#pragma once
// The road to the settlement's book (leaderboard, presents and royal
// quests) as a player takes it: in the second village the buildings shop
// sells the settlement, which is built on its spot; standing, it opens the
// way to the book (its icon on the map), and the icon is tapped as the
// player taps it. For a game that talks to the tests' own server: frames
// with a little real time between them for the HTTP worker, and the
// player's id on the server.
#include <chrono>
#include <functional>
#include <string>

#include "Server/ServerDataManager.h"
#include "Shop/ShopDataSource.h"
#include "Social/LeaderboardPopup.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Tutorial/FingerPointer.h"
#include "Village/MapSlotDefinition.h"
#include "game/support/GameRoad.h"
#include "game/village/ShopRoad.h"
#include "support/PumpUntil.h"

namespace gametest {

class SettlementRoad : public ShopRoad {
protected:
    // The budget is generous and only spent when something is wrong.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return testsupport::pumpUntil([this] { frame(); }, condition, std::chrono::seconds(90));
    }

    static std::string serverUserId()
    {
        return ServerDataManager::exists() ? ServerDataManager::getInstance()->getUserID() : std::string();
    }

    // The village's spot of the settlement, or null.
    static MapSlotDefinition* settlementSpot(VillageScene* village)
    {
        for (auto& [id, slot] : village->GetLayout().slots)
            if (slot->spotType == kSettlementSpotType)
                return slot.get();
        return nullptr;
    }

    // The tutorial's finger that shows under the node, or null.
    static FingerPointer* shownFinger(kiln::Node* node)
    {
        if (!node || !node->isVisible())
            return nullptr;
        if (auto* finger = dynamic_cast<FingerPointer*>(node); finger && node->getOpacity() > 0)
            return finger;
        for (kiln::Node* child : node->getChildren())
            if (FingerPointer* finger = shownFinger(child))
                return finger;
        return nullptr;
    }

    // The first village's ship, tapped where the first lesson's finger
    // points at it: its cargo of gold is the new player's first money.
    // False (a failure added) when no gold came.
    bool takeTheShipsCargo(VillageScene* village)
    {
        const int gold = Profile::getInstance()->GetCurrencyAmount(CurrencyGold);
        FingerPointer* finger = nullptr;
        for (int i = 0; i < 600 && !(finger = shownFinger(village)); ++i) {
            if (dialogLineWaiting())
                tapAwayDialogLines(1.0);
            frame();
        }
        if (!finger) {
            ADD_FAILURE() << "the first lesson points at the ship (" << noticeState(village) << ")";
            return false;
        }
        for (int i = 0; i < 300 && finger->getNumberOfRunningActions() > 0 && shownFinger(village) == finger; ++i)
            frame();
        dragUntilShown(finger);
        tapAt(finger->getParent()->convertToWorldSpace(finger->getPosition()));
        // The cargo's drop flies to the gold counter.
        runFor(4.0);
        if (dialogLineWaiting())
            tapAwayDialogLines();
        if (Profile::getInstance()->GetCurrencyAmount(CurrencyGold) <= gold) {
            ADD_FAILURE() << "the ship's cargo brings gold (" << noticeState(village) << ")";
            return false;
        }
        return true;
    }

    // The village's farm entered and left again, as a new player first goes
    // farming: meeting its clover opens the farm's tools. The village the
    // player comes back to, or null.
    VillageScene* visitTheFirstFarm(VillageScene* village)
    {
        BoardScene* farm = enterTheFarm(village);
        if (!farm)
            return nullptr;
        runFor(2.0);
        closeLessonPopup(farm);
        if (dialogLineWaiting())
            tapAwayDialogLines();
        VillageScene* back = leaveTheBoard(farm);
        if (back) {
            runFor(2.0);
            if (dialogLineWaiting())
                tapAwayDialogLines();
        }
        return back;
    }

    // A new player who took the first village's ship's gold (and, asked
    // for, went farming there), then (as a returning player who
    // finished the first village) came on to the second: the second
    // village, or null.
    VillageScene* reachTheSecondVillageWithTheShipsGold(bool farmedFirst = false)
    {
        VillageScene* first = reachTheFirstVillage();
        if (!first || !takeTheShipsCargo(first))
            return nullptr;
        if (farmedFirst && !visitTheFirstFarm(first))
            return nullptr;
        quit();
        return settleInto(continueFromTheMenuIntoALaterVillage(start(), kSecondVillage));
    }

    // The settlement bought in the buildings shop and built on its spot, as
    // the player builds it; the village,
    // now with the book's icon, or null (a failure added).
    VillageScene* buildTheSettlement(VillageScene* village)
    {
        if (!village)
            return nullptr;
        letTheRewardPass(village);
        if (village->GetMapIcon(VillageScene::kSettlementIconTag)) {
            ADD_FAILURE() << "the book's icon shows before the settlement stands";
            return nullptr;
        }
        ShopPopup* shop = openBuildingsShop(village);
        if (!shop || !selectEntity(shop, VillageScene::kSettlementEntity)) {
            std::string offered;
            for (const EntityDefinition* e : village->GetVillageDefinition()->GetBuildings())
                offered += " " + std::to_string(e->id);
            if (shop) {
                offered += "; the shop's:";
                for (const EntityDefinition* e : shop->GetDataSource()->GetEntities())
                    offered += " " + std::to_string(e->id);
            }
            ADD_FAILURE() << "the buildings shop sells the settlement (the village's buildings:" << offered << ")";
            return nullptr;
        }
        MWButton* buy = shop->GetInfoPanel()->GetBuyButton();
        if (!buy || !buy->isVisible()) {
            ADD_FAILURE() << "the settlement is bought for gold";
            return nullptr;
        }
        tap(buy);
        runFor(1.0);
        MapSlotDefinition* spot = settlementSpot(village);
        if (!spot || village->GetInteractionMode() != VillageScene::kBuildMode || !village->GetSlotMarker(spot)) {
            ADD_FAILURE() << "the settlement's spot waits for it in build mode (mode " << village->GetInteractionMode()
                          << ", spot " << (spot ? spot->id : -1) << ", markers " << village->GetSlotMarkerCount()
                          << ", gold " << Profile::getInstance()->Gold << ", " << noticeState(village) << ")";
            return nullptr;
        }
        placeOn(village, spot);
        letTheRewardPass(village);
        if (spot->GetCurrentEntityId() != VillageScene::kSettlementEntity) {
            ADD_FAILURE() << "the settlement stands on its spot";
            return nullptr;
        }
        if (!village->GetMapIcon(VillageScene::kSettlementIconTag)) {
            ADD_FAILURE() << "the settlement shows the book's icon";
            return nullptr;
        }
        return village;
    }

    // A player who came on to the second village and built its settlement.
    VillageScene* reachTheSettlement(bool farmedFirst = false)
    {
        return buildTheSettlement(reachTheSecondVillageWithTheShipsGold(farmedFirst));
    }

    // The settlement's icon scrolled into view and tapped; the book, or null.
    LeaderboardPopup* openBookFromTheSettlement(VillageScene* village)
    {
        kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kSettlementIconTag);
        EXPECT_NE(icon, nullptr) << "the settlement shows its icon";
        if (!icon)
            return nullptr;
        dragUntilShown(icon);
        letNoticesPass();
        tap(icon);
        runFor(0.5);
        return dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType));
    }

    static constexpr int kSettlementSpotType = 500;
};

} // namespace gametest
