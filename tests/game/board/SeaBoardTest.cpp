// The sea board played by touches: the ship placed on a new sea, a voyage
// through the state machine, the ship's range, the shots at pirates on the
// way, a chest stopping the voyage until its popup is gone, island chains on
// their own budget, the bonus island, and the ship in the snapshots.
#include <algorithm>

#include "SeaBoardFixture.h"

#include "Board/ExperienceDrop.h"
#include "Data/DefinitionsManager.h"
#include "Data/TreasureDefinition.h"
#include "Profile/Profile.h"
#include "UI/MWPopup.h"
#include "kiln/2d/Label.h"

using boardtest::EventLog;
using boardtest::SeaBoardFixture;

namespace {
// The chest popup as the board hears of it: only its type matters here.
class ChestPopupProbe : public MWPopup {
public:
    ChestPopupProbe() : MWPopup(nullptr, 19) {}
    // Left empty because the probe is never put into a scene; it serves only as the payload of the
    // popup event.
    void SetTouchEnabled(bool) override {}
};

// A sea of shallows (23) with the ship in the bottom left corner on a swell
// and a row of swells (28) to sail along.
const std::vector<std::string> kSwellRow = {
    "23 23 23 23 23 23",
    "23 23 23 23 23 23",
    "23 23 23 23 23 23",
    "23 23 23 23 23 23",
    "23 23 23 23 23 23",
    "38 28 28 28 28 28",
};
} // namespace

// Adds a profile and an owner for the rules. The tests share an order: make the sea, adjust its
// rules, lay it out, then set the power of single pieces, which the layout does not carry.
class SeaBoardTest : public SeaBoardFixture {
protected:
    void SetUp() override
    {
        SeaBoardFixture::SetUp();
        // The boss test reads its result from this profile.
        Profile::create();
    }

    // A sea whose refills bring only shallows (unless a kind is asked for).
    void makeShallowsSea(int range = 8, bool bonusIsland = false, int islandMoves = 10, int islandUsed = 0)
    {
        // With 28 at 0 and 23 at 1, a random refill can bring only 23, so a piece of another kind
        // after a move comes from the layout or from a rule under test.
        _rules = makeSeaRules(seaKinds(0.0f, 1.0f), range, bonusIsland);
        ASSERT_NE(makeSea(_rules.get(), 30, islandMoves, islandUsed), nullptr);
    }

    // Needs a sea made beforehand. The grid comes from the layout, so BuildGrid is not called.
    void startSea(const std::vector<std::string>& layout, int beneath = 28)
    {
        ASSERT_TRUE(layOutSea(layout, beneath));
        start();
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }

    // Must outlive the board, so tests that loop remove their board before the next round assigns
    // new rules.
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(SeaBoardTest, ANewSeaPutsTheShipOnAnOrdinaryPieceItRemembers)
{
    _rules = makeSeaRules(seaKinds(), 8);
    // The ship's place comes from the random source, so several seeds are tried instead of
    // trusting one lucky spot.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        GameRandom::Seed(seed);
        ASSERT_NE(makeSea(_rules.get()), nullptr);
        _board->BuildGrid();
        ASSERT_NE(ship(), nullptr);
        // A single ship, and the next check ties the grid's cell to the very object ship()
        // returns.
        EXPECT_EQ(_board->CountPuzzlesOfKind(38), 1);
        EXPECT_EQ(_board->GetPuzzle(ship()->GetColumn(), ship()->GetRow()), ship());
        // Only 28 and 23 have a refill probability above 0 here, so the ship can have replaced
        // nothing else.
        const int beneath = sea()->GetPuzzleBeneath();
        EXPECT_TRUE(beneath == 28 || beneath == 23) << beneath;
        // The counts leave the ship out; the kinds on the board include what
        // it stands on.
        EXPECT_EQ(_board->CountPuzzlesByType().count(38), 0u);
        // The kind beneath is appended after the cells, which is why it is looked for at the back
        // of the list.
        const std::vector<int> ids = _board->GetPuzzleIds();
        EXPECT_EQ(ids.back(), beneath);
        EXPECT_EQ(ship()->getLocalZOrder(), 64);
        // The board leaves the scene before its pointer is cleared, and the next seed starts with
        // no board.
        _scene->removeChild(_board);
        _board = nullptr;
    }
}

TEST_F(SeaBoardTest, AVoyagePassesTheStatesCollectsTheChainAndLeavesTheShipOnItsLastCell)
{
    makeShallowsSea();
    startSea(kSwellRow, 28);
    EventLog events({kORVEventPuzzlesCollected, kORVEventPuzzlesMoveDone, kORVEventShipMovementEnded,
                     kORVEventSeaBoardShipMovementChainStarted, kORVEventSeaBoardTouchEnded});
    // Taken after the start, so only saves made by the voyage count.
    const int savesBefore = _board->GetSaveCount();
    // The order of states can be seen only in the log. The capture covers just the drag and the
    // wait, so the start's own states stay out of the list.
    testing::internal::CaptureStdout();
    // A chain of four cells: the ship's own at column 0 and three swells, the last of which is
    // where it stops.
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    advance(3.0);
    const std::vector<std::string> states = statesIn(testing::internal::GetCapturedStdout());
    const std::vector<std::string> expected = {
        "BOARD_STATE_SPAWNING_NEW_PUZZLES",       "BOARD_STATE_DISCOVERING_NEW_PUZZLES",
        "BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES", "BOARD_STATE_UPDATING_MORPHERS",
        "BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS", "BOARD_STATE_UPDATING_OBSTACLES_CHANGERS",
        "BOARD_STATE_CLEANUP_OBSTACLES",          "BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING",
        "BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING", "BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED",
        "BOARD_STATE_NO_MORE_MOVES",              "BOARD_STATE_CLEANUP_AFTER_MOVE",
        "BOARD_STATE_WAITING_FOR_INPUT",
    };
    // Compares the whole list, so a state that is skipped, repeated or out of order fails.
    EXPECT_EQ(states, expected);
    EXPECT_EQ(_board->GetSaveCount(), savesBefore + 1);
    EXPECT_EQ(events.count(kORVEventSeaBoardShipMovementChainStarted), 1);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    EXPECT_EQ(events.count(kORVEventShipMovementEnded), 1);
    EXPECT_EQ(events.count(kORVEventSeaBoardTouchEnded), 1);
    // A voyage costs a move, not an island move.
    EXPECT_EQ(_seaBar->GetMovesUsed(), 1);
    EXPECT_EQ(_seaBar->GetSecondaryUsed(), 0);
    // The ship stands on the last chained cell, on its kind; the cell it left
    // and the cells it sailed over rise as the other line's base kind.
    ASSERT_NE(ship(), nullptr);
    // Place, grid cell and drawn position are checked apart, because the ship's own coordinates,
    // the board's grid and the node on screen must all agree.
    EXPECT_EQ(ship()->GetColumn(), 3);
    EXPECT_EQ(ship()->GetRow(), 0);
    EXPECT_EQ(_board->GetPuzzle(3, 0), ship());
    EXPECT_EQ(ship()->getPosition(), _board->GetCellPosition(3, 0));
    // Column 3 held a swell when the ship arrived, so 28 is what it now stands on.
    EXPECT_EQ(sea()->GetPuzzleBeneath(), 28);
    EXPECT_EQ(kindAt(0, 0), 23) << "the ship's old cell takes the replacement of what it stood on";
    EXPECT_EQ(kindAt(1, 0), 23);
    EXPECT_EQ(kindAt(2, 0), 23);
    // The first swell past the end of the chain is untouched.
    EXPECT_EQ(kindAt(4, 0), 28);
    EXPECT_EQ(_board->GetPuzzleIds().size(), 37u) << "every cell is filled, plus the kind beneath the ship";
    // Three legs, each one column to the right along row 0, so three equal values.
    EXPECT_EQ(sea()->GetShipDirections(), (std::vector<int>{3, 3, 3}));
    EXPECT_TRUE(_board->IsTouchEnabled());
}

// A popup opening over the sea while a voyage is drawn turns the board's
// touches off under the finger, whose end the board then never hears: the
// voyage is let go unplayed, and the ship sails again once the touches are
// back (it kept its place at the voyage's head, and no voyage started).
TEST_F(SeaBoardTest, AVoyageWhoseTouchesAreTurnedOffIsLetGoAndTheShipSailsAgain)
{
    makeShallowsSea();
    startSea(kSwellRow, 28);
    // The log covers both halves of the test, so the counts at the end are totals for the dropped
    // voyage and the played one.
    EventLog events({kORVEventShipMovementEnded, kORVEventSeaBoardTouchEnded, kORVEventPuzzlesCollected});
    // The finger goes down and moves but is not lifted, which leaves a voyage drawn and unplayed.
    down(0, 0);
    moveTo(1, 0);
    moveTo(2, 0);
    // Checked first, so that the return to Normal below is a real change.
    ASSERT_NE(ship()->GetVisualState(), Puzzle::Normal) << "the ship heads the voyage drawn";
    ASSERT_TRUE(_board->IsBoardShaded());

    _board->SetTouchEnabled(false);
    for (int column : {0, 1, 2})
        EXPECT_EQ(_board->GetPuzzle(column, 0)->GetVisualState(), Puzzle::Normal) << column;
    EXPECT_FALSE(_board->IsBoardShaded());
    // The end is reported though the ship never sailed, because listeners that showed something at
    // the start of the drawing wait for it.
    EXPECT_EQ(events.count(kORVEventShipMovementEnded), 1) << "the moves bar's sailor goes";
    EXPECT_EQ(events.count(kORVEventSeaBoardTouchEnded), 1) << "and its scope";
    // The finger is lifted only now, with touches off; this late end must not play the dropped
    // chain.
    up(2, 0);
    advance(3.0);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 0) << "no voyage was played";
    EXPECT_EQ(_seaBar->GetMovesUsed(), 0);
    // Still in its corner, and so able to head the next drag.
    EXPECT_EQ(_board->GetPuzzle(0, 0), ship());

    _board->SetTouchEnabled(true);
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    advance(3.0);
    // One in total: the dropped voyage added nothing.
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    EXPECT_EQ(_seaBar->GetMovesUsed(), 1);
    EXPECT_EQ(ship()->GetColumn(), 3);
}

TEST_F(SeaBoardTest, TheShipTakesAsManyPiecesAsItsRangeAndNoMore)
{
    // Ranges up to 3 keep the cell just past the range, column 4 at most, on the six-column board.
    for (int range : {1, 2, 3}) {
        SCOPED_TRACE(range);
        makeShallowsSea(range);
        startSea(kSwellRow);
        // The drag passes over all five swells whatever the range, so it is the range that ends
        // the chain and not the finger.
        down(0, 0);
        for (int c = 1; c <= 5; ++c)
            moveTo(c, 0);
        // The ship counts in the chain but not in its range: range 2 gives three pieces, the ship
        // and two swells.
        EXPECT_EQ(static_cast<int>(_board->GetChain().size()), range + 1);
        // The piece beyond the range is dimmed while the chain is drawn.
        EXPECT_EQ(_board->GetPuzzle(range + 1, 0)->GetVisualState(), Puzzle::Dimmed);
        EXPECT_TRUE(_board->GetConnectablePuzzleIdsForChain(_board->GetChain()).empty())
            << "the move search sees no further piece either";
        // Lifted over the last chained cell, where the ship is then expected.
        up(range, 0);
        advance(3.0);
        EXPECT_EQ(ship()->GetColumn(), range);
        // Must come before the next round, which replaces the rules and settings this board points
        // to.
        _scene->removeChild(_board);
        _board = nullptr;
    }
}

TEST_F(SeaBoardTest, TheShipAloneChangesNothingAndReportsAFailedVoyage)
{
    makeShallowsSea();
    startSea(kSwellRow);
    EventLog events({kORVEventShipMovementEnded, kORVEventPuzzlesCollected});
    // Compared whole afterwards, so a refill or shuffle anywhere on the board would show.
    const std::vector<int> before = kindsOnBoard();
    // Pressed and lifted on the ship's cell: a chain of one, below the ship's minimum of 2.
    down(0, 0);
    up(0, 0);
    advance(1.0);
    // The end is still reported, but nothing is collected and no move is spent.
    EXPECT_EQ(events.count(kORVEventShipMovementEnded), 1);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 0);
    EXPECT_EQ(kindsOnBoard(), before);
    EXPECT_EQ(_seaBar->GetMovesUsed(), 0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(SeaBoardTest, APirateBesideTheWayIsShotOnceAndNewPiecesFromThereRiseLater)
{
    // One shot takes one hit point: power 2 becomes 1 and the pirate stays, power 1 becomes 0 and
    // it is defeated.
    struct {
        const char* what;
        int power;
        bool defeated;
    } cases[] = {{"a pirate of two hit points keeps one", 2, false}, {"a pirate of one hit point goes", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeShallowsSea();
        // Kind 24 is not in the layout and has refill probability 0, so finding it in the pirate's
        // cell can only mean the reward. It is set after makeShallowsSea, which builds new rules.
        _rules->PirateRewardPuzzleId = 24;
        startSea({
            "23 23 23 23 23 23",
            "23 23 23 23 23 23",
            "23 23 23 23 23 23",
            "23 23 23 23 23 23",
            "23 23 251 23 23 23",
            "38 28 28 28 28 28",
        });
        // Set after the layout, which gives only the kinds.
        _board->GetPuzzle(2, 1)->SetPower(c.power);
        EventLog events({kORVEventDefeatedPirate});
        // The pirate is beside chain step 1 (cell 1,0) and 2; step 1 shoots.
        drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        // Late enough for the ship's old cell to have risen, and well before the 0.7 s that hold
        // back the shooting step's cell.
        advance(0.3);
        EXPECT_TRUE(_board->GetPuzzle(0, 0)->isVisible()) << "the ship's old cell rises at once";
        EXPECT_FALSE(_board->GetPuzzle(1, 0)->isVisible()) << "the shooting step rises 0.7 s later";
        advance(3.0);
        EXPECT_EQ(events.count(kORVEventDefeatedPirate), c.defeated ? 1 : 0);
        if (c.defeated) {
            EXPECT_EQ(kindAt(2, 1), 24) << "the village's sea replacement takes the pirate's cell";
        } else {
            EXPECT_EQ(kindAt(2, 1), 251);
            // Less by one only, though the voyage passes the pirate on more than one step.
            EXPECT_EQ(_board->GetPuzzle(2, 1)->GetPower(), c.power - 1);
        }
        EXPECT_EQ(ship()->GetColumn(), 3);
        EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        _scene->removeChild(_board);
        _board = nullptr;
    }
}

TEST_F(SeaBoardTest, DefeatingTheBossIsRememberedAndTheMoveCannotBeTakenBack)
{
    makeShallowsSea();
    _rules->PirateRewardPuzzleId = 28;
    startSea({
        "23 23 23 23 23 23",
        "23 23 23 23 23 23",
        "23 23 23 23 23 23",
        "23 23 23 23 23 23",
        "23 23 253 23 23 23",
        "38 28 28 28 28 28",
    });
    // One hit point, so the single shot of this voyage sinks the boss.
    _board->GetPuzzle(2, 1)->SetPower(1);
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    advance(3.0);
    // Kept in the profile and not on the board, so it outlasts this sea.
    EXPECT_TRUE(Profile::getInstance()->DefeatedPirateBoss);
    // The boss's defeat has its tutorial (beside those the waiting board asks for).
    const std::vector<int>& asked = gametest::tutorialRequests();
    // Counts only this request, as the list also holds others made while the board waited.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 48), 1);
    EXPECT_EQ(_board->CountPuzzlesOfKind(253), 0);
    // An ordinary voyage can be taken back, as the snapshot test below does; this one cannot.
    EXPECT_FALSE(_board->CanRestorePreviousMove());
}

TEST_F(SeaBoardTest, AChestOnTheWayStopsTheShipUntilItsPopupIsGone)
{
    makeShallowsSea();
    ASSERT_TRUE(layOutSea({
        "23 23 23 23 23 23",
        "23 23 23 23 23 23",
        "23 23 23 23 23 23",
        "23 23 23 23 23 23",
        "23 23 23 23 23 23",
        "38 113 28 28 28 28",
    }));
    start();
    // Follows from the chest flag that layOutSea sets in the snapshot when it meets a 113.
    ASSERT_TRUE(_board->HasChestOnBoard());
    drag({{0, 0}, {1, 0}, {2, 0}});
    // Long enough to reach the chest at column 1, with the leg to column 2 still to sail.
    advance(1.5);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_OPENING_CHEST);
    EXPECT_EQ(ship()->getPosition(), _board->GetCellPosition(1, 0)) << "the ship waits on the chest's cell";
    // The rest of the voyage is held by the ship and runs once the popup has gone.
    EXPECT_FALSE(ship()->GetPendingActions().empty());
    // More waiting changes nothing, which shows that the stop ends with an event and not with a
    // timer.
    advance(2.0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_OPENING_CHEST) << "nothing moves on while the popup is open";

    // The event carries a bare pointer to the popup, so the probe is kept until the voyage has run
    // out and released only then.
    auto* popup = new ChestPopupProbe();
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventPopupDestroyed", kORVEventPopupDestroyed,
                               new ORVEventData<MWPopup*>(popup)));
    advance(3.0);
    popup->release();
    // The held leg is sailed to its end, column 2, and the ship has nothing left to do.
    EXPECT_EQ(ship()->getPosition(), _board->GetCellPosition(2, 0));
    EXPECT_TRUE(ship()->GetPendingActions().empty());
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_FALSE(_board->HasChestOnBoard());
}

TEST_F(SeaBoardTest, IslandChainsUseIslandMovesAndStopWhenTheyRunOut)
{
    // A single island move, so the first island chain uses up the budget.
    makeShallowsSea(8, false, 1, 0);
    startSea(kSwellRow);
    // Row 1 holds only shallows, so the chain has no ship in it and is charged to the island
    // moves.
    drag({{0, 1}, {1, 1}, {2, 1}});
    advance(3.0);
    EXPECT_EQ(_seaBar->GetSecondaryUsed(), 1);
    EXPECT_EQ(_seaBar->GetMovesUsed(), 0);
    // The piece stands among others of its kind, so it is the spent budget that refuses it.
    EXPECT_FALSE(sea()->CanStartIslandChain(_board->GetPuzzle(3, 3)));
    // No island moves left: the shallows cannot start a chain.
    const std::vector<int> before = kindsOnBoard();
    drag({{3, 3}, {4, 3}, {5, 3}});
    advance(3.0);
    // Neither the grid nor the count moves: a refused chain costs nothing.
    EXPECT_EQ(kindsOnBoard(), before);
    EXPECT_EQ(_seaBar->GetSecondaryUsed(), 1);
}

TEST_F(SeaBoardTest, TheBonusIslandIsPlacedOnceWhenTheIslandMovesRunOut)
{
    // The bonus island is switched on and there is one island move, so the first chain brings the
    // moment it is placed.
    makeShallowsSea(8, true, 1, 0);
    startSea(kSwellRow);
    EXPECT_FALSE(_board->IsBonusIslandSpawned());
    drag({{0, 1}, {1, 1}, {2, 1}});
    advance(3.0);
    EXPECT_TRUE(_board->IsBonusIslandSpawned());
    EXPECT_EQ(_board->CountPuzzlesOfKind(113), 1);
    Puzzle* chest = _board->GetChestPiece();
    ASSERT_NE(chest, nullptr);
    // The ship has not sailed yet, so the distance is measured from its corner.
    EXPECT_GT(Board::GetCellDistance(chest, ship()), 3) << "the island lies far from the ship";
    // A voyage later: no second island.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    EXPECT_EQ(_board->CountPuzzlesOfKind(113), 1);
}

TEST_F(SeaBoardTest, TheShipIsStoredInTheSnapshotAndComesBackFromIt)
{
    makeShallowsSea();
    startSea(kSwellRow, 28);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    // The move was saved when it ended, so the snapshot already holds the ship's new place.
    BoardSave* current = _board->GetCurrentSnapshot();
    EXPECT_EQ(current->Ship.column, 2);
    EXPECT_EQ(current->Ship.row, 0);
    EXPECT_EQ(current->Ship.puzzleBeneath, 28);
    const std::vector<int> grid = kindsOnBoard();
    // Take the move back: the ship returns to its corner on its swell.
    ASSERT_TRUE(_board->RestorePreviousMove());
    EXPECT_EQ(ship()->GetColumn(), 0);
    EXPECT_EQ(ship()->GetRow(), 0);
    EXPECT_EQ(_board->GetPuzzle(0, 0), ship());
    EXPECT_EQ(_board->CountPuzzlesOfKind(38), 1);
    // This cell had risen as 23 after the voyage, so 28 shows that the old grid is back and not
    // only the ship.
    EXPECT_EQ(kindAt(1, 0), 28);
    // A snapshot whose ship cell holds no ship is not resumed.
    BoardSave broken = *_board->GetCurrentSnapshot();
    // The cell at column 3, row 3 holds shallows, so the ship's record and the grid disagree.
    broken.Ship = {3, 3, 1, 28};
    EXPECT_FALSE(_board->RestoreFromStateSave(&broken));
    // The refused snapshot has left the board as it was.
    EXPECT_EQ(_board->GetPuzzle(0, 0), ship());
    (void)grid;
}

TEST_F(SeaBoardTest, TheBonusIslandsTreasureIsDrawnByTheVillagesWeights)
{
    // With one weight at 0 the draw has a single possible result, so no seed is needed. With both
    // at 0 there is nothing to draw.
    struct {
        const char* what;
        float gold, runes;
        int expected; // treasure id, 0 for none
    } cases[] = {
        {"gold only", 1.0f, 0.0f, 12},
        {"runes only", 0.0f, 2.0f, 13},
        {"no weight at all: no reward, no crash", 0.0f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _rules = makeSeaRules(seaKinds(0.0f, 1.0f), 8, true);
        // Filled in before the board is made, which is why this test builds its rules itself
        // instead of using makeShallowsSea.
        _rules->TreasureWeights = {{12, c.gold}, {13, c.runes}};
        ASSERT_NE(makeSea(_rules.get(), 30, 1, 0), nullptr);
        startSea(kSwellRow);
        drag({{0, 1}, {1, 1}, {2, 1}});
        advance(3.0);
        ASSERT_TRUE(_board->IsBonusIslandSpawned());
        // The chest is placed in all three cases; only what it holds depends on the weights.
        EXPECT_EQ(_board->CountPuzzlesOfKind(113), 1);
        TreasureDefinition* reward = _board->GetTreasureReward();
        // A missing reward is null and is read as 0, to match the table.
        EXPECT_EQ(reward ? reward->id : 0, c.expected);
        _scene->removeChild(_board);
        _board = nullptr;
    }
}

TEST_F(SeaBoardTest, AVoyageRefillsWithItsOwnReplacementsWhateverWaitsInThePool)
{
    makeShallowsSea();
    startSea(kSwellRow, 28);
    // A coin left waiting in the pool from an earlier step.
    _board->GetPuzzleFactory()->AddPuzzleToPool(33, false);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    EXPECT_EQ(kindAt(0, 0), 23) << "the ship's old cell takes the replacement of the swell it stood on";
    EXPECT_EQ(kindAt(1, 0), 23);
    EXPECT_EQ(ship()->GetColumn(), 2);
    // The voyage's replacements do not draw on the pool, so the coin is not used up.
    EXPECT_EQ(_board->CountPuzzlesOfKind(33), 0) << "the coin still waits";
}

TEST_F(SeaBoardTest, ASunkPirateRisesAsItsExperienceWhereTheBoardGrantsAny)
{
    struct {
        const char* what;
        bool grantsExperience;
        int drops;
    } cases[] = {{"a village board shows the sloop's experience", true, 1},
                 {"a board that grants none shows nothing", false, 0}};
    // Read from the content tables, so the label checked below follows them when they change.
    const int experience = DefinitionsManager::getInstance()->GetPuzzleDefinition(251)->GetExperienceWithBonus();
    ASSERT_GT(experience, 0) << "sinking a sloop is worth experience";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeShallowsSea();
        // Set on the fresh rules of each round, since makeShallowsSea replaces them.
        _rules->GrantsExperience = c.grantsExperience;
        startSea({
            "23 23 23 23 23 23",
            "23 23 23 23 23 23",
            "23 23 23 23 23 23",
            "23 23 23 23 23 23",
            "23 23 251 23 23 23",
            "38 28 28 28 28 28",
        });
        _board->GetPuzzle(2, 1)->SetPower(1);
        // Kept in world space because the pirate belongs to the board while the drop is a child of
        // the scene; each converts through its own node.
        const kiln::Vec2 where = _board->convertToWorldSpace(_board->GetCellPosition(2, 1));
        drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        // Early enough to find the drop still in the scene; by the end of the next wait it is
        // gone.
        advance(0.8);
        std::vector<ExperienceDrop*> drops;
        for (kiln::Node* child : _scene->getChildren())
            if (auto* drop = dynamic_cast<ExperienceDrop*>(child))
                drops.push_back(drop);
        // Asserted and not just expected, because the checks below read the first drop.
        ASSERT_EQ(static_cast<int>(drops.size()), c.drops);
        if (c.drops) {
            EXPECT_EQ(drops[0]->getPosition(), _scene->convertToNodeSpace(where)) << "where the pirate sank";
            EXPECT_EQ(drops[0]->GetIconKind(), ExperienceDrop::kExperienceStar);
            EXPECT_EQ(drops[0]->getLocalZOrder(), ExperienceDrop::kBoardSceneZOrder);
            auto* label = dynamic_cast<kiln::Label*>(drops[0]->GetContent()->getChildren().at(0));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "+" + std::to_string(experience));
        }
        advance(3.0);
        // The scene is kept between the rounds, so a drop left behind would be counted in the next
        // one.
        for (kiln::Node* child : _scene->getChildren())
            EXPECT_EQ(dynamic_cast<ExperienceDrop*>(child), nullptr) << "the drop takes itself away";
        _scene->removeChild(_board);
        _board = nullptr;
    }
}
