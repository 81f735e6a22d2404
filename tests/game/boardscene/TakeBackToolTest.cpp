// The take-back bought on the spot from the inventory: it undoes the last
// move, and the purse it puts back keeps the take-back's own price paid. A
// move that can no longer be taken back (a research moved on since) shows
// the take-back's tile locked.
#include "BoardScene/BoardInventoryNode.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "UI/EntityTableCell.h"
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

namespace boardscenetest {
namespace {

constexpr int kTakeBack = 1039;

class TakeBackToolTest : public BoardSceneFixture {
protected:
    // A farm whose inventory holds the take-back, to be bought on the spot
    // from a purse of 50 runes; its first-visit lines, which take the
    // touches until they are sent away, sent away.
    BoardScene* aFarmWithTheTakeBack()
    {
        VillageRules* rules = farmRules({30, 0, 0, 0});
        rules->ToolsIgnoreLimits = true;
        Profile* profile = Profile::getInstance();
        profile->UnlockTool(kTakeBack);
        profile->SetRunes(50);
        BoardScene* scene = enter(rules, 1, {
            "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5", "1 1 1 2 2 2",
        });
        if (scene)
            gametest::dismissNotices([this](double seconds) { advance(seconds); });
        return scene;
    }
};

TEST_F(TakeBackToolTest, ATakeBackBoughtOnTheSpotDoesNotRefundItsOwnPrice)
{
    Profile* profile = Profile::getInstance();
    BoardScene* scene = aFarmWithTheTakeBack();
    ASSERT_NE(scene, nullptr);
    // Two moves: the second has a move before it to go back to.
    for (int move = 1; move <= 2; ++move) {
        drag({{0, 0}, {1, 0}, {2, 0}});
        advance(4.0);
        ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), move);
    }
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_EQ(profile->Runes, 50);

    EntityDefinition* tool = DefinitionsManager::getInstance()->GetEntityDefinition(kTakeBack);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->priceCurrency, CurrencyRunes);
    const int price = static_cast<int>(std::ceil(tool->GetPrice() * BoardScene::ToolPriceFactor()));
    ASSERT_GT(price, 0);
    ASSERT_TRUE(scene->CanUseTool(tool, true));
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_EQ(inventory->GetTools().size(), 1u);
    frame();
    tap(inventory->GetToolCellCentre(0));
    advance(3.0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 1) << "the move is taken back";
    EXPECT_EQ(profile->Runes, 50 - price) << "the take-back's price stays paid";
    EXPECT_EQ(profile->GetToolCount(kTakeBack), 0);

    // Played again and taken back again: the second take-back is paid too.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(4.0);
    ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 2);
    ASSERT_EQ(profile->Runes, 50 - price);
    frame();
    tap(inventory->GetToolCellCentre(0));
    advance(3.0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 1) << "the move is taken back again";
    EXPECT_EQ(profile->Runes, 50 - 2 * price) << "each take-back paid once";
}

TEST_F(TakeBackToolTest, AMoveThatCanNoLongerBeTakenBackLocksTheTile)
{
    BoardScene* scene = aFarmWithTheTakeBack();
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_EQ(inventory->GetTools().size(), 1u);
    const auto locked = [inventory] {
        EntityTableCell* cell = inventory->GetToolCell(0);
        kiln::Node* lock = cell ? cell->getChildByTag(EntityTableCell::kLockTag) : nullptr;
        return lock && lock->isVisible();
    };
    for (int move = 1; move <= 2; ++move) {
        drag({{0, 0}, {1, 0}, {2, 0}});
        advance(4.0);
    }
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_FALSE(locked()) << "the move before can be taken back";

    // A research moved on once the move had ended (the pieces it brought
    // landing on their counters while the board waits): the move cannot be
    // taken back any more, and the tile says so at once.
    dispatchEvent(new ORVEvent("research", kORVEventResearchStatusChanged));
    frame();
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_FALSE(scene->GetBoard()->CanRestorePreviousMove());
    EXPECT_TRUE(locked()) << "the take-back's tile shows its lock";
}

// A move's end saves the board and waits for input: the inventory, whose
// list is built again on each refresh, hears of it once.
TEST_F(TakeBackToolTest, AMovesEndRefreshesTheToolsOnce)
{
    BoardScene* scene = aFarmWithTheTakeBack();
    ASSERT_NE(scene, nullptr);
    const int saves = scene->GetBoard()->GetSaveCount();
    EventLog events({kORVEventRefreshToolsUsability});
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(4.0);
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_EQ(scene->GetBoard()->GetSaveCount(), saves + 1) << "the move is saved";
    EXPECT_EQ(events.count(kORVEventRefreshToolsUsability), 1);
}

} // namespace
} // namespace boardscenetest
