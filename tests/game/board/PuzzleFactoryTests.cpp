// The piece factory: the weighted draw and its refusals, the map and chest
// pairing, the forced next kind and the pool.
#include "BoardFixture.h"

using boardtest::BoardFixture;

// Checks the factory mostly through its pool, the queue of pieces made but not yet on the board.
// CreatePuzzles adds a batch, with 0 as the kind for a weighted draw or an id for a fixed one, and
// TakePuzzleForColumn or the board's own filling takes pieces out. A kind with weight 0 gets into
// a batch only when asked for or forced, which lets the tests tell the two ways apart.
class PuzzleFactoryTest : public BoardFixture {
protected:
    // Makes new rules and a new board on each call, so a test can begin again with an empty pool.
    // Gives null when the board cannot be made, and the factory belongs to that board.
    PuzzleFactory* factoryFor(const std::vector<boardtest::Kind>& kinds)
    {
        _rules = makeRules(6, 6, kinds);
        if (!makeBoard(_rules.get()))
            return nullptr;
        return _board->GetPuzzleFactory();
    }
    static int countOf(const std::deque<Puzzle*>& pool, int id)
    {
        return static_cast<int>(std::count_if(pool.begin(), pool.end(), [id](Puzzle* p) { return p->GetPuzzleId() == id; }));
    }
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(PuzzleFactoryTest, AMapBringsItsChestByConvertingAWaitingPieceOrTakingAPlace)
{
    PuzzleFactory* factory = factoryFor({{1, 1.0f, 3}, {85, 0.0f, 3}});
    ASSERT_NE(factory, nullptr);
    // Nothing waiting: the chest is appended and takes one of the places.
    std::vector<Puzzle*> made = factory->CreatePuzzles(3, 85, false);
    // Three places were asked for: two maps (85) come back, and the chest (103) fills the third
    // place in the pool without being in the returned list.
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(countOf(factory->GetPool(), 85), 2);
    EXPECT_EQ(countOf(factory->GetPool(), 103), 1);
    EXPECT_EQ(factory->GetPool().size(), 3u);
    EXPECT_FALSE(factory->AreMapsEnabled());

    // An ordinary piece waiting turns into the chest; the batch stays whole.
    PuzzleFactory* second = factoryFor({{1, 1.0f, 3}, {85, 0.0f, 3}});
    second->CreatePuzzles(2, 1, false);
    // One of the two waiting pieces of kind 1 becomes the chest, so the pool ends as one plain
    // piece, one chest and one map.
    made = second->CreatePuzzles(1, 85, false);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(countOf(second->GetPool(), 103), 1);
    EXPECT_EQ(countOf(second->GetPool(), 1), 1);
    EXPECT_EQ(second->GetPool().size(), 3u);

    // The shuffle never leaves a chest ahead of its map.
    for (int round = 0; round < 20; ++round) {
        second->ShufflePool();
        const auto& pool = second->GetPool();
        const auto map = std::find_if(pool.begin(), pool.end(), [](Puzzle* p) { return p->GetPuzzleId() == 85; });
        const auto chest = std::find_if(pool.begin(), pool.end(), [](Puzzle* p) { return p->GetPuzzleId() == 103; });
        EXPECT_LT(map, chest);
    }
}

TEST_F(PuzzleFactoryTest, RefusedKindsAreNeverDrawnAndADrawAlwaysGivesAPiece)
{
    struct {
        const char* what;
        std::vector<boardtest::Kind> kinds;
        int cooldownKind;
        // A positive number is a kind that must not appear and -1 allows one map at most. 0 and -2
        // add no check of their own: there it is enough that all the places are filled.
        int neverDrawn;
    } cases[] = {
        {"a kind on cooldown", {{1, 0.5f, 3}, {2, 0.5f, 3}}, 2, 2},
        {"a second map while one waits", {{1, 0.1f, 3}, {85, 0.9f, 3}}, 0, -1},
        // Only soft refusals (a cooldown) give way, so the board is never left
        // with a hole; the hard limits (maps, pirates) never do.
        {"every candidate refused", {{2, 1.0f, 3}}, 2, 0},
        {"no weight at all", {{1, 0.0f, 3}, {2, 0.0f, 3}}, 0, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleFactory* factory = factoryFor(c.kinds);
        ASSERT_NE(factory, nullptr);
        if (c.cooldownKind)
            _board->SetPuzzleCooldown(c.cooldownKind, 2);
        // In the map case, a weight of 0.9 would give about 36 maps in 40 draws if a waiting map
        // did not stop the next one.
        const std::vector<Puzzle*> made = factory->CreatePuzzles(40, 0, false);
        EXPECT_EQ(factory->GetPool().size(), 40u) << "every place gets a piece";
        for (Puzzle* piece : made)
            EXPECT_NE(piece, nullptr);
        if (c.neverDrawn > 0) {
            EXPECT_EQ(countOf(factory->GetPool(), c.neverDrawn), 0);
        }
        if (c.neverDrawn == -1) {
            EXPECT_LE(countOf(factory->GetPool(), 85), 1) << "one map at a time";
        }
    }
}

TEST_F(PuzzleFactoryTest, TheForcedKindLastsOneBatchInModeOneAndAnEmptyPoolGivesNothing)
{
    PuzzleFactory* factory = factoryFor({{1, 1.0f, 3}, {2, 0.0f, 3}});
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->TakePuzzleForColumn(0), nullptr);
    // Mode 1 forces kind 2, whose weight is 0, so each piece of that kind in the pool must come
    // from the force.
    factory->SetSpawningMode(1, 2);
    factory->CreatePuzzles(3, 0, false);
    factory->CreatePuzzles(3, 0, false);
    // The first batch gives three of kind 2, and the second is back to the weights, where only
    // kind 1 can be drawn.
    EXPECT_EQ(countOf(factory->GetPool(), 2), 3);
    EXPECT_EQ(countOf(factory->GetPool(), 1), 3);
    EXPECT_EQ(factory->GetSpawningMode(), 0);
    EXPECT_TRUE(factory->GetPool().back()->mLastPiece);
    // A piece made for a column is taken for that column first.
    Puzzle* forColumn = factory->CreatePuzzleForColumn(4, 2, true);
    ASSERT_NE(forColumn, nullptr);
    // Six older pieces are still waiting, so getting this very piece shows that the column's own
    // goes before the head of the queue.
    Puzzle* taken = factory->TakePuzzleForColumn(4);
    EXPECT_EQ(taken, forColumn);
    // Taking a piece out hands its reference to the caller, who has to release it if it is not
    // placed on the board.
    taken->release();
}

TEST_F(PuzzleFactoryTest, BackgroundPiecesWaitApartAndThePoolIsToppedUp)
{
    PuzzleFactory* factory = factoryFor({{1, 0.5f, 3}, {263, 0.5f, 99}});
    ASSERT_NE(factory, nullptr);
    auto* farm = static_cast<FarmBoard*>(_board);
    farm->RefreshPuzzlePool(10, 0, false);
    // Kind 263 has half of the weight, yet all ten places hold ordinary pieces: a background piece
    // waits in its own list and uses up no place.
    EXPECT_EQ(factory->GetPool().size(), 10u);
    EXPECT_EQ(countOf(factory->GetPool(), 263), 0);
    EXPECT_GT(farm->GetPendingBackgroundPieces().size(), 0u);
    // Placed after the grid is built: each under a piece of its own.
    farm->BuildGrid();
    EXPECT_TRUE(farm->GetPendingBackgroundPieces().empty());
    int held = 0;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            Puzzle* piece = farm->GetPuzzle(c, r);
            ASSERT_NE(piece, nullptr);
            EXPECT_NE(piece->GetPuzzleId(), 263) << "never in a cell";
            // A background piece is reached through the piece above it as its partner, so counting
            // partners finds those that were placed.
            if (Puzzle* partner = piece->GetPartner()) {
                ++held;
                EXPECT_EQ(partner->GetPuzzleId(), 263);
            }
        }
    // Equal numbers mean that no two pieces share a background piece and that none is listed
    // without a holder.
    EXPECT_EQ(static_cast<size_t>(held), farm->GetBackgroundPieces().size());
    EXPECT_GT(held, 0);
}

TEST_F(PuzzleFactoryTest, SpawningFromAnEmptyPoolDropsNoNullPieceAndTheNextRefillFillsTheHole)
{
    PuzzleFactory* factory = factoryFor({{1, 0.5f, 3}, {2, 0.5f, 3}});
    ASSERT_NE(factory, nullptr);
    _board->BuildGrid();
    ASSERT_TRUE(factory->GetPool().empty());
    // Row 5 is the top of the column, so nothing above can fall into the hole and only a new piece
    // can fill it.
    _board->RemovePuzzle(_board->GetPuzzle(3, 5), 0, 0.1f);
    _board->SpawnPuzzlesInColumn(1, 3);
    EXPECT_EQ(_board->GetPuzzle(3, 5), nullptr) << "nothing to take: the hole stays";
    // Exactly one piece for the one hole, so the full count of 36 below also shows that it went to
    // the right place.
    _board->RefreshPuzzlePool(1, 0, false);
    _board->FillBoard();
    EXPECT_NE(_board->GetPuzzle(3, 5), nullptr);
    EXPECT_EQ(_board->GetPuzzleIds().size(), 36u);
}
