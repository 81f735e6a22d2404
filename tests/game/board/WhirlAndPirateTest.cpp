// Whirls and pirates on small sea boards: a whirl drifting toward the ship,
// stepping aside round another whirl and dissolving into the ship (the sea
// then swirls round it); pirates finding their way to the ship, sailing as
// far as their range, firing from beside it, and never taking more gold than
// the player has.
#include "SeaBoardFixture.h"

#include "Animation/SamAnimNode.h"
#include "Data/DefinitionsManager.h"
#include "Profile/Profile.h"

using boardtest::SeaBoardFixture;

namespace {
// The pieces' cells, for comparing where things went.
std::pair<int, int> cellOf(const Puzzle* piece)
{
    return {piece->GetColumn(), piece->GetRow()};
}
} // namespace

class WhirlAndPirateTest : public SeaBoardFixture {
protected:
    // The rules are kept in a member because the board is built with a bare pointer to them; they
    // are made before the board and live as long as the fixture.
    void SetUp() override
    {
        SeaBoardFixture::SetUp();
        Profile::create();
        _rules = makeSeaRules(seaKinds(0.0f, 1.0f), 8);
        ASSERT_NE(makeSea(_rules.get()), nullptr);
    }

    std::unique_ptr<VillageRules> _rules;
    // Passed by reference to the updates; a whirl's trade of places leaves 0.5 in it. It is set
    // back to 0 before a case that reads it, so an earlier case cannot pass for the result.
    float _longest = 0.0f;
    std::set<int> _sounds;
};

TEST_F(WhirlAndPirateTest, AWhirlTradesPlacesWithThePieceOnItsWayToTheShip)
{
    struct {
        const char* what;
        std::vector<std::string> layout;
        std::pair<int, int> whirlAt, to;
    } cases[] = {
        {"diagonal",
         {"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 247 23 23", "23 23 23 23 23 23",
          "23 23 23 23 23 23", "38 23 23 23 23 23"},
         {3, 3},
         {2, 2}},
        {"straight down",
         {"23 23 23 23 23 23", "23 23 23 23 23 23", "247 23 23 23 23 23", "23 23 23 23 23 23",
          "23 23 23 23 23 23", "38 23 23 23 23 23"},
         {0, 3},
         {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(layOutSea(c.layout));
        Puzzle* whirl = _board->GetPuzzle(c.whirlAt.first, c.whirlAt.second);
        Puzzle* piece = _board->GetPuzzle(c.to.first, c.to.second);
        _longest = 0.0f;
        _board->UpdateWhirl(whirl, _longest, _sounds);
        EXPECT_EQ(cellOf(whirl), c.to);
        EXPECT_EQ(cellOf(piece), c.whirlAt);
        // A trade has two sides: the column and row stored in the piece, and the board's cell
        // pointing at the piece. Both are checked, since changing one alone would leave them
        // disagreeing.
        EXPECT_EQ(_board->GetPuzzle(c.to.first, c.to.second), whirl);
        EXPECT_EQ(_board->GetPuzzle(c.whirlAt.first, c.whirlAt.second), piece);
        EXPECT_FLOAT_EQ(_longest, 0.5f);
        EXPECT_TRUE(whirl->mClaimed);
        EXPECT_TRUE(piece->mClaimed);
        advance(1.2);
        // The look-alikes have gone again.
        EXPECT_EQ(_board->GetPuzzleIds().size(), 37u);
    }
}

TEST_F(WhirlAndPirateTest, AWhirlBlockedByAWhirlStepsAsideTowardTheShip)
{
    // The way from (2,2) to the ship at (0,1) is (1,1), another whirl; of the
    // side cells (1,2) is nearer the ship than (2,1).
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 24 247 23 23 23", "38 247 29 23 23 23", "23 23 23 23 23 23"}));
    Puzzle* whirl = _board->GetPuzzle(2, 2);
    Puzzle* side = _board->GetPuzzle(1, 2);
    // (1,2) is one column and one row from the ship, (2,1) two columns, so the whirl takes (1,2)
    // and the piece there moves to (2,2).
    _board->UpdateWhirl(whirl, _longest, _sounds);
    EXPECT_EQ(cellOf(whirl), std::make_pair(1, 2));
    EXPECT_EQ(cellOf(side), std::make_pair(2, 2));
    EXPECT_EQ(kindAt(2, 1), 29) << "the farther side stays";

    // Both sides equally near and one of them another whirl: the other one.
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 247 247 23 23 23", "38 247 29 23 23 23", "23 23 23 23 23 23"}));
    // Fetched again because the second layout brings its own pieces.
    whirl = _board->GetPuzzle(2, 2);
    _board->UpdateWhirl(whirl, _longest, _sounds);
    // The side cell (2,1) holds no whirl but is still not used: the whirl keeps its place rather
    // than take the farther side.
    EXPECT_EQ(cellOf(whirl), std::make_pair(2, 2)) << "the only nearer side is a whirl: it waits";
}

TEST_F(WhirlAndPirateTest, AWhirlReachingTheShipLeavesASwellAndTheSeaSwirlsRoundTheShip)
{
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "23 247 23 23 23 23", "38 23 23 23 23 23"}));
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    Puzzle* whirl = _board->GetPuzzle(1, 1);
    whirl->SetObstacleActive(true);
    whirl->SetObstacleCounter(1);
    // The order of states is read from what the board prints, so capturing begins before the move
    // and ends with GetCapturedStdout.
    testing::internal::CaptureStdout();
    // An island chain elsewhere: the whirl fires in this move's changer step.
    drag({{3, 3}, {4, 3}, {5, 3}});
    // Stops partway: the swell is in place and the ship is still marked as hit. The further 3
    // seconds let the swirl finish and clear the mark, so the two checks of GetShipHit need
    // separate waits.
    advance(0.9);
    EXPECT_EQ(kindAt(1, 1), 28) << "a swell takes the whirl's cell";
    EXPECT_EQ(_board->GetShipHit(), ship());
    advance(3.0);
    const std::vector<std::string> states = statesIn(testing::internal::GetCapturedStdout());
    EXPECT_EQ(_board->CountPuzzlesOfKind(247), 0);
    EXPECT_EQ(_board->GetShipHit(), nullptr);
    EXPECT_EQ(_board->GetPuzzle(0, 0), ship()) << "the ship stays while the sea swirls round it";
    EXPECT_EQ(_board->GetPuzzleIds().size(), 37u);
    // Gives the first position of a state, or the list's length if it did not occur, so a missing
    // shuffle state fails the comparison below.
    auto at = [&](const char* state) { return std::find(states.begin(), states.end(), state) - states.begin(); };
    EXPECT_LT(at("BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED"), at("BOARD_STATE_NO_MORE_MOVES"));
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(WhirlAndPirateTest, APirateSailsItsRangeTowardTheShipAndFiresFromBesideIt)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const int shot = store->pirate_shot_gold;
    ASSERT_GT(shot, 0);
    const int bossRange = store->changer_253_limit;
    ASSERT_GT(bossRange, 0);
    // Column 1 is beside the ship. A range of 2 from column 4 ends at column 2, still one short,
    // so no shot is fired. The boss starts its range away from column 1, for example at column 4
    // for a range of 3.
    struct {
        const char* what;
        int kind, power, startColumn;
        int endColumn;
        bool fires;
    } cases[] = {
        {"two cells away with range 1: one cell and a shot", 251, 1, 2, 1, true},
        {"beside the ship: a shot without moving", 251, 1, 1, 1, true},
        {"four cells away with range 2: two cells, no shot", 252, 2, 4, 2, false},
        {"the boss sails its tuning range", 253, 99, 1 + bossRange, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bottom = "38 23 23 23 23 23";
        // A cell takes three characters, so column 2 starts at character 6. Two digits give way to
        // three, which shifts just the cells behind it. The row has six cells, so a boss range
        // above 4 would not fit.
        bottom.replace(static_cast<size_t>(c.startColumn) * 3, 2, std::to_string(c.kind));
        ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                               "23 23 23 23 23 23", "23 23 23 23 23 23", bottom}));
        Puzzle* pirate = _board->GetPuzzle(c.startColumn, 0);
        pirate->SetPower(c.power);
        // Refilled for each case, as the shots of earlier cases would otherwise add up; 100 - shot
        // holds as long as a shot costs no more than 100.
        Profile::getInstance()->SetGold(100);
        _longest = 0.0f;
        _sounds.clear();
        _board->UpdatePirate(pirate, _longest, _sounds);
        advance(3.0);
        EXPECT_EQ(cellOf(pirate), std::make_pair(c.endColumn, 0));
        EXPECT_EQ(_board->GetPuzzle(c.endColumn, 0), pirate);
        EXPECT_EQ(Profile::getInstance()->Gold, c.fires ? 100 - shot : 100);
        EXPECT_EQ(_board->GetPuzzleIds().size(), 37u) << "the water behind the pirate is filled";
        EXPECT_EQ(_board->CountPuzzlesOfKind(c.kind), 1);
    }
}

TEST_F(WhirlAndPirateTest, AShotNeverTakesMoreGoldThanThePlayerHas)
{
    const int shot = DefinitionsManager::getInstance()->pirate_shot_gold;
    struct {
        const char* what;
        // With 5 gold and -10 pending the player really has -5, so nothing may be taken and 5
        // stays. With half a shot in the purse it ends at 0 and not below.
        int gold, pending, after;
    } cases[] = {
        {"no gold: nothing taken", 0, 0, 0},
        {"less than a shot: all of it", shot / 2, 0, 0},
        {"a spend pending below zero: nothing taken", 5, -10, 5},
        {"plenty: one shot", shot * 3, 0, shot * 2},
    };
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "23 23 23 23 23 23", "38 251 23 23 23 23"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile* profile = Profile::getInstance();
        profile->SetGold(c.gold);
        profile->PendingGoldChange = c.pending;
        // Counts the animation nodes directly under the board; the cast gives null for other
        // children, which add 0.
        auto shots = [this] {
            int count = 0;
            for (kiln::Node* child : _board->getChildren())
                count += dynamic_cast<SamAnim::SamAnimNode*>(child) != nullptr;
            return count;
        };
        // No time passes between cases, so animations of earlier shots may still be there; the
        // count is compared with the one just before this shot.
        const int before = shots();
        _board->ShootThePlayer(_board->GetPuzzle(1, 0), ship());
        EXPECT_EQ(shots(), before + 1) << "the shot's animation plays whatever the purse holds";
        EXPECT_EQ(profile->Gold, c.after);
        EXPECT_GE(profile->Gold, 0);
        // The profile is shared, so a pending change is not left behind for whoever uses it next.
        profile->PendingGoldChange = 0;
    }
}

TEST_F(WhirlAndPirateTest, APirateWithNoWayToTheShipGoesTowardTheNearestWater)
{
    // Coins (33) are no water for the ship: the ship is walled in.
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "33 33 23 23 23 23", "38 33 23 23 23 251", "33 33 23 23 23 23"}));
    Puzzle* pirate = _board->GetPuzzle(5, 1);
    testing::internal::CaptureStdout();
    const std::vector<Puzzle*> path = _board->FindPathToShip(pirate, ship());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("There is no way between pirate and players ship, yargh"), std::string::npos);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), pirate);
    // The coins fill columns 0 and 1 around the ship, diagonals included, so column 2 is the
    // closest the pirate can come. Just the column is checked, as more than one cell there could
    // serve.
    EXPECT_EQ(path.back()->GetColumn(), 2) << "the water nearest the ship";
    // The search leaves no scratch behind on the pieces.
    for (Puzzle* piece : path) {
        EXPECT_EQ(piece->mPathParent, nullptr);
        EXPECT_EQ(piece->mPathCostSoFar, 0);
    }
}

TEST_F(WhirlAndPirateTest, PirateDialogsFollowTheirTutorials)
{
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "23 23 23 23 23 23", "38 23 23 23 23 251"}));
    gametest::EventLog dialogs({kORVEventDisplayDialog});
    // Placed since the last wait, tutorial 52 not yet played: no dialog.
    _board->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(dialogs.count(kORVEventDisplayDialog), 0);
    gametest::markTutorialsPlayed({52});
    // Laid out again because the wait above already used up the first placement; marking the
    // tutorial as played would not bring a dialog without a new one.
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "23 23 23 23 23 23", "38 23 23 23 23 251"}));
    _board->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(dialogs.count(kORVEventDisplayDialog), 1);
    // Nothing placed since: no second dialog.
    _board->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    // The log adds up over the whole test, so 1 means that this last wait posted nothing.
    EXPECT_EQ(dialogs.count(kORVEventDisplayDialog), 1);
}
