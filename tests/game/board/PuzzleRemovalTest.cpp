// In a board scene: how a piece leaves the board and the burst it leaves
// with. A piece the hay bale shoves off the board bursts as straw (the bale's
// particles, not its own puff); a removal asked for without particles leaves
// none.
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "UI/ORVParticle.h"
#include "game/boardscene/BoardSceneFixture.h"

using boardscenetest::BoardSceneFixture;

class PuzzleRemovalTest : public BoardSceneFixture {
protected:
    // The bursts playing in the scene where removals play theirs.
    std::vector<ORVParticle*> bursts() const
    {
        std::vector<ORVParticle*> found;
        for (kiln::Node* child : _scene->getChildren())
            if (auto* particle = dynamic_cast<ORVParticle*>(child); particle && child->getLocalZOrder() == 111)
                found.push_back(particle);
        return found;
    }
};

TEST_F(PuzzleRemovalTest, APieceShovedOffByTheHayBaleBurstsAsStraw)
{
    const PuzzleDefinition* bale = DefinitionsManager::getInstance()->GetPuzzleDefinition(263);
    ASSERT_TRUE(bale && bale->hasParticles) << "the bale has a burst of its own";
    const PuzzleDefinition* clover = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    ASSERT_TRUE(clover->hasParticles) << "the clover has its own puff";
    ASSERT_NE(clover->particleNames, bale->particleNames);
    ASSERT_NE(enter(farmRules({10, 10, 10, 10}), BOARD_TYPE_FARM,
                    {"5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 1 3 5 2", "5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 2 3 5 2"}),
              nullptr);
    Board* board = _scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    board->SaveBoardState(); // the snapshot of the board as it stands
    board->GetCurrentSnapshot()->BackgroundPuzzles.push_back({263, 2, 3});
    ASSERT_TRUE(board->RestoreFromStateSave(nullptr));
    Puzzle* background = board->GetPuzzle(2, 3)->GetPartner();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background->GetPuzzleId(), 263);
    background->SetObstacleActive(true);
    background->SetObstacleCounter(1);
    ASSERT_TRUE(bursts().empty());

    board->SetHoldStateChanges(true);
    board->UpdateObstacles_Immovables();
    const std::vector<ORVParticle*> straw = bursts();
    ASSERT_EQ(straw.size(), 1u) << "the clover leaves in a burst";
    EXPECT_EQ(straw[0]->getTotalParticles(), 24);
    EXPECT_NEAR(straw[0]->getStartColor().r, 0.93f, 0.01f) << "straw-coloured: the bale's burst, not the puff";
    const kiln::Vec2 cell = board->convertToWorldSpace(board->GetCellPosition(2, 3));
    EXPECT_EQ(straw[0]->getPosition(), _scene->convertToNodeSpace(cell)) << "where the clover stood";
    advance(0.5);
    EXPECT_EQ(board->GetPuzzle(2, 3), background) << "the bale took the cell";

    // The same burst asked for without its flag bursts nothing.
    const size_t before = bursts().size();
    board->RemovePuzzle(board->GetPuzzle(0, 0), 0.0f, 0.2f, false, true, false, 263);
    EXPECT_EQ(bursts().size(), before);
    board->RemovePuzzle(board->GetPuzzle(1, 0), 0.0f, 0.2f, false, true, true, 263);
    EXPECT_EQ(bursts().size(), before + 1);
}

// A bale never shoves a treasure map or its chest off the board: the hunt
// would be lost with nothing to show for it.
TEST_F(PuzzleRemovalTest, AHayBaleUnderAMapOrAChestLeavesItOnTheBoard)
{
    for (const int kind : {85, 103}) {
        SCOPED_TRACE(kind);
        const std::string treasure = std::to_string(kind);
        ASSERT_NE(enter(farmRules({10, 10, 10, 10}), BOARD_TYPE_FARM,
                        {"5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 " + treasure + " 3 5 2", "5 2 3 5 2 3", "2 3 5 2 3 5",
                         "3 5 2 3 5 2"}),
                  nullptr);
        Board* board = _scene->GetBoard();
        ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        board->SaveBoardState();
        board->GetCurrentSnapshot()->BackgroundPuzzles.push_back({263, 2, 3});
        ASSERT_TRUE(board->RestoreFromStateSave(nullptr));
        Puzzle* piece = board->GetPuzzle(2, 3);
        ASSERT_EQ(piece->GetPuzzleId(), kind);
        Puzzle* bale = piece->GetPartner();
        ASSERT_NE(bale, nullptr);
        bale->SetObstacleActive(true);
        bale->SetObstacleCounter(1);
        board->SetHoldStateChanges(true);
        board->UpdateObstacles_Immovables();
        advance(0.5);
        EXPECT_EQ(board->GetPuzzle(2, 3), piece) << "still on the board";
    }
}

// A bale that has risen into a cell of its own is a cell piece: a resumed
// board keeps it so, saves it once, and a move taken back lays it out again
// (it was once held both as a cell and as a bale under a piece, and the take
// back freed it twice).
TEST_F(PuzzleRemovalTest, ABaleInACellOfItsOwnComesBackOnceAfterAResumeAndATakeBack)
{
    ASSERT_NE(enter(farmRules({10, 10, 10, 10}), BOARD_TYPE_FARM,
                    {"5 2 3 5 2 263", "2 3 5 2 3 5", "3 5 1 3 5 2", "5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 2 3 5 2"}),
              nullptr);
    Board* board = _scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    auto balesOnBoard = [board] {
        int count = 0;
        for (kiln::Node* child : board->getChildren())
            if (auto* piece = dynamic_cast<Puzzle*>(child); piece && piece->GetPuzzleId() == 263)
                ++count;
        return count;
    };
    ASSERT_EQ(board->GetPuzzle(5, 5)->GetPuzzleId(), 263);
    board->SaveBoardState();
    EXPECT_TRUE(board->GetCurrentSnapshot()->BackgroundPuzzles.empty()) << "the bale lies under no piece";

    drag({{0, 0}, {1, 1}, {2, 2}});
    advance(3.0);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_TRUE(board->RestorePreviousMove());
    advance(0.5);
    Puzzle* bale = board->GetPuzzle(5, 5);
    ASSERT_NE(bale, nullptr);
    EXPECT_EQ(bale->GetPuzzleId(), 263);
    EXPECT_EQ(balesOnBoard(), 1);
    board->SaveBoardState();
    EXPECT_TRUE(board->GetCurrentSnapshot()->BackgroundPuzzles.empty());
}

// Which way a piece leaves: a collected ordinary piece heads for its counter
// (it does not shrink away), a piece taken without collecting (eaten, burnt,
// sailed over) and treasure play the board's own removal, a special piece
// shrinks.
TEST_F(PuzzleRemovalTest, ACollectedPieceHeadsForItsCounterAndOtherRemovalsPlayTheBoardsOwn)
{
    ASSERT_NE(enter(farmRules({10, 10, 10, 10}), BOARD_TYPE_FARM,
                    {"5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 1 3 5 2", "5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 2 3 263 85"}),
              nullptr);
    Board* board = _scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    struct {
        const char* what;
        int column, row;
        bool noCollect;
        bool shrinks;
    } cases[] = {{"a collected clover", 2, 3, false, false},
                 {"an eaten sheaf", 0, 5, true, true},
                 {"a hay bale, special", 4, 0, false, true},
                 {"the field map, treasure", 5, 0, false, true}};
    std::vector<Puzzle*> leaving;
    for (const auto& c : cases) {
        Puzzle* piece = board->GetPuzzle(c.column, c.row);
        ASSERT_NE(piece, nullptr) << c.what;
        piece->retain();
        leaving.push_back(piece);
        board->RemovePuzzle(piece, 0.0f, 0.2f, false, c.noCollect);
    }
    advance(0.3);
    for (size_t i = 0; i < leaving.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (cases[i].shrinks) {
            EXPECT_FLOAT_EQ(leaving[i]->getScaleX(), 0.0f);
        } else {
            EXPECT_GT(leaving[i]->getScaleX(), 0.3f) << "not shrunk away";
        }
        leaving[i]->release();
    }
}

// A board closed while its collected pieces still play out their removal in
// the scene (the board finishing on that move): their removals stop with it
// and they leave the scene at once, so none reads the closed board, none
// stays frozen halfway on screen and none tells of a piece the board no
// longer has.
TEST_F(PuzzleRemovalTest, PiecesLeavingWhenTheBoardClosesGoWithItAndNeverReadIt)
{
    ASSERT_NE(enter(farmRules({10, 10, 10, 10}), BOARD_TYPE_FARM,
                    {"5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 2 3 5 2", "5 2 3 5 2 3", "2 3 5 2 3 5", "1 1 1 3 5 2"}),
              nullptr);
    Board* board = _scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    drag({{0, 0}, {1, 0}, {2, 0}});
    std::vector<Puzzle*> leaving;
    for (kiln::Node* child : _scene->getChildren())
        if (auto* piece = dynamic_cast<Puzzle*>(child)) {
            piece->retain(); // watched past their removal
            leaving.push_back(piece);
        }
    ASSERT_EQ(leaving.size(), 3u) << "the chain's clovers play out in the scene";
    gametest::EventLog destroyed({kORVEventPuzzleDestroyed});

    board->CloseBoard();
    EXPECT_EQ(Board::GetCurrentBoard(), nullptr);
    for (Puzzle* piece : leaving) {
        EXPECT_EQ(piece->getParent(), nullptr) << "gone from the scene with the board";
        EXPECT_EQ(piece->getNumberOfRunningActions(), 0) << "no removal left to run";
    }
    advance(2.0);
    EXPECT_EQ(destroyed.count(kORVEventPuzzleDestroyed), 0) << "no board to tell";
    for (Puzzle* piece : leaving)
        piece->release();
}
