// Where cells and pieces stand, how big pieces are drawn, and who neighbours
// whom, by the board's worked numbers.
#include "BoardFixture.h"

using boardtest::BoardFixture;

class BoardGeometryTest : public BoardFixture {};

struct CellCase {
    int columns, rows, column, row;
    float x, y;
};

TEST_F(BoardGeometryTest, CellsSitCentredInTheSixBySixArea)
{
    const CellCase cases[] = {
        {6, 6, 0, 0, 50, 0},    {6, 6, 5, 5, 550, 500}, {5, 4, 0, 0, 100, 100},
        {5, 4, 4, 3, 500, 400}, {4, 6, 1, 2, 250, 200},
    };
    for (const CellCase& c : cases) {
        auto rules = makeRules(c.columns, c.rows, plainKinds());
        Board* board = makeBoard(rules.get());
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetCellPosition(c.column, c.row), kiln::Vec2(c.x, c.y))
            << c.columns << "x" << c.rows << " cell " << c.column << "," << c.row;
        board->removeFromParentAndCleanup(true);
    }
}

// A smaller farm gets the frame's inner copy around its grid; a larger one
// gets none (it would lie over the outer pieces) and its frame moves out
// around the grid instead.
TEST_F(BoardGeometryTest, PiecesShrinkFromSevenCellsAndASmallerFarmGetsAnInnerFrame)
{
    struct {
        int columns, rows;
        float scale;
        bool innerFrame;
    } cases[] = {{6, 6, 1.0f, false}, {5, 4, 1.0f, true}, {7, 6, 0.857f, false}, {6, 7, 0.857f, false},
                 {8, 8, 0.857f, false}};
    for (const auto& c : cases) {
        auto rules = makeRules(c.columns, c.rows, plainKinds());
        Board* board = makeBoard(rules.get());
        ASSERT_NE(board, nullptr);
        board->BuildGrid();
        EXPECT_FLOAT_EQ(Puzzle::GetPieceScale(), c.scale) << c.columns << "x" << c.rows;
        Puzzle* piece = board->GetPuzzle(0, 0);
        ASSERT_NE(piece, nullptr);
        EXPECT_FLOAT_EQ(piece->GetContainer()->getScale(), c.scale);
        // The frame's inner copy sits behind it, mirrored upright.
        kiln::Node* frame = nullptr;
        for (kiln::Node* child : board->getChildren())
            if (child->getLocalZOrder() == 55 && !dynamic_cast<Puzzle*>(child))
                frame = child;
        ASSERT_NE(frame, nullptr);
        kiln::Node* inner = nullptr;
        for (kiln::Node* child : frame->getChildren())
            if (child->getLocalZOrder() == -1)
                inner = child;
        EXPECT_EQ(inner != nullptr, c.innerFrame) << c.columns << "x" << c.rows;
        if (inner && c.columns != 6) {
            EXPECT_FLOAT_EQ(inner->getScaleX(), 0.88f);
        }
        // The frame's area holds the 6 by 6 area and the whole grid.
        const kiln::Size cell = Puzzle::GetPieceSize();
        const float wide = std::max(6, c.columns) * cell.width, high = std::max(6, c.rows) * cell.height;
        EXPECT_FLOAT_EQ(frame->getContentSize().width, wide) << c.columns << "x" << c.rows;
        EXPECT_FLOAT_EQ(frame->getContentSize().height, high) << c.columns << "x" << c.rows;
        const kiln::Rect drawn = board->GetDrawnBounds();
        EXPECT_LE(drawn.getMinX(), board->GetCellPosition(0, 0).x - cell.width / 2 - 88);
        EXPECT_GE(drawn.getMaxX(), board->GetCellPosition(c.columns - 1, 0).x + cell.width / 2 + 88);
        board->removeFromParentAndCleanup(true);
    }
}

TEST_F(BoardGeometryTest, CornersHaveThreeNeighboursEdgesFiveAndInsideEight)
{
    auto rules = makeRules(6, 6, plainKinds());
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    _board->BuildGrid();
    struct {
        int column, row;
        size_t neighbours;
    } cases[] = {{0, 0, 3}, {5, 0, 3}, {0, 5, 3}, {5, 5, 3}, {2, 0, 5}, {0, 3, 5}, {5, 2, 5}, {3, 5, 5}, {2, 3, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(_board->GetNeighbourSet(_board->GetPuzzle(c.column, c.row), false, false).size(), c.neighbours)
            << c.column << "," << c.row;
    // Directions off the grid give nothing.
    Puzzle* bottom = _board->GetPuzzle(2, 0);
    for (int direction : {4, 5, 6})
        EXPECT_EQ(_board->GetNeighbour(bottom, direction), nullptr) << direction;
    Puzzle* top = _board->GetPuzzle(2, 5);
    for (int direction : {0, 1, 2})
        EXPECT_EQ(_board->GetNeighbour(top, direction), nullptr) << direction;
    EXPECT_EQ(_board->GetNeighbour(bottom, 3), _board->GetPuzzle(3, 0));
}

TEST_F(BoardGeometryTest, NeighbourSetsAreInCellOrder)
{
    auto rules = makeRules(6, 6, plainKinds());
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    _board->BuildGrid();
    const std::vector<Puzzle*> set = _board->GetNeighbourSet(_board->GetPuzzle(2, 2), false, false);
    ASSERT_EQ(set.size(), 8u);
    for (size_t i = 1; i < set.size(); ++i) {
        const int before = set[i - 1]->GetColumn() * 6 + set[i - 1]->GetRow();
        const int after = set[i]->GetColumn() * 6 + set[i]->GetRow();
        EXPECT_LT(before, after);
    }
}

TEST_F(BoardGeometryTest, AFarmWithoutSettingsOrCellsIsRefused)
{
    auto rules = makeRules(6, 6, plainKinds());
    rules->Farm = nullptr;
    EXPECT_EQ(makeBoard(rules.get()), nullptr);
    EXPECT_EQ(Board::GetCurrentBoard(), nullptr);
    auto empty = makeRules(0, 6, plainKinds());
    EXPECT_EQ(makeBoard(empty.get()), nullptr);
}

TEST_F(BoardGeometryTest, ClosingPostsTheYearEventsOnceAndLeavesAnotherCurrentBoardAlone)
{
    boardtest::EventLog events({kORVEventValidateEndYearChallenges, kORVEventResetOneYearChallenges});
    auto rules = makeRules(6, 6, plainKinds());
    Board* first = makeBoard(rules.get());
    ASSERT_NE(first, nullptr);
    first->BuildGrid();
    first->retain();
    Board* second = makeBoard(rules.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Board::GetCurrentBoard(), second);
    first->removeFromParentAndCleanup(true);
    first->release();
    frame(); // the pool lets go: the farm's and the board's teardown both run
    EXPECT_EQ(events.count(kORVEventValidateEndYearChallenges), 1);
    EXPECT_EQ(events.count(kORVEventResetOneYearChallenges), 1);
    EXPECT_EQ(Board::GetCurrentBoard(), second);
}

// The third village's farm that would not end: on a board of eight rows,
// fitted into the window as the board scene fits it, the pieces that fell
// into the top row stayed hidden for good (they were measured against the
// window in the board's own, larger, units), so the only chain left lay
// where the player saw an empty row. Every piece that comes to rest in the
// grid is drawn.
TEST_F(BoardGeometryTest, PiecesThatFallIntoATallFarmsTopRowAreDrawn)
{
    auto rules = makeRules(8, 8, plainKinds());
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    ASSERT_TRUE(layOut({
        "2 3 5 2 3 5 2 3",
        "3 5 2 3 5 2 3 5",
        "5 2 3 5 2 3 5 2",
        "2 3 5 2 3 5 2 3",
        "3 5 2 3 5 2 3 5",
        "1 2 3 5 2 3 5 2",
        "1 3 5 2 3 5 2 3",
        "1 5 2 3 5 2 3 5",
    }));
    // As the board scene fits a tall farm beside its side panel.
    _board->setAnchorPoint(kiln::Vec2::ZERO);
    _board->setScale(0.6f);
    _board->setPosition(400, 120);
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_LT(_board->convertToWorldSpace(_board->GetCellPosition(0, 7)).y, 0.9f * _windowHeight)
        << "the top row lies inside the window";
    drag({{0, 0}, {0, 1}, {0, 2}});
    advance(3.0);
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    for (int c = 0; c < _board->GetColumnCount(); ++c)
        for (int r = 0; r < _board->GetRowCount(); ++r) {
            Puzzle* piece = _board->GetPuzzle(c, r);
            ASSERT_NE(piece, nullptr) << c << "," << r;
            EXPECT_TRUE(piece->isVisible()) << "the piece in " << c << "," << r << " is drawn";
        }
}
