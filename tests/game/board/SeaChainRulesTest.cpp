// The sea's chain rules while a voyage is drawn (which pieces light up after
// a swell, a chest or a higher kind), the sea's lines, the map placement and
// the ways out of a blocked sea.
#include "SeaBoardFixture.h"

#include "Profile/Profile.h"

using boardtest::SeaBoardFixture;

// Each test lays out a full six by six sea by kind number and reads the result back from the
// board. Layout strings run from the top row down, so the last string is row 0 and its leading 38
// puts the ship at column 0, row 0.
class SeaChainRulesTest : public SeaBoardFixture {
protected:
    void SetUp() override
    {
        SeaBoardFixture::SetUp();
        Profile::create();
        // The rules are owned here and makeSea gets only a raw pointer, so the member keeps them
        // alive for the whole test and lets a test build a second sea from them.
        _rules = makeSeaRules(seaKinds(0.0f, 1.0f), 8);
        ASSERT_NE(makeSea(_rules.get()), nullptr);
    }

    // Reads the lit or dimmed state of one cell. The piece is used without a null check, so the
    // cell must be filled.
    int stateAt(int column, int row) const { return _board->GetPuzzle(column, row)->GetVisualState(); }

    std::unique_ptr<VillageRules> _rules;
};

TEST_F(SeaChainRulesTest, TheSeaLinesAndTheirReplacements)
{
    // A line is named by its base kind, and the replacement is the base of the other line: 30
    // belongs to 28 and gives 23, while 25 belongs to 23 and gives 28.
    struct {
        int kind;
        bool of28, of23;
        int replacement;
    } cases[] = {{28, true, false, 23}, {29, true, false, 23}, {30, true, false, 23},
                 {23, false, true, 28}, {24, false, true, 28}, {25, false, true, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(SeaBoard::IsOfLine(c.kind, 28), c.of28);
        EXPECT_EQ(SeaBoard::IsOfLine(c.kind, 23), c.of23);
        EXPECT_EQ(SeaBoard::GetReplacementKind(c.kind), c.replacement);
    }
    // The coin and the rune belong to neither line.
    for (int kind : {33, 121}) {
        EXPECT_FALSE(SeaBoard::IsOfLine(kind, 28));
        EXPECT_FALSE(SeaBoard::IsOfLine(kind, 23));
        const int replacement = SeaBoard::GetReplacementKind(kind);
        // With no line of its own, such a kind has no opposite base, so either base is accepted.
        EXPECT_TRUE(replacement == 28 || replacement == 23);
    }
}

TEST_F(SeaChainRulesTest, AfterAChestOnlyTheBaseKindAlreadySailedMayFollow)
{
    struct Expect {
        int column, row, state;
    };
    // In the first case the ship takes the swell at (1,0) and the chest at (2,0). Of the chest's
    // neighbours the 28 at (3,0) stays lit, while the 23 at (3,1) and the 29 at (2,1) go dark. In
    // the second the chest at (1,0) follows the ship directly, so both the 28 at (2,0) and the 23
    // at (2,1) stay lit, but the 29 and the coin do not.
    struct {
        const char* what;
        std::vector<std::string> layout;
        std::vector<std::pair<int, int>> chain;
        std::vector<Expect> beside; // cells next to the chest
    } cases[] = {
        {"swell, then the chest: swells only",
         {"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
          "33 33 29 23 23 23", "38 28 113 28 23 23"},
         {{0, 0}, {1, 0}, {2, 0}},
         {{3, 0, Puzzle::Normal}, {3, 1, Puzzle::Dimmed}, {2, 1, Puzzle::Dimmed}}},
        {"the chest first: either base kind",
         {"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
          "33 29 23 23 23 23", "38 113 28 23 23 23"},
         {{0, 0}, {1, 0}},
         {{2, 0, Puzzle::Normal}, {2, 1, Puzzle::Normal}, {1, 1, Puzzle::Dimmed}, {0, 1, Puzzle::Dimmed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each on a sea of its own: a voyage ending on a chest waits for
        // the chest's popup.
        _scene->removeChild(_board);
        ASSERT_NE(makeSea(_rules.get()), nullptr);
        ASSERT_TRUE(layOutSea(c.layout));
        start();
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        down(c.chain.front().first, c.chain.front().second);
        // Starts at 1 because the touch down has already put the ship, the chain's first piece,
        // into the chain.
        for (size_t i = 1; i < c.chain.size(); ++i)
            moveTo(c.chain[i].first, c.chain[i].second);
        // The ship counts as a link. A refused step would leave a shorter chain, and the states
        // checked below would then belong to another situation.
        ASSERT_EQ(_board->GetChain().size(), c.chain.size());
        for (const Expect& e : c.beside) {
            SCOPED_TRACE(std::to_string(e.column) + "," + std::to_string(e.row));
            EXPECT_EQ(stateAt(e.column, e.row), e.state);
        }
        up(c.chain.back().first, c.chain.back().second);
        advance(3.0);
    }
}

// Checks the rule twice, by the light on single cells and by the set of kinds the board would
// accept next.
TEST_F(SeaChainRulesTest, AVoyageKeepsToItsLineOnceItHasGrown)
{
    // Swell (28), then its breaker (29): the swell line goes on, the
    // shallows (23) may not.
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "23 23 23 29 23 23", "38 28 29 28 23 23"}));
    start();
    down(0, 0);
    moveTo(1, 0);
    EXPECT_EQ(stateAt(2, 0), Puzzle::Normal) << "a swell may grow into its breaker";
    EXPECT_EQ(stateAt(2, 1), Puzzle::Dimmed) << "the shallows are another line";
    moveTo(2, 0);
    // Ship, swell and breaker make three links.
    ASSERT_EQ(_board->GetChain().size(), 3u);
    EXPECT_EQ(stateAt(3, 0), Puzzle::Normal) << "back down its own line";
    EXPECT_EQ(stateAt(3, 1), Puzzle::Normal) << "another breaker";
    // This set holds kinds, not cells, so it can answer for 113 although no chest lies on this
    // sea.
    const std::set<int> next = _board->GetConnectablePuzzleIdsForChain(_board->GetChain());
    EXPECT_TRUE(next.count(29));
    EXPECT_TRUE(next.count(28));
    EXPECT_FALSE(next.count(23));
    EXPECT_FALSE(next.count(113)) << "chests only while the voyage is still on its first kinds";
    up(2, 0);
    advance(3.0);
    // The voyage ended on the breaker at (2,0), and the ship now stands in that column.
    EXPECT_EQ(ship()->GetColumn(), 2);
}

// Kind 95 is the map. The same call is made on two layouts that differ in the piece at column 3,
// row 3.
TEST_F(SeaChainRulesTest, ForcingAMapDoesNothingWhileAMapIsOnTheBoard)
{
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 95 23 23",
                           "23 23 23 23 23 23", "23 23 23 23 23 23", "38 28 28 28 28 28"}));
    const std::vector<int> before = kindsOnBoard();
    sea()->ForceSpawnMap(0);
    advance(1.0);
    // Comparing the kinds of the whole board would also reveal a map that had moved or a second
    // one.
    EXPECT_EQ(kindsOnBoard(), before);
    // Without one, an ordinary piece becomes the list's map.
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "23 23 23 23 23 23", "38 28 28 28 28 28"}));
    sea()->ForceSpawnMap(0);
    advance(1.0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(95), 1);
    EXPECT_TRUE(_board->HasTreasureMap());
    EXPECT_EQ(_board->GetPuzzle(0, 0), ship()) << "the ship is never turned into a map";
}

// Two blocked seas are resolved in turn on one board. What differs is the ship's surroundings: the
// first has a swell at (0,1), the second only coins and runes.
TEST_F(SeaChainRulesTest, ABlockedSeaCostsAnIslandMoveOrClearsRoundTheShip)
{
    // The ship can still sail: one island move pays and a move comes back.
    ASSERT_TRUE(layOutSea({"33 121 33 121 33 121", "121 33 121 33 121 33", "33 121 33 121 33 121",
                           "121 33 121 33 121 33", "28 33 121 33 121 33", "38 121 33 121 33 121"}));
    // Five moves are already used and no island moves, so the refund shows as 5 to 4 and the price
    // as 0 to 1.
    _seaBar->SetData(5, 30, 0, 0, 10, 1, {30}, {1}, -1);
    sea()->ResolveBoardBlock();
    EXPECT_EQ(_seaBar->GetSecondaryUsed(), 1);
    EXPECT_EQ(_seaBar->GetMovesUsed(), 4);
    // Checked without advancing time, so the board must accept input as soon as the call returns.
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // Walled in by coins and runes: everything round the ship is collected
    // and rises again as the base kinds.
    ASSERT_TRUE(layOutSea({"33 121 33 121 33 121", "121 33 121 33 121 33", "33 121 33 121 33 121",
                           "121 33 121 33 121 33", "33 121 33 121 33 121", "38 33 121 33 121 33"}));
    sea()->ResolveBoardBlock();
    advance(3.0);
    // In the corner the ship has just three neighbours, and these are all of them.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}}) {
        SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
        const int kind = kindAt(c, r);
        EXPECT_TRUE(kind == 23 || kind == 28) << kind;
    }
    EXPECT_EQ(_board->GetPuzzle(0, 0), ship());
}

// Both layouts keep a coin in the far corner (5,5). The second adds a rune at (0,1), which alone
// turns the answer from false to true.
TEST_F(SeaChainRulesTest, AtTheEndOnlyCoinsAndRunesBesideTheShipCanBeTaken)
{
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 33", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "23 23 23 23 23 23", "38 28 28 28 28 28"}));
    EXPECT_FALSE(_board->HasSelectablePuzzle()) << "a coin far from the ship cannot be reached";
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 33", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "121 23 23 23 23 23", "38 28 28 28 28 28"}));
    EXPECT_TRUE(_board->HasSelectablePuzzle());
    _board->ShowSelectablePuzzles();
    EXPECT_EQ(stateAt(0, 1), Puzzle::Normal);
    // Lying beside the ship is not enough: this is a swell, and at the end only coins and runes
    // count.
    EXPECT_EQ(stateAt(1, 0), Puzzle::Dimmed);
    EXPECT_EQ(stateAt(5, 5), Puzzle::Dimmed);
    EXPECT_EQ(ship()->GetVisualState(), Puzzle::Normal);
}

TEST_F(SeaChainRulesTest, TheMoveSearchCountsVoyagesWithMovesLeftAndIslandChainsWithIslandMoves)
{
    // All three neighbours of the ship are 247, so no voyage can begin, while the 23s above still
    // offer an island chain.
    const std::vector<std::string> walledIn = {"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                                               "23 23 23 23 23 23", "247 247 23 23 23 23", "38 247 23 23 23 23"};
    // Differs from the layout above only at (0,1), where a single swell gives the ship a way out.
    const std::vector<std::string> open = {"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                                           "23 23 23 23 23 23", "28 247 23 23 23 23", "38 247 23 23 23 23"};
    // The limits are 30 moves and 10 island moves, so 30 and 10 used mean none left. With the ship
    // walled in, the answer goes from true to false once island moves run out, and back to true
    // when the moves are gone too.
    struct {
        const char* what;
        const std::vector<std::string>* layout;
        int movesUsed, islandsUsed;
        bool possible;
    } cases[] = {
        {"island moves left: the shallows chain", &walledIn, 0, 0, true},
        {"no island moves, the ship walled in: blocked", &walledIn, 0, 10, false},
        {"no island moves, the ship can sail", &open, 0, 10, true},
        {"no moves left at all: not blocked, the move's end finishes the sea", &walledIn, 30, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the search depends on the counters as well as on the
        // pieces.
        _seaBar->SetData(c.movesUsed, 30, 0, c.islandsUsed, 10, 1, {30}, {1}, -1);
        ASSERT_TRUE(layOutSea(*c.layout));
        EXPECT_EQ(_board->HasPossibleMove(), c.possible);
    }
}
