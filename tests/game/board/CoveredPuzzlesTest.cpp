// Covered pieces on the farm: a chain that starts on a piece standing on a
// background piece (263) may go on over background pieces; while it does the
// background pieces trade places with the pieces on them, and the trade is
// undone when the touch ends, whatever becomes of the chain.
#include "ToolAndObstacleFixture.h"

#include "UI/ShaderCache.h"

using boardtest::EventLog;
using boardtest::FarmRuleFixture;

class CoveredPuzzlesTest : public FarmRuleFixture {
protected:
    void SetUp() override
    {
        FarmRuleFixture::SetUp();
        // Background pieces chain in threes on this farm and never spawn.
        _board->removeFromParentAndCleanup(true);
        _rules = makeRules(5, 4, {{1, 0.0f, 3}, {2, 0.0f, 3}, {3, 1.0f, 3}, {5, 0.0f, 3}, {263, 0.0f, 3}});
        ASSERT_NE(makeBoard(_rules.get()), nullptr);
        // Bottom row: a clover on a background piece, a bare background
        // piece, a sheaf on a background piece, a clover on one; the other
        // rows hold haystacks, and a clover stands above the first clover.
        play(
            {
                "3 3 3 3 3",
                "3 3 3 3 3",
                "1 3 3 3 3",
                "1 263 5 1 3",
            },
            [](BoardSave& save) {
                save.BackgroundPuzzles.push_back({263, 0, 0});
                save.BackgroundPuzzles.push_back({263, 2, 0});
                save.BackgroundPuzzles.push_back({263, 3, 0});
            });
        _clover = at(0, 0);
        _sheaf = at(2, 0);
        ASSERT_NE(_clover->GetPartner(), nullptr);
        ASSERT_NE(_sheaf->GetPartner(), nullptr);
    }

    std::set<int> temporaryIdsOf(int kind) const
    {
        return DefinitionsManager::getInstance()->GetPuzzleDefinition(kind)->connections.secondPuzzleIds;
    }

    Puzzle* _clover = nullptr;
    Puzzle* _sheaf = nullptr;
};

TEST_F(CoveredPuzzlesTest, AChainFromACoveredPieceRunsOverTheBackgroundPiecesAndFreesThePiecesOnThem)
{
    Puzzle* underClover = _clover->GetPartner();
    Puzzle* underSheaf = _sheaf->GetPartner();
    Puzzle* bare = at(1, 0);
    EventLog events({kORVEventPuzzlesCollected});

    down(0, 0);
    // The clover lets the kind under it follow: the bare background piece
    // stays lit, every kind of clover alike, while the chain holds only it.
    EXPECT_EQ(temporaryIdsOf(1), (std::set<int>{263}));
    EXPECT_EQ(bare->GetVisualState(), Puzzle::Normal);
    EXPECT_EQ(at(1, 1)->GetVisualState(), Puzzle::Dimmed);

    moveTo(1, 0);
    // The chain goes on from the piece under the clover, and every covered
    // cell now shows its background piece to the finger.
    EXPECT_EQ(_board->GetChain(), (std::vector<Puzzle*>{underClover, bare}));
    EXPECT_EQ(_board->GetSwappedPiece(), _clover);
    EXPECT_EQ(_board->GetSwappedPieces().size(), 3u);
    EXPECT_EQ(at(0, 0), underClover);
    EXPECT_EQ(at(2, 0), underSheaf);
    EXPECT_TRUE(temporaryIdsOf(1).empty()) << "the covered kind no longer follows once the chain goes on";

    moveTo(2, 0);
    up(2, 0);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    // Traded back before the collection: the clover and the sheaf keep their
    // cells, freed of their background pieces; the bare piece left a hole.
    EXPECT_EQ(at(0, 0), _clover);
    EXPECT_EQ(at(2, 0), _sheaf);
    EXPECT_EQ(_clover->GetPartner(), nullptr);
    EXPECT_EQ(_sheaf->GetPartner(), nullptr);
    EXPECT_TRUE(_board->GetSwappedPieces().empty());
    EXPECT_EQ(_board->GetSwappedPiece(), nullptr);
    EXPECT_TRUE(temporaryIdsOf(1).empty());
    EXPECT_TRUE(temporaryIdsOf(263).empty());
    ASSERT_EQ(_board->GetBackgroundPieces().size(), 1u) << "only the clover's at (3, 0) is left";
    EXPECT_EQ(_board->GetBackgroundPieces().front(), at(3, 0)->GetPartner());

    advance(4.0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NE(at(c, r), nullptr) << "the bare piece's hole is filled: " << c << "," << r;
}

TEST_F(CoveredPuzzlesTest, GoingBackToTheStartPutsTheCoveredPiecesBackAndTheCoveredKindMayFollowAgain)
{
    Puzzle* bare = at(1, 0);
    down(0, 0);
    moveTo(1, 0);
    ASSERT_EQ(_board->GetSwappedPiece(), _clover);
    moveTo(0, 0);
    EXPECT_EQ(_board->GetChain(), (std::vector<Puzzle*>{_clover}));
    EXPECT_EQ(_board->GetSwappedPiece(), nullptr);
    EXPECT_TRUE(_board->GetSwappedPieces().empty());
    EXPECT_EQ(at(0, 0), _clover);
    EXPECT_EQ(at(2, 0), _sheaf);
    EXPECT_EQ(temporaryIdsOf(1), (std::set<int>{263}));
    EXPECT_EQ(bare->GetVisualState(), Puzzle::Normal);

    EventLog events({kORVEventCollectCancelled, kORVEventPuzzlesCollected});
    up(0, 0);
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventCollectCancelled}));
    EXPECT_TRUE(temporaryIdsOf(1).empty()) << "between chains no kind accepts the covered kind";
    EXPECT_NE(_clover->GetPartner(), nullptr);
    EXPECT_EQ(bare->GetVisualState(), Puzzle::Normal);
}

TEST_F(CoveredPuzzlesTest, AChainOfTheCoveredPiecesOwnKindLeavesTheBackgroundPiecesAlone)
{
    Puzzle* bare = at(1, 0);
    down(0, 0);
    moveTo(0, 1);
    // Two clovers: the background kind no longer follows.
    EXPECT_TRUE(temporaryIdsOf(1).empty());
    EXPECT_EQ(bare->GetVisualState(), Puzzle::Dimmed);
    moveTo(1, 0);
    EXPECT_EQ(_board->GetChain().size(), 2u) << "a dimmed piece never joins";
    EXPECT_TRUE(_board->GetSwappedPieces().empty());
    up(1, 0);
    EXPECT_EQ(at(0, 0), _clover);
    EXPECT_NE(_clover->GetPartner(), nullptr);
}

TEST_F(CoveredPuzzlesTest, ABoardClosedMidChainPutsTheCoveredPiecesBackAndClearsTheTemporaryConnections)
{
    down(0, 0);
    moveTo(1, 0);
    ASSERT_EQ(_board->GetSwappedPieces().size(), 3u);
    // The scene goes while the finger is still down.
    _board->CloseBoard();
    EXPECT_TRUE(temporaryIdsOf(1).empty());
    EXPECT_TRUE(temporaryIdsOf(263).empty());
    EXPECT_TRUE(_board->GetSwappedPieces().empty());
    const kiln::Vec2 finger = cellPoint(1, 0);
    _board->removeFromParentAndCleanup(true);
    _board = nullptr;
    frame();
    // The finger lifts after the board has gone: nobody hears it.
    touch(&kiln::GLViewProtocol::handleTouchesEnd, finger);
    frame();
}

TEST_F(CoveredPuzzlesTest, ATradedPairKeepsOneLookAndOneZStepWithThePieceOnTop)
{
    struct Shaders {
        Shaders() { ShaderCache::create(); }
        ~Shaders() { ShaderCache::destroy(); }
    } shaders;
    kiln::GLProgram* dimmed = Puzzle::GetLookProgram(true);
    ASSERT_NE(dimmed, nullptr);
    auto looksDimmed = [dimmed](Puzzle* piece) { return piece->GetImage()->getGLProgram() == dimmed; };
    Puzzle* underClover = _clover->GetPartner();
    Puzzle* underSheaf = _sheaf->GetPartner();

    down(0, 0);
    // A clover's chain cannot take the sheaf: it dims with its background
    // piece one step under it.
    EXPECT_EQ(_sheaf->getLocalZOrder(), underSheaf->getLocalZOrder() + 1);
    EXPECT_TRUE(looksDimmed(_sheaf));
    EXPECT_TRUE(looksDimmed(underSheaf));

    moveTo(1, 0);
    ASSERT_EQ(at(2, 0), underSheaf) << "traded: the background piece in the cell";
    ASSERT_EQ(underSheaf->GetPartner(), _sheaf);
    // The chain now runs over background pieces: the one traded in from
    // under the sheaf may join, so it lights up, and the sheaf with it, still
    // one step above it.
    EXPECT_EQ(underSheaf->GetVisualState(), Puzzle::Normal);
    EXPECT_EQ(underSheaf->getLocalZOrder(), 55);
    EXPECT_EQ(_sheaf->getLocalZOrder(), 56);
    EXPECT_FALSE(looksDimmed(underSheaf));
    EXPECT_FALSE(looksDimmed(_sheaf));
    EXPECT_EQ(_clover->getLocalZOrder(), underClover->getLocalZOrder() + 1);

    // The background piece in the grid decides the pair's look, dimmed or lit.
    struct Step {
        int state;
        int backgroundOrder;
        bool dim;
    };
    for (const Step& step : {Step{Puzzle::Dimmed, 0, true}, Step{Puzzle::Normal, 55, false}}) {
        SCOPED_TRACE(step.state);
        underSheaf->ChangeVisualState(step.state);
        EXPECT_EQ(underSheaf->getLocalZOrder(), step.backgroundOrder);
        EXPECT_EQ(_sheaf->getLocalZOrder(), step.backgroundOrder + 1);
        EXPECT_EQ(looksDimmed(_sheaf), step.dim);
        EXPECT_EQ(looksDimmed(underSheaf), step.dim);
    }

    up(1, 0);
    // Traded back: the background piece is again one step under its piece.
    ASSERT_EQ(at(2, 0), _sheaf);
    _sheaf->ChangeVisualState(Puzzle::Dimmed);
    EXPECT_EQ(underSheaf->getLocalZOrder(), _sheaf->getLocalZOrder() - 1);
    EXPECT_TRUE(looksDimmed(underSheaf));
}

// A resumed board draws each piece on a background piece as it was drawn
// when it came to stand there: smaller, the background piece showing around
// it. The board of this fixture is a resumed one.
TEST_F(CoveredPuzzlesTest, AResumedBoardDrawsThePiecesOnBackgroundPiecesAsInPlay)
{
    // A haystack comes to stand on a new background piece in play.
    auto* farm = dynamic_cast<FarmBoard*>(_board);
    ASSERT_NE(farm, nullptr);
    Puzzle* placedInPlay = at(4, 2);
    Puzzle* background = Puzzle::create(DefinitionsManager::getInstance()->GetPuzzleDefinition(263));
    ASSERT_NE(background, nullptr);
    farm->ProcessBackgroundPuzzle(background, placedInPlay, 0);
    ASSERT_EQ(placedInPlay->GetPartner(), background);
    advance(1.0);
    const float inPlay = placedInPlay->GetContainer()->getScale();
    const float plain = at(4, 1)->GetContainer()->getScale();
    ASSERT_LT(inPlay, plain) << "a piece on a background piece is drawn smaller";

    struct Cell {
        int column, row;
        bool covered;
    };
    for (const Cell& cell : {Cell{0, 0, true}, Cell{2, 0, true}, Cell{3, 0, true}, Cell{1, 0, false},
                             Cell{0, 1, false}, Cell{4, 2, true}}) {
        SCOPED_TRACE(testing::Message() << cell.column << "," << cell.row);
        Puzzle* piece = at(cell.column, cell.row);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetPartner() != nullptr, cell.covered);
        EXPECT_FLOAT_EQ(piece->GetContainer()->getScale(), cell.covered ? inPlay : plain);
        if (cell.covered) {
            EXPECT_FLOAT_EQ(piece->GetPartner()->GetContainer()->getScale(), plain) << "the background piece";
        }
    }
}
