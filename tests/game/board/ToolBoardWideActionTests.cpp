// The board-wide operations tools and the board scene use, on small farms:
// a chain of a kind that goes whole takes every piece of it (a tool never
// does), group lists with covered pieces, collecting around a piece, kind
// changes, the farm's conversion by tier, the jump target, and the next
// puzzle setting.
#include "ToolAndObstacleFixture.h"

#include "Board/ToolAwaitingAction.h"

using boardtest::CollectedLog;
using boardtest::FarmRuleFixture;
using Cells = std::vector<std::pair<int, int>>;

class ToolBoardWideActionTest : public FarmRuleFixture {};

TEST_F(ToolBoardWideActionTest, AChainOfAKindThatGoesWholeTakesEveryPieceButAToolDoesNot)
{
    // Puddles (6) go whole.
    play({
        "6 6 6 3 3",
        "3 3 3 3 6",
        "3 3 3 3 3",
        "6 3 3 3 3",
    });
    CollectedLog collected;
    drag({{0, 3}, {1, 3}, {2, 3}});
    advance(4.0);
    // At least one event is required, not exactly one, because further collections may follow;
    // cells(0) is the drawn chain's.
    ASSERT_GE(collected.events.size(), 1u);
    EXPECT_EQ(collected.cells(0), (Cells{{0, 0}, {0, 3}, {1, 3}, {2, 3}, {4, 2}}));

    play({
        "6 6 6 3 3",
        "3 3 3 3 6",
        "3 3 3 3 3",
        "6 3 3 3 3",
    });
    // Starts after the second layout, so its first event is the tool's; the older log is no longer
    // read.
    CollectedLog byTool;
    // Around (1,3) the block is cut off by the top edge and covers columns 0 to 2 in rows 2 and 3.
    // The puddles at (4,2) and (0,0) lie outside it and are not taken.
    _board->CollectGroupIn3x3(at(1, 3), DefinitionsManager::getInstance()->GetPuzzleDefinition(6)->groupId);
    advance(4.0);
    ASSERT_GE(byTool.events.size(), 1u);
    EXPECT_EQ(byTool.cells(0), (Cells{{0, 3}, {1, 3}, {2, 3}}));
}

TEST_F(ToolBoardWideActionTest, GroupListsTakeCoveredPiecesOnceAndCollectingAroundLeavesTheCentre)
{
    // The bales are put beneath the bottom corner pieces, at (0,0) and (4,0), so the second
    // argument of GetPuzzlesOfGroup decides whether they are found: 0 without covered pieces, 2
    // with them.
    play({"1 1 1 3 3", "3 3 3 3 3", "3 3 85 3 3", "3 3 3 3 3"}, [](BoardSave& save) {
        save.BackgroundPuzzles.push_back({263, 0, 0});
        save.BackgroundPuzzles.push_back({263, 4, 0});
    });
    const int bales = DefinitionsManager::getInstance()->GetPuzzleDefinition(263)->groupId;
    EXPECT_EQ(_board->GetPuzzlesOfGroup(bales, false).size(), 0u) << "the bales lie under other pieces";
    EXPECT_EQ(_board->GetPuzzlesOfGroup(bales, true).size(), 2u);
    EXPECT_TRUE(_board->HasPuzzleOfFamily(1));
    EXPECT_FALSE(_board->HasPuzzleOfFamily(4));

    CollectedLog collected;
    // Radius 1 around (2,1) spans columns 1 to 3 and rows 0 to 2: nine cells less the centre
    // leaves eight.
    _board->CollectPuzzlesAround(at(2, 1), 1);
    advance(4.0);
    ASSERT_GE(collected.events.size(), 1u);
    EXPECT_EQ(collected.cells(0), (Cells{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}));
    EXPECT_EQ(_board->CountPuzzlesOfKind(85), 1) << "the map in the centre stays";
}

TEST_F(ToolBoardWideActionTest, KindChangesAndTheFarmsConversionByTier)
{
    play({
        "1 1 1 3 3",
        "2 3 3 3 3",
        "3 3 3 3 3",
        "1 3 3 3 3",
    });
    _board->ChangePuzzlesOfKind(3, 5);
    advance(3.0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(3), 0);
    // The layout holds 2 + 4 + 5 + 4 = 15 haystacks, counted from the top row, and no sheaf of its
    // own.
    EXPECT_EQ(_board->CountPuzzlesOfKind(5), 15);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // Clovers (family 1, tier 1) become the active kind of the last tier-1
    // kind of family 4; the haycock (tier 2) has no counterpart there.
    DefinitionsManager* store = DefinitionsManager::getInstance();
    // The loop keeps overwriting this, so the last tier-1 entry in the list's order wins; it stays
    // null when there is none.
    const PuzzleDefinition* last = nullptr;
    for (const PuzzleDefinition* definition : store->GetPuzzlesOfCategory(4))
        if (definition->tier == 1)
            last = definition;
    ASSERT_NE(last, nullptr);
    const PuzzleDefinition* active = store->GetActivePuzzleOfGroup(last->groupId);
    const int expected = active ? active->id : last->id;
    _board->ConvertPuzzles(1, 4);
    EXPECT_EQ(_board->CountPuzzlesOfKind(1), 0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(expected), 4);
    EXPECT_EQ(kindAt(0, 2), 2);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(ToolBoardWideActionTest, TheJumpTargetIsNeverNextToTheJumperAndTheNextPuzzleIsSet)
{
    play({
        "34 34 34 34 34",
        "34 34 34 34 34",
        "1 1 34 34 34",
        "80 1 34 34 34",
    });
    EXPECT_EQ(_board->PickJumpTarget(at(0, 0)), nullptr) << "every ordinary piece is next to it";
    // One clover out of the jumper's neighbourhood leaves a single candidate, so the result is
    // certain however the pick is made. The pick also claims the piece, so asking for a target
    // changes the board.
    at(4, 3)->ChangeType(1);
    EXPECT_EQ(_board->PickJumpTarget(at(0, 0)), at(4, 3));
    EXPECT_TRUE(at(4, 3)->mClaimed);

    // With false the factory takes mode 1 and kind 5 but the bar shows 0; with true the bar shows
    // 5.
    _board->SetNextPuzzle(1, 5, false);
    EXPECT_EQ(_board->GetPuzzleFactory()->GetSpawningMode(), 1);
    EXPECT_EQ(_board->GetPuzzleFactory()->GetSpawningType(), 5);
    EXPECT_EQ(_board->GetNextPuzzleShown(), 0) << "not shown in the bar";
    _board->SetNextPuzzle(1, 5, true);
    EXPECT_EQ(_board->GetNextPuzzleShown(), 5);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}
