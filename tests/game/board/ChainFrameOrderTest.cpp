// While a chain is drawn the board's frame sinks under the lit pieces (on the
// mine the backdrop that carries the frame), so the chain and the pieces that
// may join it show above it; when the touch ends the frame covers every piece
// again. The sea's frame lies under the pieces all along.
#include "MineBoardFixture.h"
#include "SeaBoardFixture.h"
#include "ToolAndObstacleFixture.h"

using boardtest::FarmRuleFixture;
using boardtest::MineBoardFixture;
using boardtest::SeaBoardFixture;

namespace {
// The highest and lowest z-order of the board's pieces.
std::pair<int, int> pieceOrders(Board* board)
{
    int low = INT_MAX;
    int high = INT_MIN;
    for (int c = 0; c < board->GetColumnCount(); ++c)
        for (int r = 0; r < board->GetRowCount(); ++r)
            if (Puzzle* piece = board->GetPuzzle(c, r)) {
                low = std::min(low, piece->getLocalZOrder());
                high = std::max(high, piece->getLocalZOrder());
            }
    return {low, high};
}
} // namespace

class FarmChainFrameTest : public FarmRuleFixture {};

TEST_F(FarmChainFrameTest, TheFrameSinksUnderTheLitPiecesWhileAChainIsDrawnAndCoversThemAfter)
{
    play({"1 1 1 3 3", "3 3 3 5 5", "5 5 5 2 2", "2 2 2 5 5"});
    kiln::Node* frame = _board->GetFrame();
    ASSERT_NE(frame, nullptr);
    const int resting = 4 * 5 + 60;

    down(0, 3);
    moveTo(1, 3);
    EXPECT_EQ(frame->getLocalZOrder(), 55);
    // The chain and the clover that may join it draw above the frame, the
    // dimmed pieces below it.
    EXPECT_GT(at(0, 3)->getLocalZOrder(), 55);
    EXPECT_GT(at(2, 3)->getLocalZOrder(), 55);
    EXPECT_EQ(at(0, 2)->GetVisualState(), Puzzle::Dimmed);
    EXPECT_LT(at(0, 2)->getLocalZOrder(), 55);
    up(1, 3); // too short: cancelled

    EXPECT_EQ(frame->getLocalZOrder(), resting);
    EXPECT_GT(resting, pieceOrders(_board).second) << "the frame covers every piece again";
}

class MineChainFrameTest : public MineBoardFixture {
protected:
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(MineChainFrameTest, TheBackdropCarryingTheFrameRisesWhileAChainIsDrawnAndSettlesAfter)
{
    _rules = makeMineRules(mineKinds(), 30);
    ASSERT_NE(makeMine(_rules.get()), nullptr);
    ASSERT_TRUE(layOutMine({"13 13 13 11 11 11", "11 11 11 13 13 13", "13 13 13 11 11 11", "11 11 11 13 13 13",
                            "13 13 13 11 11 11", "11 11 11 13 13 13"}));
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    kiln::Node* backdrop = _board->GetBackground();
    ASSERT_NE(backdrop, nullptr);
    const int resting = 6 * 6 + 60;

    // Each touch, cancelled or not, ends with the backdrop at its resting
    // order, and each chain lifts it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        down(0, 5);
        moveTo(1, 5);
        EXPECT_EQ(backdrop->getLocalZOrder(), 110);
        up(1, 5);
        EXPECT_EQ(backdrop->getLocalZOrder(), resting);
    }
}

class SeaChainFrameTest : public SeaBoardFixture {
protected:
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(SeaChainFrameTest, TheSeasFrameStaysUnderThePiecesThroughAChain)
{
    _rules = makeSeaRules(seaKinds(), 8);
    ASSERT_NE(makeSea(_rules.get()), nullptr);
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "28 28 28 23 23 23", "38 23 23 23 23 23"}));
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    kiln::Node* frame = _board->GetFrame();
    ASSERT_NE(frame, nullptr);

    down(0, 1);
    moveTo(1, 1);
    EXPECT_EQ(frame->getLocalZOrder(), 0);
    up(1, 1);
    EXPECT_EQ(frame->getLocalZOrder(), 0) << "never lifted over the sea's pieces";
    EXPECT_LE(frame->getLocalZOrder(), pieceOrders(_board).first);
}
