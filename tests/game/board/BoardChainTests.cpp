// Chains drawn by touches on the view: a whole move through the state
// machine, extending, going back, cancelling, the result pieces, taps and
// holds.
#include <regex>

#include "BoardFixture.h"

using boardtest::BoardFixture;
using boardtest::EventLog;

namespace {
// Refills bring only haystacks (3), so what a move leaves is exact.
std::vector<boardtest::Kind> haystackRefills()
{
    // The other three kinds stay on the farm's list at probability 0, so they keep their shortest
    // chain of three while only the haystack, at 1.0, can be drawn for a refill.
    return {{1, 0.0f, 3}, {2, 0.0f, 3}, {3, 1.0f, 3}, {5, 0.0f, 3}};
}

// Picks the board's state names out of captured standard output, in the order they were printed.
// Other output is skipped and a state entered twice is listed twice.
std::vector<std::string> statesIn(const std::string& log)
{
    std::vector<std::string> states;
    // The group keeps the bare name. It ends at the first character that is neither a capital nor
    // an underscore, so a state name with a digit in it would be cut short.
    const std::regex line("Changing board state to (BOARD_STATE_[A-Z_]+)");
    // The iterator refers to both the text and the regex without copying them, so both need to be
    // named objects that outlive the loop. The default-made one marks the end.
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        states.push_back((*it)[1]);
    return states;
}
} // namespace

// Each test starts on the same settled 6 by 6 board: 6 clovers, 10 haycocks, 9 haystacks and 11
// sheaves. The last string of the layout is row 0, so the six clovers lie along the bottom and (0,
// 0) is the left one.
class BoardChainTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        _rules = makeRules(6, 6, haystackRefills());
        ASSERT_NE(makeBoard(_rules.get()), nullptr);
        ASSERT_TRUE(layOut({
            "5 5 2 3 3 3",
            "5 5 2 3 3 3",
            "2 2 5 3 3 3",
            "5 5 2 5 5 5",
            "2 2 5 2 2 2",
            "1 1 1 1 1 1",
        }));
        start();
        // A fatal failure here keeps the test body from running, so no test plays on a board that
        // does not accept touches.
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }

    // The board is given only a raw pointer to the rules. As a member they live until after
    // TearDown has purged the director and its scene.
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(BoardChainTest, AMovePassesTheStatesInOrderAndSavesOnce)
{
    // Listening begins after SetUp, so the counts below cover this one move and not the board's
    // start.
    EventLog events({kORVEventPuzzlesCollected, kORVEventPuzzlesMoveDone, kORVEventPuzzleChained,
                     kORVEventBoardCleanedAfterMove});
    // The starting board may have saved already, so the test compares the difference and not the
    // total.
    const int savesBefore = _board->GetSaveCount();
    // The states are read from what the board prints, so the capture has to begin before the
    // touches and end after the last state is reached.
    testing::internal::CaptureStdout();
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    const std::vector<std::string> states = statesIn(testing::internal::GetCapturedStdout());
    // The comparison is exact: a state that is skipped, repeated or moved fails the test. The
    // no-more-moves state is on the path of an ordinary move too; the haystacks in columns 3 to 5
    // can still be chained here, and the board goes on to the cleanup.
    const std::vector<std::string> expected = {
        "BOARD_STATE_SPAWNING_NEW_PUZZLES",
        "BOARD_STATE_DISCOVERING_NEW_PUZZLES",
        "BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES",
        "BOARD_STATE_UPDATING_MORPHERS",
        "BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS",
        "BOARD_STATE_UPDATING_OBSTACLES_CHANGERS",
        "BOARD_STATE_CLEANUP_OBSTACLES",
        "BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING",
        "BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING",
        "BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED",
        "BOARD_STATE_NO_MORE_MOVES",
        "BOARD_STATE_CLEANUP_AFTER_MOVE",
        "BOARD_STATE_WAITING_FOR_INPUT",
    };
    EXPECT_EQ(states, expected);
    EXPECT_EQ(_board->GetSaveCount(), savesBefore + 1);
    // One event for each piece that joins, the first touched one included.
    EXPECT_EQ(events.count(kORVEventPuzzleChained), 3);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    EXPECT_EQ(events.count(kORVEventPuzzlesMoveDone), 1);
    EXPECT_EQ(events.count(kORVEventBoardCleanedAfterMove), 1);
    EXPECT_EQ(_bar->GetMovesUsed(), 1);
    EXPECT_TRUE(_board->IsTouchEnabled());
    // The removed pieces are swept once they have shrunk away.
    EXPECT_TRUE(_board->GetDyingPieces().empty());
}

TEST_F(BoardChainTest, ChainsCollectWithOneResultPieceForEachFullShare)
{
    struct {
        const char* what;
        std::vector<std::pair<int, int>> path;
        // The totals expected after the move. A chain of n clovers leaves 6 - n, gives n / 3
        // haycocks rounded down, and haystacks refill the other cells: five clovers give 5 / 3 = 1
        // haycock and 5 - 1 = 4 haystacks, with 1 clover left.
        int clovers, haycocks, haystacks;
    } cases[] = {
        {"three clovers, one haycock", {{0, 0}, {1, 0}, {2, 0}}, 3, 10 + 1, 9 + 2},
        {"five clovers, one haycock", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1, 10 + 1, 9 + 4},
        {"six clovers, two haycocks", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 0, 10 + 2, 9 + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case changed the board, so each one lays out the full grid again and its
        // counts start from 6, 10 and 9.
        ASSERT_TRUE(layOut({
            "5 5 2 3 3 3",
            "5 5 2 3 3 3",
            "2 2 5 3 3 3",
            "5 5 2 5 5 5",
            "2 2 5 2 2 2",
            "1 1 1 1 1 1",
        }));
        // The new layout is not run through the starting state; the board is put straight into the
        // state that takes touches.
        _board->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
        drag(c.path);
        advance(3.0);
        EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        EXPECT_EQ(_board->CountPuzzlesOfKind(1), c.clovers);
        EXPECT_EQ(_board->CountPuzzlesOfKind(2), c.haycocks);
        EXPECT_EQ(_board->CountPuzzlesOfKind(3), c.haystacks);
        EXPECT_EQ(_board->GetPuzzleIds().size(), 36u) << "every cell is filled again";
    }
}

TEST_F(BoardChainTest, AChainGrowsShrinksWhenDraggedBackAndIgnoresCellsFarAway)
{
    EventLog events({kORVEventPuzzleChained});
    down(0, 0);
    moveTo(1, 0);
    moveTo(2, 0);
    moveTo(3, 0);
    EXPECT_EQ(_board->GetChain().size(), 4u);
    // Pieces that cannot join are dimmed while the chain runs.
    EXPECT_EQ(_board->GetPuzzle(0, 1)->GetVisualState(), Puzzle::Dimmed);
    // This clover is next to the chain's end at (3, 0), so it may still join.
    EXPECT_EQ(_board->GetPuzzle(4, 0)->GetVisualState(), Puzzle::Normal);
    moveTo(2, 0); // back over the one before the newest: one leaves
    EXPECT_EQ(_board->GetChain().size(), 3u);
    moveTo(0, 0); // two before the newest: two leave
    EXPECT_EQ(_board->GetChain().size(), 1u);
    moveTo(3, 0); // not next to the chain's end
    EXPECT_EQ(_board->GetChain().size(), 1u);
    // A piece that leaves posts the same event as one that joins: four joined, then one left, then
    // two. The far cell adds nothing, which makes 7.
    EXPECT_EQ(events.count(kORVEventPuzzleChained), 4 + 1 + 2);
    // The touch is cancelled by the system and not lifted, so the chain must be dropped and the
    // dimming undone with all six clovers still there.
    touch(&kiln::GLViewProtocol::handleTouchesCancel, cellPoint(0, 0));
    advance(0.5);
    EXPECT_EQ(_board->CountPuzzlesOfKind(1), 6);
    EXPECT_EQ(_board->GetPuzzle(0, 1)->GetVisualState(), Puzzle::Normal);
}

TEST_F(BoardChainTest, ATooShortChainIsCancelledAndChangesNothing)
{
    EventLog events({kORVEventCollectCancelled, kORVEventPuzzlesCollected});
    // Comparing the kinds of the whole board also shows up a refill or a piece that moved, which a
    // count of clovers would miss.
    const std::vector<int> before = kindsOnBoard();
    drag({{0, 0}, {1, 0}});
    advance(1.0);
    EXPECT_EQ(events.count(kORVEventCollectCancelled), 1);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 0);
    EXPECT_EQ(kindsOnBoard(), before);
    EXPECT_EQ(_bar->GetMovesUsed(), 0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(BoardChainTest, AQuickTapCollectsAOnePieceKindWhileAHeldPieceIsCancelled)
{
    // Haycocks take chains of one on this farm (and give haystacks, so the
    // held one's bubble has a next collectible to show).
    auto rules = makeRules(6, 6, {{1, 0.0f, 3}, {2, 1.0f, 1}, {3, 0.0f, 3}, {5, 0.0f, 3}});
    // The board from SetUp follows other rules. It has to leave the scene before makeBoard
    // overwrites the only pointer the fixture keeps to it.
    _board->removeFromParentAndCleanup(true);
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    ASSERT_TRUE(layOut({"1 5 1 5 1 5", "5 1 5 1 5 1", "1 5 1 5 1 5", "5 1 5 1 5 1", "1 5 1 5 1 5", "2 1 5 1 5 2"}));
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EventLog events({kORVEventCollectCancelled, kORVEventPuzzlesCollected});

    down(5, 0);
    advance(1.2); // the bubble shows: a hold, not a tap
    EXPECT_EQ(_board->GetBubbleType(), 1);
    up(5, 0);
    EXPECT_EQ(events.count(kORVEventCollectCancelled), 1);
    EXPECT_EQ(_board->GetPuzzle(5, 0)->GetPuzzleId(), 2);

    // No frame runs between the two touches, so the virtual clock stands still and the press
    // counts as a tap.
    down(0, 0);
    up(0, 0);
    // Checked before any frame runs: the collecting is announced while the touch is being lifted.
    // The count of 1 also shows that the held piece was not collected.
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    advance(3.0);
    EXPECT_EQ(_bar->GetMovesUsed(), 1);
}

namespace {
// Keeps the payloads of the free-move and chain events.
class FreeMoveLog : public ORVEventListener {
public:
    FreeMoveLog() { StartListening(); }
    ~FreeMoveLog() override { removeEventListenerFromAllTypes(this); }
    // The payload's type decides which list grows; the lookup gives null for an event that carries
    // other data.
    bool HandleEvent(const ORVEvent* event) override
    {
        if (auto* done = event->GetDataAs<PuzzleFreeMoveDoneData>())
            freeMoveKinds.push_back(done->mIds);
        if (auto* restored = event->GetDataAs<PuzzleMovesRestoredData>())
            restoredKinds.push_back(restored->mIds);
        if (auto* chained = event->GetDataAs<PuzzleChainedData>())
            chainedAdded.push_back(chained->mAdded);
        return false;
    }
    void RegisterEventTypes() override
    {
        for (int type : {kORVEventPuzzlesFreeMoveDone, kORVEventPuzzlesMovesRestored, kORVEventPuzzleChained})
            addEventListener(this, type);
    }
    std::vector<std::set<int>> freeMoveKinds;
    std::vector<std::set<int>> restoredKinds;
    std::vector<bool> chainedAdded;
};
} // namespace

TEST_F(BoardChainTest, FreeMovesAreSpentWithoutAMoveAndComeBackWithTheTakeBack)
{
    auto rules = makeRules(6, 6, haystackRefills());
    // The clover is first in haystackRefills, hence index 0. The value is set before the board is
    // made, and layOut copies the board's free-move counts into its snapshot, so both free chains
    // survive the layout.
    rules->FarmPuzzles[0]->freeCollectValue = 2; // clovers: two free chains
    _board->removeFromParentAndCleanup(true);
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    ASSERT_TRUE(layOut({"5 5 2 3 3 3", "5 5 2 3 3 3", "2 2 5 3 3 3", "5 5 2 5 5 5", "2 2 5 2 2 2", "1 1 1 1 1 1"}));
    start();
    _board->SaveBoardState(); // as the board's first move would find it
    FreeMoveLog log;
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    EXPECT_EQ(_bar->GetMovesUsed(), 0) << "a free chain uses no move";
    EXPECT_EQ(_board->GetPuzzlesFreeMoves().at(1), 1);
    ASSERT_EQ(log.freeMoveKinds.size(), 1u);
    EXPECT_EQ(log.freeMoveKinds[0], (std::set<int>{1}));
    EXPECT_EQ(log.chainedAdded, (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(_board->RestorePreviousMove());
    // Taking the move back returns the spent free chain as well: 2, then 1 after the drag, then 2
    // again.
    EXPECT_EQ(_board->GetPuzzlesFreeMoves().at(1), 2);
    ASSERT_EQ(log.restoredKinds.size(), 1u);
    EXPECT_EQ(log.restoredKinds[0], (std::set<int>{1}));
}
