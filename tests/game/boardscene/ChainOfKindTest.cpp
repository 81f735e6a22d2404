// Whether a kind can still make its result piece (what the board's
// tutorials ask): the longest chain of the kind counts, not the size of its
// connected group.
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

using ChainOfKindTest = BoardSceneFixture;

TEST_F(ChainOfKindTest, TheLongestChainCountsNotTheConnectedGroup)
{
    // Barley (4) makes its result from four; a barley with four diagonal
    // barley neighbours is a group of five whose longest chain is three.
    BoardScene* scene = enter(farmRules({30, 0, 0, 0}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 4 3 4 2 3", "3 2 4 2 3 2", "2 4 3 4 2 3", "1 1 5 5 2 5",
    });
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetPuzzleIds().size(), 36u);
    ASSERT_EQ(board->GetPuzzlesOfKind(4).size(), 5u);
    EXPECT_FALSE(board->HasChainOfKind(4)) << "no chain of four barley exists";
    EXPECT_FALSE(board->HasChainOfKind(1)) << "two clovers, three needed";
    EXPECT_TRUE(board->HasChainOfKind(2)) << "the haycocks' diagonals";

    // A fourth barley beside one of the diagonals makes a chain of four.
    Puzzle* piece = board->GetPuzzle(0, 1);
    ASSERT_NE(piece, nullptr);
    piece->ChangeType(DefinitionsManager::getInstance()->GetPuzzleDefinition(4));
    EXPECT_TRUE(board->HasChainOfKind(4));
}

} // namespace
} // namespace boardscenetest
