// What a mine chain yields, on the first village's mine entered from the
// main menu: every kind that gives a resource fills that resource's slot of
// the stock panel (iron ore gives copper), and the mine's rubble pays its
// coin like any other piece.
#include "BoardSceneFixture.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "Data/ResourceDefinition.h"
#include "Village/InventoryPseudoBackpack.h"
#include "Village/VillageInventoryInfoNode.h"
#include "kiln/2d/Sprite.h"

namespace boardscenetest {
namespace mine_yield {

constexpr int kIronOre = 17;
constexpr int kCopper = 5;

class MineYieldTest : public BoardSceneFixture {};

TEST_F(MineYieldTest, AnOreChainFillsItsResourcesSlotAndRubblePaysItsCoin)
{
    BoardScene* scene = enterFromMenu(2);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    ASSERT_NE(village, nullptr);
    // Six iron ores along the top, three rubbles below, coal apart.
    ASSERT_TRUE(layOut({
        "17 17 17 17 17 17",
        "11 13 11 13 11 13",
        "13 11 13 11 13 11",
        "11 13 11 13 11 13",
        "13 11 13 11 13 11",
        "11 13 11 13 11 13",
    }));
    advance(1.0);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const ResourceDefinition* copper = store->GetResourceDefinition(kCopper);
    ASSERT_NE(copper, nullptr);
    ASSERT_EQ(store->GetPuzzleDefinition(kIronOre)->resourceId, kCopper);
    ASSERT_NE(copper->GetSourcePuzzleId(), kIronOre) << "iron ore yields another kind's resource";
    const int per = store->GetPuzzleDefinition(copper->GetSourcePuzzleId())->GetPiecesPerResource();
    const int before = village->resourceQuantities[kCopper];

    drag({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}});
    advance(5.0);
    const int made = 6 / per;
    ASSERT_GT(made, 0);
    EXPECT_EQ(village->resourceQuantities[kCopper], before + made);
    VillageInventoryInfoNode* panel = scene->GetInventory()->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    auto* backpack = panel->GetBackpack();
    ASSERT_NE(backpack, nullptr);
    kiln::Node* slot = backpack->GetSlotOfResource(kCopper);
    ASSERT_NE(slot, nullptr) << "the mine's stock has a copper slot";
    EXPECT_EQ(backpack->GetSlotCount(store->GetPuzzleDefinition(kIronOre)), before + made);
    auto* picture = dynamic_cast<kiln::Sprite*>(slot->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kSpriteTag));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->isShaded()) << "copper in stock is shown";
    EXPECT_TRUE(slot->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kCounterTag)->isVisible());

    // Rubble pays its coin.
    Profile* profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(1);
    drag({{0, 4}, {1, 3}, {2, 4}});
    advance(5.0);
    EXPECT_GT(profile->GetCurrencyAmount(1), gold) << "a chain of rubble pays";
}

} // namespace mine_yield
} // namespace boardscenetest
