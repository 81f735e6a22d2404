// The morpher step: runes wake on their first move, count 3, 2, 1 and turn
// into their mineral's normal result; a chained rune explodes into its
// explosion result at the next step; the step waits for the longest morph.
#include "MineBoardFixture.h"

#include "game/support/Analytics.h"

using boardtest::EventLog;
using boardtest::MineBoardFixture;

// Runs the morpher step in two ways: through whole moves played by touch, or by calling
// UpdateMorphers directly while state changes are held, which gives one tick per call. Runes
// mostly stand in the top row at columns 4 and 5, while the moves are made at the bottom of
// columns 0 to 2, so the runes neither fall nor get chained by accident. SetUp makes the board,
// and each test lays out its cells before it starts play.
class MorpherTest : public MineBoardFixture {
protected:
    void SetUp() override
    {
        MineBoardFixture::SetUp();
        _rules = makeMineRules(mineKinds(), 30);
        ASSERT_NE(makeMine(_rules.get()), nullptr);
    }

    // Only kind 254 is given a mineral, so a 255 in the row stays without one. The runes are reset
    // after the layout and before start(), so that the first move finds them asleep.
    void layOutWithRunes(const std::string& topRow)
    {
        ASSERT_TRUE(layOutMine({
            topRow,
            "11 11 11 11 11 11",
            "13 13 13 13 13 13",
            "13 13 13 13 13 13",
            "13 13 13 13 13 13",
            "13 13 13 13 13 13",
        }));
        // Mineral 1: rune 254 becomes earth (11) when its count runs out and
        // coal (13) when it explodes.
        _board->AddMorpherMineral(254, DefinitionsManager::getInstance()->GetMineralDefinition(1));
        // Fresh runes, as the board places them: asleep with their count of 3.
        for (Puzzle* rune : _board->GetMorphers())
            rune->ResetObstacle();
        start();
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }

    // Takes the lowest piece of columns 0 to 2. Four coal pieces lie in each, so four calls chain
    // coal; a fifth meets the earth row that has come down by then, which also makes a chain of
    // three.
    void coalMove()
    {
        drag({{0, 0}, {1, 0}, {2, 0}});
        advance(3.0);
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }

    std::unique_ptr<VillageRules> _rules;
};

TEST_F(MorpherTest, ARuneWakesOnItsFirstMoveAndTurnsIntoItsNormalResultOnTheThirdMoveAfter)
{
    layOutWithRunes("11 11 11 11 11 254");
    Puzzle* rune = _board->GetPuzzle(5, 5);
    ASSERT_EQ(rune->GetPuzzleId(), 254);
    EXPECT_FALSE(rune->IsObstacleActive());
    struct Step {
        int kind;
        bool active;
        int counter;
    };
    // State after each move: the first only wakes the rune and leaves its count at 3, the next two
    // bring it to 2 and 1, and the fourth turns it into earth.
    const Step steps[] = {{254, true, 3}, {254, true, 2}, {254, true, 1}, {11, false, 0}};
    int move = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++move);
        coalMove();
        EXPECT_EQ(_board->GetPuzzle(5, 5), rune) << "a rune morphs where it stands";
        EXPECT_EQ(rune->GetPuzzleId(), step.kind);
        // The last step's active flag and count are not compared, since the piece is no longer a
        // rune.
        if (step.kind == 254) {
            EXPECT_EQ(rune->IsObstacleActive(), step.active);
            EXPECT_EQ(rune->GetObstacleCounter(), step.counter);
        }
    }
    EXPECT_TRUE(_board->GetMorphers().empty());
    EXPECT_TRUE(_board->GetMorphersTable().count(254)) << "the table keeps its entry for the next rune";
}

TEST_F(MorpherTest, ARuneWithoutAMineralNeverTicksNorMorphsAndStaysListed)
{
    layOutWithRunes("11 11 11 11 11 255");
    Puzzle* rune = _board->GetPuzzle(5, 5);
    // Five moves, one more than the four in which a rune with a mineral wakes, counts down and
    // turns.
    for (int move = 0; move < 5; ++move)
        coalMove();
    EXPECT_EQ(rune->GetPuzzleId(), 255);
    EXPECT_FALSE(rune->IsObstacleActive());
    EXPECT_EQ(rune->GetObstacleCounter(), 3);
    EXPECT_EQ(_board->GetMorphers(), (std::vector<Puzzle*>{rune}));
}

TEST_F(MorpherTest, AnExplodedRuneLeavesTheListUntickedWhileAnotherOfItsKindKeepsCounting)
{
    layOutWithRunes("11 11 11 11 254 254");
    Puzzle* caught = _board->GetPuzzle(4, 5);
    Puzzle* other = _board->GetPuzzle(5, 5);
    // Marked by hand, as a chain through the rune would leave it.
    caught->mExplodeNext = true;
    gametest::openAnalytics();
    // Held so that the clock can run the morph below without the state machine going on and
    // ticking the runes by itself.
    _board->SetHoldStateChanges(true);
    _board->UpdateMorphers();
    // The exploding rune leaves the list at once, though its kind changes only when the morph has
    // run.
    EXPECT_EQ(_board->GetMorphers(), (std::vector<Puzzle*>{other}));
    // One morph, two analytics events: the rune's name, then the village.
    const auto& logged = gametest::adsService().events();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].name, "Mine rune");
    EXPECT_EQ(logged[0].parameterName, "Puzzle name");
    EXPECT_EQ(logged[0].parameterValue, "puzzle_rune_stone_ash");
    EXPECT_EQ(logged[0].variables, (std::map<std::string, int64_t>{{"Collected", 1}})) << "an explosion";
    EXPECT_EQ(logged[1].parameterName, "Village ID");
    EXPECT_EQ(logged[1].variables, logged[0].variables);
    EXPECT_FALSE(caught->mExplodeNext);
    EXPECT_FALSE(caught->IsObstacleActive()) << "it exploded without waking";
    EXPECT_TRUE(other->IsObstacleActive());
    // This tick only woke it. The count first falls on the next call, to 2.
    EXPECT_EQ(other->GetObstacleCounter(), 3);
    advance(0.5);
    EXPECT_EQ(caught->GetPuzzleId(), 13) << "the explosion result";
    _board->UpdateMorphers();
    EXPECT_EQ(other->GetObstacleCounter(), 2);
    // Without the analytics door the morphs log nothing.
    gametest::closeAnalytics();
    // With a count of 1 the next tick is its last, so the rune turns without two more calls.
    other->SetObstacleCounter(1);
    _board->UpdateMorphers();
    EXPECT_TRUE(_board->GetMorphers().empty());
    EXPECT_TRUE(gametest::adsService().events().empty());
}

TEST_F(MorpherTest, WithoutRunesTheStepMovesOnAtOnceAndPostsNoRefresh)
{
    layOutWithRunes("11 11 11 11 11 11");
    EventLog events({kORVEventRefreshToolsUsability});
    _board->SetHoldStateChanges(true);
    _board->UpdateMorphers();
    // No delayed change is waiting on the board, so an empty step costs the player no pause.
    EXPECT_EQ(_board->getActionByTag(Board::kDelayedStateTag), nullptr);
    advance(1.0);
    EXPECT_EQ(events.count(kORVEventRefreshToolsUsability), 0);
}

TEST_F(MorpherTest, TwoRunesMorphingInOneStepChangeTheStateOnceAfterTheLongestMorph)
{
    layOutWithRunes("11 11 11 11 254 254");
    _board->GetPuzzle(4, 5)->mExplodeNext = true;
    Puzzle* counting = _board->GetPuzzle(5, 5);
    // Awake with a count of 1, this rune runs out in the same step in which the other one
    // explodes.
    counting->SetObstacleActive(true);
    counting->SetObstacleCounter(1);
    EventLog events({kORVEventRefreshToolsUsability});
    testing::internal::CaptureStdout();
    _board->ChangeState(BOARD_STATE_UPDATING_MORPHERS);
    // Both morphs are still images (0.16 s): the step waits 0.16 + 0.1 s.
    advance(0.2);
    // Values are stored now and compared after the capture ends, because a failure message printed
    // meanwhile would land in the captured text.
    const int stateAt02 = _board->GetState();
    const int refreshesAt02 = events.count(kORVEventRefreshToolsUsability);
    advance(0.2); // a frame or two of slack: far below an animated morph's 0.72 s
    const int stateAt03 = _board->GetState();
    const int refreshesAt03 = events.count(kORVEventRefreshToolsUsability);
    advance(3.0);
    const std::vector<std::string> states = statesIn(testing::internal::GetCapturedStdout());
    EXPECT_EQ(stateAt02, BOARD_STATE_UPDATING_MORPHERS);
    EXPECT_EQ(refreshesAt02, 0);
    // The wait ends at 0.26 s. At 0.2 s the step still stands; by 0.4 s it has moved on, which
    // also shows that two waits were not added up.
    EXPECT_NE(stateAt03, BOARD_STATE_UPDATING_MORPHERS);
    EXPECT_GE(refreshesAt03, 1);
    // Two morphs but a single entry into the next state. One change per rune would run the
    // remaining steps twice.
    EXPECT_EQ(std::count(states.begin(), states.end(), "BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS"), 1);
    EXPECT_EQ(_board->GetPuzzle(4, 5)->GetPuzzleId(), 13);
    EXPECT_EQ(counting->GetPuzzleId(), 11);
}

TEST_F(MorpherTest, AChainFromARuneNeedsItsMineralsCountAndLeavesTheRuneToExplode)
{
    ASSERT_TRUE(layOutMine({
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
        "13 13 13 13 13 13",
        "13 13 13 13 13 13",
        "11 11 11 11 11 11",
        "254 13 13 13 11 11",
    }));
    _board->AddMorpherMineral(254, DefinitionsManager::getInstance()->GetMineralDefinition(1));
    start();
    Puzzle* rune = _board->GetPuzzle(0, 0);
    // Mineral 1 takes a chain of more than 3: three pieces are cancelled.
    EventLog events({kORVEventCollectCancelled, kORVEventPuzzlesCollected});
    // The rune counts as one of the three, and three is not more than 3, although it would do for
    // plain coal.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(1.0);
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventCollectCancelled}));
    EXPECT_EQ(kindAt(1, 0), 13);
    // The same path with one more coal makes four. The cancelled try left the pieces and the
    // waiting state as they were, so nothing has to be laid out again.
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    advance(3.0);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    EXPECT_EQ(_board->GetPuzzle(0, 0), rune) << "the rune stays where it was";
    EXPECT_EQ(rune->GetPuzzleId(), 13) << "and explodes into its mineral's coal";
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}
