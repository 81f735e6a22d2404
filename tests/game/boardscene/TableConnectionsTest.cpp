// Kinds that the puzzle table lets chain with other groups do so on the
// boards the player enters: the scarecrow joker leads on to the farm's
// crops, the rune stone to the mine's minerals, and neither lets a chain
// run back from those onto it.
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

struct TableConnectionsCase {
    const char* name;
    int boardType;
    int fillerA, fillerB; // the checkerboard around the chain
    std::vector<int> bottomRow; // from column 0
    size_t drawn;               // how many of the bottom row's first cells the chain takes
    std::map<int, int> morphers; // a mine's runes with their minerals
};

class TableConnectionsTest : public BoardSceneFixture, public testing::WithParamInterface<TableConnectionsCase> {
protected:
    // The bottom row as given, the rest two kinds that never chain with it.
    std::vector<std::string> layoutFor(const TableConnectionsCase& c) const
    {
        Board* board = _scene->GetBoard();
        std::vector<std::string> lines;
        for (int r = board->GetRowCount() - 1; r >= 0; --r) {
            std::string line;
            for (int col = 0; col < board->GetColumnCount(); ++col) {
                int id = (col + r) % 2 == 0 ? c.fillerA : c.fillerB;
                if (r == 0 && col < static_cast<int>(c.bottomRow.size()))
                    id = c.bottomRow[static_cast<size_t>(col)];
                line += std::to_string(id) + " ";
            }
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_P(TableConnectionsTest, AChainRunsFromTheKindOntoTheGroupsItsRowLists)
{
    const TableConnectionsCase& c = GetParam();
    BoardScene* scene = enterFromMenu(c.boardType);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(layOut(layoutFor(c), c.morphers));
    advance(1.0);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    press(0, 0);
    for (int col = 1; col < static_cast<int>(c.bottomRow.size()); ++col)
        slide(col, 0);
    frame();
    EXPECT_EQ(board->GetChain().size(), c.drawn);
    release(static_cast<int>(c.bottomRow.size()) - 1, 0);
    advance(4.0);
}

// Joker 269 lists the clover's group (1); rune stone 254 lists coal's (13).
// Clover and coal list nothing, so a chain that starts on them stops short.
// A rune on the mine knows the mineral it turns into (mineral 1).
INSTANTIATE_TEST_SUITE_P(
    FarmAndMine, TableConnectionsTest,
    testing::Values(TableConnectionsCase{"JokerOntoClovers", 1, 2, 3, {269, 1, 1}, 3, {}},
                    TableConnectionsCase{"CloversNotOntoTheJoker", 1, 2, 3, {1, 1, 269}, 2, {}},
                    TableConnectionsCase{"RuneOntoCoal", 2, 11, 14, {254, 13, 13}, 3, {{254, 1}}},
                    TableConnectionsCase{"CoalNotOntoTheRune", 2, 11, 14, {13, 13, 254}, 2, {{254, 1}}}),
    [](const testing::TestParamInfo<TableConnectionsCase>& row) { return std::string(row.param.name); });

// Rules made for a test carry the same connections as the village's own.
using TableConnectionsRulesTest = BoardSceneFixture;

TEST_F(TableConnectionsRulesTest, AJokerInATestsFarmRulesLeadsOnToClovers)
{
    BoardScene* scene = enter(farmRules({30, 0, 0, 0}, {1, 2, 3, 5, 269}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "269 1 1 3 2 3",
    });
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    press(0, 0);
    slide(1, 0);
    slide(2, 0);
    frame();
    EXPECT_EQ(board->GetChain().size(), 3u);
    release(2, 0);
    advance(4.0);
}

} // namespace
} // namespace boardscenetest
