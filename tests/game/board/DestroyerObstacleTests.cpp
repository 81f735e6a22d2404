// The mole on small boards, played by touches: it eats the piece to its
// left, wraps from the left edge to the right column, and a mole eating a
// treasure map takes the chest with it.
#include "ToolAndObstacleFixture.h"

using boardtest::EventLog;
using boardtest::FarmRuleFixture;

class DestroyerObstacleTest : public FarmRuleFixture {};

TEST_F(DestroyerObstacleTest, TheMoleEatsToItsLeftAndItsHoleIsRefilled)
{
    play({
        "1 1 1 3 3",
        "3 3 3 3 3",
        "3 5 81 3 3",
        "3 3 3 3 3",
    });
    arm(2, 1);
    moveOnTopRow();
    EXPECT_EQ(kindAt(1, 1), 81);
    EXPECT_EQ(_board->CountPuzzlesOfKind(5), 0) << "the sheaf was eaten";
    EXPECT_EQ(kindAt(2, 1), 3) << "the hole is refilled";
    EXPECT_EQ(_board->CountPuzzlesOfKind(11), 0) << "no placeholder stays";
    EXPECT_EQ(at(1, 1)->GetObstacleCounter(), 1) << "its countdown starts again";
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(DestroyerObstacleTest, AMoleAtTheLeftEdgeComesOutInTheRightColumn)
{
    play({
        "1 1 1 3 3",
        "3 3 3 3 3",
        "81 3 3 3 3",
        "3 3 3 3 3",
    });
    arm(0, 1);
    moveOnTopRow();
    int molesOnTheRight = 0;
    for (int r = 0; r < 4; ++r)
        molesOnTheRight += kindAt(4, r) == 81;
    EXPECT_EQ(molesOnTheRight, 1);
    EXPECT_EQ(_board->CountPuzzlesOfKind(81), 1);
}

TEST_F(DestroyerObstacleTest, AMoleEatingTheMapTakesTheChestAndTellsOnce)
{
    play({
        "1 1 1 3 3",
        "3 3 3 3 103",
        "3 3 3 3 3",
        "85 81 3 3 3",
    });
    arm(1, 0);
    EventLog events({kORVEventMapDestroyed});
    moveOnTopRow();
    EXPECT_EQ(_board->CountPuzzlesOfKind(85), 0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(103), 0);
    EXPECT_EQ(events.count(kORVEventMapDestroyed), 1);
    EXPECT_FALSE(_board->HasTreasureMap());
    EXPECT_FALSE(_board->HasChestOnBoard());
    EXPECT_TRUE(_board->GetPuzzleFactory()->AreMapsEnabled()) << "a new hunt may come";
}

// Two moles firing in one move, one with the map on its left and one with
// the chest: the first takes both treasures, so the second finds its left
// already taken and stays; neither treasure leaves the board twice.
TEST_F(DestroyerObstacleTest, TwoMolesAtTheMapAndTheChestTakeTheHuntOnce)
{
    play({
        "1 1 1 3 3",
        "3 3 3 103 81",
        "3 3 3 3 3",
        "85 81 3 3 3",
    });
    arm(1, 0);
    arm(4, 2);
    EventLog events({kORVEventMapDestroyed});
    moveOnTopRow();
    EXPECT_EQ(events.count(kORVEventMapDestroyed), 1);
    EXPECT_EQ(_board->CountPuzzlesOfKind(85), 0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(103), 0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(81), 2) << "both moles stay on the board";
    EXPECT_EQ(_board->CountPuzzlesOfKind(11), 0) << "no placeholder stays";
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NE(at(c, r), nullptr) << "every cell is filled again: " << c << "," << r;
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}
