// The buildings shop reads the village the player builds, started as
// marlwick2 starts it: a granary bought in the first village's shop and
// placed on its slot shows as built in the shop's cell, counts towards its
// limit, and brings the great granary that needs it, open to buy; the
// village counts what can be bought now the same way.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Shop/ShopPopup.h"
#include "UI/EntityTableCell.h"
#include "Village/VillageScene.h"
#include "game/village/ShopRoad.h"
#include "kiln/2d/Label.h"

namespace {

constexpr int kShopRoadGranary = 1001;
// Stands only where a granary stands.
constexpr int kShopRoadGreatGranary = 1005;

class VillageShopRoadTest : public gametest::ShopRoad {
protected:
    struct CellState {
        int count = -1;
        std::string counter;
        bool usable = false;
        bool locked = false;
    };

    CellState cellOf(ShopPopup* shop, int entity)
    {
        CellState state;
        EntityTableCell* cell = entityCell(shop, entity);
        if (!cell)
            return state;
        state.count = cell->GetCount();
        state.counter = cell->GetCounterLabel() ? cell->GetCounterLabel()->getString() : "";
        state.usable = cell->IsUsable();
        state.locked = cell->getChildByTag(EntityTableCell::kLockTag) != nullptr;
        return state;
    }

    void closeShop(VillageScene* village, ShopPopup* shop)
    {
        tap(shop->GetCloseButton());
        runFor(0.6);
        ASSERT_EQ(village->FindPopup(1), nullptr);
    }
};

TEST_F(VillageShopRoadTest, ABuiltGranaryShowsInTheShopCountsToItsLimitAndOpensTheGreatGranary)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    ASSERT_NE(definition, nullptr);
    // Gold for the granary and the great granary over it, brought by the farm.
    ASSERT_TRUE(earnTheGoldFor(village, shopEntity(kShopRoadGranary)->GetPrice() +
                                            shopEntity(kShopRoadGreatGranary)->GetPrice()));
    definition = village->GetVillageDefinition();
    letNoticesPass();

    ShopPopup* shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr);
    const CellState granaryBefore = cellOf(shop, kShopRoadGranary);
    const CellState greatBefore = cellOf(shop, kShopRoadGreatGranary);
    ASSERT_EQ(granaryBefore.count, 0) << "the shop shows the granary";
    EXPECT_EQ(granaryBefore.counter, "0");
    EXPECT_TRUE(granaryBefore.usable);
    EXPECT_EQ(greatBefore.count, -1) << "no great granary before a granary stands";
    std::set<int> buyable;
    const int buyableBefore = definition->CountBuyableEntities(VillageDefinition::kBuilding, &buyable, true);
    EXPECT_EQ(buyable.count(kShopRoadGranary), 1u);
    EXPECT_EQ(buyable.count(kShopRoadGreatGranary), 0u);
    EXPECT_GE(buyableBefore, 1);
    closeShop(village, shop);

    // Bought and placed on the first free slot.
    buyBuilding(village, kShopRoadGranary);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    MapSlotDefinition* slot = village->GetLayout().GetSlot(1);
    tapSlot(village, slot);
    tapSlot(village, slot);
    runFor(3.5);
    ASSERT_EQ(slot->GetCurrentEntityId(), kShopRoadGranary);
    ASSERT_EQ(definition->GetEntityCount(kShopRoadGranary), 1);
    letTheRewardPass(village);

    shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr) << "top popup " << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1)
                             << " bar shown " << village->GetBottomMenuBar()->isVisible() << " mode "
                             << village->GetInteractionMode();
    const CellState granaryAfter = cellOf(shop, kShopRoadGranary);
    EXPECT_EQ(granaryAfter.count, 1) << "the village's own granary";
    EXPECT_EQ(granaryAfter.counter, "1");
    EXPECT_EQ(granaryAfter.usable, definition->GetEntityLimit(kShopRoadGranary) > 1) << "usable below its limit only";
    const CellState greatAfter = cellOf(shop, kShopRoadGreatGranary);
    ASSERT_EQ(greatAfter.count, 0) << "the shop offers the great granary";
    EXPECT_FALSE(greatAfter.locked) << "the granary it needs stands now";
    EXPECT_TRUE(greatAfter.usable) << "and the player has the gold";
    definition->CountBuyableEntities(VillageDefinition::kBuilding, &buyable, true);
    EXPECT_EQ(buyable.count(kShopRoadGreatGranary), 1u);
    EXPECT_EQ(buyable.count(kShopRoadGranary), granaryAfter.usable ? 1u : 0u);
    closeShop(village, shop);
}

} // namespace
