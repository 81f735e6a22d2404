// The sea as a player meets it on the first village's sea, entered by the
// main menu's road without loading the ship: the ship sails with a full
// load, isles for island chains included; the final choice ends the board.
#include <string>
#include <utility>
#include <vector>

#include "Board/Ship.h"
#include "BoardSceneFixture.h"
#include "Village/VillageScene.h"

namespace boardscenetest {
namespace sea_island_chains {

class SeaIslandChainsTest : public BoardSceneFixture {
protected:
    // The sea laid out as the player meets it after a quit (rows top first,
    // "38" the ship on a swell), with the bar the road gave it.
    void layOutSea(const std::vector<std::string>& rowsTopFirst)
    {
        BoardSave save = seaSnapshot(rowsTopFirst);
        ASSERT_TRUE(_scene->GetBoard()->RestoreFromStateSave(&save));
        advance(1.0);
    }
};

TEST_F(SeaIslandChainsTest, ASeaSailedWithoutLoadingHasIslesForItsIslandChains)
{
    BoardScene* scene = enterFromMenu(3);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    ASSERT_GT(bar->GetMoveLimit(), 0) << "voyages";
    ASSERT_GT(bar->GetSecondaryLimit(), 1) << "isles for island chains too";
    layOutSea({
        "28 28 28 28 121 33",
        "33 121 33 121 33 121",
        "23 23 23 23 121 33",
        "121 33 121 33 121 33",
        "33 121 33 121 33 121",
        "38 33 121 33 121 33",
    });
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    const int isles = bar->GetSecondaryUsed();
    drag({{0, 3}, {1, 3}, {2, 3}, {3, 3}});
    advance(4.0);
    EXPECT_EQ(bar->GetSecondaryUsed(), isles + 1) << "an island chain costs one isle";
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

// The last voyage made, the sea's final choice lights the sea coin beside
// the ship: the ship takes it, and with nothing left to take the board ends
// with its results.
TEST_F(SeaIslandChainsTest, TheFinalChoiceTakesTheCoinBesideTheShipAndTheBoardEnds)
{
    BoardScene* scene = enterFromMenu(3);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    bar->SetData(bar->GetMoveLimit() - 1, bar->GetMoveLimit(), 0, 0, bar->GetSecondaryLimit(), 1,
                 {bar->GetMoveLimit()}, {1}, -1);
    layOutSea({
        "23 28 23 28 23 28",
        "28 23 28 23 28 23",
        "23 28 23 28 23 28",
        "28 23 28 23 28 23",
        "23 23 33 23 28 23",
        "38 28 28 23 28 23",
    });
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    // The last voyage: the ship sails over the two swells beside it.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(6.0);
    ASSERT_EQ(board->GetState(), BOARD_STATE_FINAL_COLLECTION) << "the coin waits beside the ship";
    Puzzle* coin = nullptr;
    for (Puzzle* piece : board->GetPuzzlesOfKind(33))
        if (Board::GetCellDistance(piece, board->GetShip()) == 1)
            coin = piece;
    ASSERT_NE(coin, nullptr);
    const std::pair<int, int> ship = {board->GetShip()->GetColumn(), board->GetShip()->GetRow()};
    const std::pair<int, int> at = {coin->GetColumn(), coin->GetRow()};
    const int gold = Profile::getInstance()->GetCurrencyAmount(1);
    drag({ship, at});
    advance(8.0);
    EXPECT_GT(Profile::getInstance()->GetCurrencyAmount(1), gold) << "the coin is taken";
    EXPECT_NE(scene->FindPopup(7), nullptr) << "the board ends with its results";
}

// An island chain of shallows grows its kelp beds, one for every three
// shallows (the shallows' own text: "Chain three or more to grow a kelp
// bed."), but not while a pirate holds the sea: the chain only costs its
// isle. A sea of rules of our own, in which every kind's results are
// available.
struct KelpCase {
    const char* name;
    std::vector<std::string> sea;
    std::vector<std::pair<int, int>> chain;
    int kelpBeds;
};

class SeaKelpBedTest : public SeaIslandChainsTest, public testing::WithParamInterface<KelpCase> {};

TEST_P(SeaKelpBedTest, ShallowsGrowAKelpBedForEveryThreeUnlessAPirateHoldsTheSea)
{
    VillageRules* rules = seaRules();
    // Three voyages and two isles.
    _sea->JourneyValues = {3, 2};
    BoardScene* scene = enterSea(GetParam().sea, rules);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    // The bosun's word on a pirate laid out takes the first taps.
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    const int before = board->CountPuzzlesOfKind(24);
    const int isles = scene->GetTimeFlowBar()->GetSecondaryUsed();
    drag(GetParam().chain);
    advance(4.0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetSecondaryUsed(), isles + 1) << "the chain is taken";
    EXPECT_EQ(board->CountPuzzlesOfKind(24) - before, GetParam().kelpBeds);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, SeaKelpBedTest,
    testing::Values(
        KelpCase{"ThreeShallows",
                 {"28 28 28 28 121 33", "33 121 33 121 33 121", "23 23 23 28 121 33", "121 33 121 33 121 33",
                  "33 121 33 121 33 121", "38 33 121 33 121 33"},
                 {{0, 3}, {1, 3}, {2, 3}},
                 1},
        KelpCase{"FourShallows",
                 {"28 28 28 28 121 33", "33 121 33 121 33 121", "23 23 23 23 121 33", "121 33 121 33 121 33",
                  "33 121 33 121 33 121", "38 33 121 33 121 33"},
                 {{0, 3}, {1, 3}, {2, 3}, {3, 3}},
                 1},
        KelpCase{"SixShallows",
                 {"28 28 28 28 121 33", "33 121 33 121 33 121", "23 23 23 23 23 23", "121 33 121 33 121 33",
                  "33 121 33 121 33 121", "38 33 121 33 121 33"},
                 {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}},
                 2},
        KelpCase{"FourShallowsWithAPirateAtSea",
                 {"28 28 28 28 121 252", "33 121 33 121 33 121", "23 23 23 23 121 33", "121 33 121 33 121 33",
                  "33 121 33 121 33 121", "38 33 121 33 121 33"},
                 {{0, 3}, {1, 3}, {2, 3}, {3, 3}},
                 0}),
    [](const testing::TestParamInfo<KelpCase>& kelp) { return std::string(kelp.param.name); });

} // namespace sea_island_chains
} // namespace boardscenetest
