// A chest opened on the farm by its map chain: when the chest's popup
// closes, what it gave shows at once (a tool found joins the inventory).
#include "BoardScene/BoardInventoryNode.h"
#include "Data/EntityDefinition.h"
#include "Data/TreasureDefinition.h"
#include "UI/ChestOpenedPopup.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

constexpr int kMap = 85;
constexpr int kScythe = 1040;

using ChestRewardTest = BoardSceneFixture;

bool listed(BoardInventoryNode* inventory, int toolId)
{
    for (EntityDefinition* tool : inventory->GetTools())
        if (tool->id == toolId)
            return true;
    return false;
}

TEST_F(ChestRewardTest, AToolFoundInAChestJoinsTheInventoryWhenItsPopupCloses)
{
    VillageRules* rules = farmRules({30, 0, 0, 0});
    rules->ToolsIgnoreLimits = true;
    BoardScene* scene = enter(rules, 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "85 1 1 1 103 5",
    });
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    // The map and its chest lie at the ends of a row of clovers; the
    // treasure is drawn when the map arrives: drawn again until it is the scythe.
    Puzzle* map = board->GetPuzzle(0, 0);
    Puzzle* chest = board->GetPuzzle(4, 0);
    ASSERT_EQ(map->GetPuzzleId(), kMap);
    ASSERT_EQ(chest->GetPuzzleId(), 103);
    board->SetChestPuzzle(chest, chest->GetDefinition());
    for (int seed = 1; seed < 400 && !(board->GetTreasureReward() && board->GetTreasureReward()->rewardType == 3);
         ++seed) {
        GameRandom::Seed(seed);
        board->SetMapPuzzle(map, DefinitionsManager::getInstance()->GetPuzzleDefinition(kMap));
    }
    ASSERT_NE(board->GetTreasureReward(), nullptr);
    ASSERT_EQ(board->GetTreasureReward()->rewardType, 3);
    ASSERT_EQ(board->GetTreasureReward()->rewardId, kScythe);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_FALSE(listed(inventory, kScythe)) << "not found yet";

    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    advance(4.0);
    auto* popup = dynamic_cast<ChestOpenedPopup*>(scene->FindPopup(ChestOpenedPopup::kType));
    ASSERT_NE(popup, nullptr) << "the chest opened";
    for (int i = 0; i < 200 && popup->GetState() != ChestOpenedPopup::kWaiting; ++i)
        advance(0.1);
    EXPECT_GE(Profile::getInstance()->GetToolCount(kScythe), 1);
    tap(centreOf(popup));
    advance(2.0);
    EXPECT_EQ(scene->FindPopup(ChestOpenedPopup::kType), nullptr);
    EXPECT_TRUE(listed(inventory, kScythe)) << "the scythe shows in the tools as the popup closes";
}

} // namespace
} // namespace boardscenetest
