// The possible-move search is bounded: a query that would walk millions of
// partial chains stops at its step budget. On the farm below, a haycock that
// this village lets chain with ewes stands at the corner of a field of ewes
// that need chains of 25: a chain from the haycock would have to pass every
// ewe, which the field's shape never allows, and proving it takes the search
// close to eight million steps. Played through the board scene: the chain bubble's question gives
// up with the minimum bubble and the board plays on, and a whole-board search
// that meets the haycock first still finds the clovers after it.
#include "BoardScene/MWCounter.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

constexpr int kHaycock = 2;
constexpr int kEwe = 7;
constexpr int kClover = 1;
// Steps one query may take (the board's bound).
constexpr long kSearchBudget = 200000;

// The haycock at the bottom left, first in the search's walk (column 0 from
// row 0); a clover run above it, out of its reach; haystacks and sheaves
// wall the ewes in.
const std::vector<std::string> kHaycockFirst = {
    "3 7 7 7 5 7", "1 7 7 7 7 3", "1 7 7 7 7 7", "1 3 7 7 7 7", "5 7 7 7 7 3", "2 7 7 5 3 7",
};
// The same farm turned half round: the haycock at the top right is the last
// piece the walk would reach, the clovers (column 5, rows 1 to 3) come first.
const std::vector<std::string> kHaycockLast = {
    "7 3 5 7 7 2", "3 7 7 7 7 5", "7 7 7 7 3 1", "7 7 7 7 7 1", "3 7 7 7 7 1", "7 5 7 7 7 3",
};

class MoveSearchBudgetTest : public BoardSceneFixture {
protected:
    // The farm's kinds plus ewes that need a chain of 25; haycocks may
    // take ewes into their chains (ewes do not take haycocks).
    VillageRules* eweFieldRules()
    {
        VillageRules* rules = farmRules({30, 0, 0, 0}, {1, kHaycock, 3, 5, kEwe});
        for (auto& record : rules->FarmPuzzles) {
            if (record->id == kEwe)
                record->minChainLength = 25;
            if (record->id == kHaycock)
                record->connectableGroupIds = {kEwe};
        }
        return rules;
    }
    static bool holds(Puzzle* piece, int kind) { return piece && piece->GetPuzzleId() == kind; }
};

TEST_F(MoveSearchBudgetTest, TheChainBubblesQueryGivesUpAtItsBudgetWithTheMinimumAndTheNextQueryStartsAfresh)
{
    ASSERT_NE(enter(eweFieldRules(), 1, kHaycockLast), nullptr);
    Board* board = _scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_TRUE(holds(board->GetPuzzle(5, 5), kHaycock));
    ASSERT_EQ(board->CountPuzzlesOfKind(kEwe), 24);
    TimeFlowBar* bar = _scene->GetTimeFlowBar();
    const int movesBefore = bar->GetMovesUsed();

    // Haycock and one ewe: two pieces of a haycock's three, so the bubble
    // asks whether three can be drawn from the haycock at all.
    press(5, 5);
    testing::internal::CaptureStdout();
    slide(4, 5);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(board->GetChain().size(), 2u);
    EXPECT_EQ(board->GetLastSearchSteps(), kSearchBudget) << "the query stops at its budget";
    EXPECT_NE(log.find("Board::CanChainFrom() search cut short at 200000 steps"), std::string::npos) << log;
    // No chain found: the minimum of the haycock.
    NextCollectibleBubble* bubble = _scene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetType(), 8);
    EXPECT_EQ(board->GetBubbleType(), 8);
    // Let go: too short, cancelled; the board takes the next touch.
    frame();
    release(4, 5);
    advance(1.0);
    EXPECT_EQ(_scene->GetNextCollectibleBubble(), nullptr);
    EXPECT_TRUE(board->GetChain().empty());
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(board->IsTouchEnabled());
    EXPECT_EQ(bar->GetMovesUsed(), movesBefore);
    EXPECT_TRUE(holds(board->GetPuzzle(5, 5), kHaycock));

    // Two clovers: the next question has its whole budget and finds the
    // third clover, so the bubble counts what the chain yields.
    press(5, 1);
    slide(5, 2);
    EXPECT_LT(board->GetLastSearchSteps(), 10) << "a fresh query";
    bubble = _scene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetType(), 0) << "not the minimum: a third clover is there";
    ASSERT_NE(bubble->GetCounter(), nullptr);
    EXPECT_EQ(bubble->GetCounter()->GetValue(), 0);
    slide(5, 3);
    EXPECT_EQ(bubble->GetCounter()->GetValue(), 1);
    frame();
    release(5, 3);
    advance(4.0);
    EXPECT_EQ(bar->GetMovesUsed(), movesBefore + 1) << "the clovers were a move";
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(board->IsTouchEnabled());
}

TEST_F(MoveSearchBudgetTest, APieceThatSpendsItsBudgetFirstLeavesTheWholeBoardSearchTheCloversAfterIt)
{
    ASSERT_NE(enter(eweFieldRules(), 1, kHaycockFirst), nullptr);
    Board* board = _scene->GetBoard();
    // Not blocked: a blocked farm would have collected every piece.
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(holds(board->GetPuzzle(0, 0), kHaycock));
    EXPECT_EQ(board->CountPuzzlesOfKind(kEwe), 24);
    for (int row : {2, 3, 4})
        EXPECT_TRUE(holds(board->GetPuzzle(0, row), kClover)) << "row " << row;
    EXPECT_TRUE(board->HasPossibleMove());
    EXPECT_GT(board->GetLastSearchSteps(), kSearchBudget) << "the haycock's query spent its budget, the clovers had theirs";

    TimeFlowBar* bar = _scene->GetTimeFlowBar();
    const int movesBefore = bar->GetMovesUsed();
    drag({{0, 2}, {0, 3}, {0, 4}});
    advance(4.0);
    EXPECT_EQ(bar->GetMovesUsed(), movesBefore + 1);
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

} // namespace
} // namespace boardscenetest
