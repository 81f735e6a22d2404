// Changers on small farm boards, played by touches: wolves and rats choose
// their prey by its properties and leave a piece behind, a rat that ate a
// poisonous piece is gone by the end of the move, weeds spread, growers
// without anything in reach turn into their replacement, moss converts a
// clover, and every per-move flag is cleared when the move ends.
#include "ToolAndObstacleFixture.h"

using boardtest::CollectedLog;
using boardtest::EventLog;
using boardtest::FarmRuleFixture;

class ChangerObstacleTest : public FarmRuleFixture {};

TEST_F(ChangerObstacleTest, AWolfPrefersItsAttractorFarAwayAndLeavesAPuddleBehind)
{
    // The ewe (7) attracts wolves; the nanny goat (10) next to the wolf does not.
    play({
        "1 1 1 3 3",
        "3 3 3 3 7",
        "3 3 3 3 3",
        "34 10 3 3 3",
    });
    arm(0, 0);
    EventLog events({kORVAchievementEventObstacleFired});
    moveOnTopRow();
    EXPECT_EQ(kindAt(4, 2), 34) << "the wolf took the ewe's cell";
    // The puddle's group has no active puzzle on this farm: the puddle itself.
    EXPECT_EQ(kindAt(0, 0), 6);
    EXPECT_EQ(kindAt(1, 0), 10);
    EXPECT_EQ(_board->CountPuzzlesOfKind(7), 0);
    EXPECT_FALSE(_board->GetPuzzleCooldown(7)) << "an eaten ewe may come again at once; only a collected one waits";
    EXPECT_EQ(events.count(kORVAchievementEventObstacleFired), 1);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(ChangerObstacleTest, TargetsArePreferredThenPlainThenAvoidedAndNeverClaimed)
{
    // Barley (4) attracts rats, spelt (9) is plain rat prey, the marigold
    // (12) repels rats and wolves, the ewe (7) attracts wolves, the nanny
    // goat (10) is plain wolf prey.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int family;
        int preferred;
        int avoided;
        std::vector<int> kinds;
    };
    const int ratAttractor = PuzzleDefinition::RatAttractor;
    const int ratRepeller = PuzzleDefinition::RatRepeller;
    const int wolfAttractor = PuzzleDefinition::WolfAttractor;
    const int wolfRepeller = PuzzleDefinition::WolfRepeller;
    const std::vector<Case> cases = {
        {"rat: the attractor far away before plain prey next to it",
         {"12 3 3 3 4", "3 3 3 3 3", "9 3 3 3 3", "35 9 3 3 3"}, 3, ratAttractor, ratRepeller, {4}},
        {"rat: plain before repelled", {"12 3 3 3 9", "3 3 3 3 3", "3 3 3 3 3", "35 3 3 3 9"}, 3, ratAttractor,
         ratRepeller, {9, 9}},
        {"rat: only repelled left", {"12 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "35 3 3 3 3"}, 3, ratAttractor,
         ratRepeller, {12}},
        {"wolf: the attractor only", {"10 3 3 3 7", "3 3 3 3 3", "3 3 3 3 3", "34 10 3 3 3"}, 4, wolfAttractor,
         wolfRepeller, {7}},
        {"weed: every piece of the family", {"12 3 3 3 4", "3 3 3 3 3", "3 3 3 3 3", "246 3 3 3 9"}, 3, 0, 0,
         {4, 9, 12}},
        {"no prey", {"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "34 3 3 3 3"}, 4, wolfAttractor, wolfRepeller, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(layOut(c.rows));
        std::vector<int> kinds;
        for (Puzzle* piece : _board->GetTargetCandidates(c.family, c.preferred, c.avoided))
            kinds.push_back(piece->GetPuzzleId());
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, c.kinds);
    }
    // A piece claimed earlier in the move is never picked again.
    ASSERT_TRUE(layOut({"3 3 3 3 7", "3 3 3 3 3", "3 3 3 3 3", "34 3 3 3 7"}));
    Puzzle* first = _board->PickRandomTarget(4, wolfAttractor, wolfRepeller);
    Puzzle* second = _board->PickRandomTarget(4, wolfAttractor, wolfRepeller);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(_board->PickRandomTarget(4, wolfAttractor, wolfRepeller), nullptr);
}

TEST_F(ChangerObstacleTest, ARatThatAtePoisonIsCollectedInTheSameMoveAndItsCellRefilled)
{
    // The turnip (8) is poisonous and the only rat prey.
    play({
        "1 1 1 3 3",
        "3 3 3 8 3",
        "3 3 3 3 3",
        "35 3 3 3 3",
    });
    arm(0, 0);
    CollectedLog collected;
    moveOnTopRow();
    ASSERT_EQ(collected.events.size(), 2u) << "the chain, then the poisoned rat";
    ASSERT_EQ(collected.events[1].size(), 1u);
    EXPECT_EQ(collected.events[1][0].kind, 35);
    EXPECT_EQ(_board->CountPuzzlesOfKind(35), 0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(8), 0);
    EXPECT_NE(kindAt(3, 2), 0) << "the rat's last cell is refilled";
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(ChangerObstacleTest, WeedsSpreadGrowersWithoutPreyTurnIntoTheirKindAndMossTakesAClover)
{
    play({
        "1 1 1 3 3",
        "3 3 3 4 3",
        "3 249 3 3 3",
        "246 3 265 1 3",
    });
    arm(0, 0);
    arm(1, 1, 0);
    arm(2, 0, 0);
    moveOnTopRow();
    EXPECT_EQ(kindAt(3, 2), 246) << "the weed moved onto the barley";
    EXPECT_EQ(kindAt(0, 0), 246) << "and left a copy of itself";
    EXPECT_EQ(_board->CountPuzzlesOfKind(249), 0);
    EXPECT_EQ(kindAt(1, 1), 26) << "a grower with nothing in reach becomes its bramble patch, never a sea piece";
    EXPECT_EQ(kindAt(3, 0), 265) << "the moss took its only neighbouring clover";
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(ChangerObstacleTest, AWolfWithoutPreyStaysAndStartsItsCountdownAgain)
{
    play({
        "1 1 1 3 3",
        "3 3 3 3 3",
        "3 3 3 3 3",
        "34 3 3 3 3",
    });
    arm(0, 0);
    EventLog events({kORVAchievementEventObstacleFired});
    moveOnTopRow();
    EXPECT_EQ(kindAt(0, 0), 34);
    EXPECT_EQ(at(0, 0)->GetObstacleCounter(), 3);
    EXPECT_FALSE(at(0, 0)->IsObstacleActive());
    EXPECT_EQ(events.count(kORVAchievementEventObstacleFired), 0);
}

TEST_F(ChangerObstacleTest, AfterAMoveNoObstacleKeepsItsTurnFlagsAndNoPieceStaysClaimed)
{
    play({
        "1 1 1 3 3",
        "3 3 3 3 7",
        "3 34 3 3 3",
        "35 3 3 3 4",
    });
    arm(0, 0);
    arm(1, 1);
    moveOnTopRow();
    for (int c = 0; c < _board->GetColumnCount(); ++c)
        for (int r = 0; r < _board->GetRowCount(); ++r) {
            Puzzle* piece = at(c, r);
            ASSERT_NE(piece, nullptr);
            EXPECT_FALSE(piece->mClaimed) << c << "," << r;
            EXPECT_FALSE(piece->mAlreadyTicked) << c << "," << r;
            EXPECT_FALSE(piece->mAlreadyFired) << c << "," << r;
            EXPECT_EQ(piece->GetVisualState(), Puzzle::Normal) << c << "," << r;
        }
    EXPECT_EQ(_board->CountPuzzlesOfKind(7), 0) << "the wolf ate";
    EXPECT_EQ(_board->CountPuzzlesOfKind(4), 0) << "the rat ate";
}

TEST_F(ChangerObstacleTest, LavaBurnsItsSidesFlowsDownLeavesDirtAndLeavesTheBoardFromTheBottomRow)
{
    play({
        "1 1 1 3 3",
        "3 3 3 3 3",
        "3 3 264 3 3",
        "3 3 3 3 264",
    });
    arm(2, 1);
    arm(4, 0);
    moveOnTopRow();
    EXPECT_EQ(kindAt(1, 1), 37) << "the left side burnt into bedrock";
    EXPECT_EQ(kindAt(3, 1), 37) << "the right side too";
    EXPECT_EQ(kindAt(2, 0), 264) << "the lava flowed down";
    EXPECT_EQ(kindAt(2, 1), 11) << "and left dirt behind";
    EXPECT_EQ(kindAt(4, 0), 11) << "lava in the bottom row leaves the board and its dirt";
    EXPECT_EQ(_board->CountPuzzlesOfKind(264), 1);
    EXPECT_EQ(kindAt(3, 0), 37) << "burnt by the lava leaving the bottom row";
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(ChangerObstacleTest, AReplacementTakesThePieceMadeForItWhateverWaitsInThePool)
{
    play({
        "1 1 1 3 3",
        "3 3 3 5 3",
        "3 249 3 3 3",
        "2 3 5 1 3",
    });
    Puzzle* grower = at(1, 1);
    ASSERT_EQ(grower->GetPuzzleId(), 249);
    // Haystacks already wait in the pool for some column; the grower's
    // replacement must not take one of them.
    PuzzleFactory* factory = _board->GetPuzzleFactory();
    _board->RefreshPuzzlePool(2, 3, false);
    const std::deque<Puzzle*> waiting = factory->GetPool();
    ASSERT_GE(waiting.size(), 2u);
    ASSERT_EQ(waiting.front()->GetPuzzleId(), 3);
    grower->mPendingReplacement = true;
    grower->mReplacementKind = 5;

    _board->SetHoldStateChanges(true);
    _board->CleanupObstacles();
    advance(1.0);
    EXPECT_EQ(kindAt(1, 1), 5) << "the sheaf made for the grower's cell";
    EXPECT_EQ(factory->GetPool(), waiting) << "the waiting pieces still wait, in their order";
}

TEST_F(ChangerObstacleTest, APoisonedRatTakesAWaitingPieceAndNoCountGoesBelowNothing)
{
    play({
        "1 1 1 3 3",
        "3 3 3 5 3",
        "3 3 3 3 3",
        "35 3 5 1 3",
    });
    Puzzle* rat = at(0, 0);
    ASSERT_EQ(rat->GetPuzzleId(), 35);
    // More pieces wait than the rat leaves holes: one poisoned piece less
    // the two waiting asks for no new piece (never a negative count).
    PuzzleFactory* factory = _board->GetPuzzleFactory();
    _board->RefreshPuzzlePool(2, 2, false);
    ASSERT_EQ(factory->GetPool().size(), 2u);
    rat->mPoisoned = true;

    _board->SetHoldStateChanges(true);
    _board->CleanupObstacles();
    advance(1.5);
    EXPECT_EQ(_board->CountPuzzlesOfKind(35), 0);
    EXPECT_EQ(kindAt(0, 2), 1) << "the rat's column fell by one";
    EXPECT_EQ(kindAt(0, 3), 2) << "and its top took a waiting haycock";
    EXPECT_EQ(factory->GetPool().size(), 1u) << "the other still waits; nothing else was made";
}
