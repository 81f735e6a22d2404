// Treasure hunts and presents on small farms, played by touches: a chain
// from the map over its path to the chest opens the chest and pays its
// reward; a chest without a reward still moves the board on; the map tool
// turns only ordinary pieces into the map and its chest; a present opens
// with a tap and tells what it held.
#include "ToolAndObstacleFixture.h"

#include "Data/ChestDefinition.h"
#include "Data/TreasureDefinition.h"

using boardtest::EventLog;
using boardtest::FarmRuleFixture;

class TreasureAndPresentTest : public FarmRuleFixture {
protected:
    // The hunt's map lies at the left of the bottom row, the clovers of its
    // path next to it and the chest at the right.
    void layOutHunt()
    {
        play(
            {
                "1 1 1 3 3",
                "3 3 3 3 3",
                "3 3 3 3 3",
                "85 1 1 1 103",
            },
            [](BoardSave& save) {
                save.Treasure.isMapPresent = true;
                save.Treasure.isChestPresent = true;
            });
    }
};

TEST_F(TreasureAndPresentTest, TheChoiceKeepsChestsWhosePathThisFarmCanDrawAndNeverAZeroWeight)
{
    layOutHunt();
    EventLog events({kORVEventBoardMapSpawned});
    for (int i = 0; i < 20; ++i) {
        _board->ChooseTreasure(1);
        ASSERT_NE(_board->GetTreasureChest(), nullptr);
        // Chest 2's path is barley, which this farm never draws.
        EXPECT_EQ(_board->GetTreasureChest()->id, 1);
        ASSERT_NE(_board->GetTreasureReward(), nullptr);
        EXPECT_GT(_board->GetTreasureReward()->weight, 0.0f);
        EXPECT_FALSE(_board->GetPuzzleFactory()->AreMapsEnabled()) << "one hunt at a time";
    }
    EXPECT_EQ(events.count(kORVEventBoardMapSpawned), 20);
}

TEST_F(TreasureAndPresentTest, AChainFromTheMapOverItsPathOpensTheChestAndPaysItsReward)
{
    layOutHunt();
    _board->ChooseTreasure(1);
    _board->SetTreasureDefinitions(1, 1, -1); // 50 gold
    Profile* profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(1);
    // Too short a path: the chest stays shut.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(1.0);
    EXPECT_EQ(_board->GetOpenedChestCount(), 0);
    // Off the path: only path pieces stay lit while a map chain runs.
    down(0, 0);
    EXPECT_EQ(at(0, 1)->GetVisualState(), Puzzle::Dimmed);
    EXPECT_EQ(at(1, 0)->GetVisualState(), Puzzle::Normal);
    up(0, 0);
    advance(1.0);
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    EXPECT_EQ(_board->GetState(), BOARD_STATE_OPENING_CHEST);
    EXPECT_EQ(_board->GetOpenedChestCount(), 1);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 50);
    // No scene shows the chest popup here, so nothing keeps the board waiting.
    advance(3.0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(_board->CountPuzzlesOfKind(85) + _board->CountPuzzlesOfKind(103), 0);
    EXPECT_FALSE(_board->HasTreasureMap());
    EXPECT_TRUE(_board->GetPuzzleFactory()->AreMapsEnabled());
    EXPECT_FALSE(_board->CanRestorePreviousMove()) << "an opened chest is not taken back";
}

TEST_F(TreasureAndPresentTest, AChestWithoutARewardStillMovesTheBoardOn)
{
    layOutHunt();
    _board->ChooseTreasure(1);
    _board->SetTreasureDefinitions(1, -1, -1);
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    advance(4.0);
    EXPECT_EQ(_board->GetOpenedChestCount(), 1);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(_board->GetPuzzleFactory()->AreMapsEnabled());
}

TEST_F(TreasureAndPresentTest, TheMapToolTurnsOnlyOrdinaryPiecesIntoTheMapAndItsChest)
{
    // Everything but two clovers is an obstacle or a present.
    play({
        "34 34 245 34 34",
        "34 1 34 34 34",
        "34 34 34 1 34",
        "35 35 35 35 35",
    });
    EventLog events({kORVEventBoardMapSpawned});
    const int waiting = _board->GetState();
    ASSERT_TRUE(_board->ForceSpawnMap(0)) << "the map and chest are on their way";
    ASSERT_TRUE(_board->HasTreasureMap());
    ASSERT_TRUE(_board->HasChestOnBoard());
    // The two pieces turn with their animation: still clovers as it starts,
    // and the board moves on only once the map has turned.
    EXPECT_EQ(kindAt(1, 2), 1);
    EXPECT_EQ(kindAt(3, 1), 1);
    EXPECT_EQ(_board->GetState(), waiting);
    advance(1.0);
    const std::set<int> converted = {kindAt(1, 2), kindAt(3, 1)};
    EXPECT_EQ(converted, (std::set<int>{85, 103}));
    EXPECT_EQ(kindAt(2, 3), 245);
    EXPECT_EQ(_board->CountPuzzlesOfKind(34), 12);
    EXPECT_EQ(events.count(kORVEventBoardMapSpawned), 1);
    // While a map lies, the tool does nothing, and says so.
    EXPECT_FALSE(_board->ForceSpawnMap(0));
    EXPECT_EQ(events.count(kORVEventBoardMapSpawned), 1);
}

TEST_F(TreasureAndPresentTest, APresentOpensWithATapTellsWhatItHeldAndNeverLeavesTheBoardWaiting)
{
    play({"3 3 3 3 3", "3 3 3 3 3", "3 245 3 3 3", "3 3 3 3 3"},
         [](BoardSave& save) { save.Presents.push_back({10, 1, 1}); });
    ASSERT_EQ(_board->GetPresents().size(), 1u);
    EventLog events({kORVEventPresentOpened});
    drag({{1, 1}});
    EXPECT_EQ(_board->GetState(), BOARD_STATE_OPENING_PRESENT);
    EXPECT_EQ(events.count(kORVEventPresentOpened), 1);
    EXPECT_TRUE(_board->GetPresents().empty());
    // No discovery popup opened (no scene shows one here): nothing keeps
    // the board waiting.
    advance(3.0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_FALSE(_board->CanRestorePreviousMove()) << "an opened present is not taken back";

    // A present that holds nothing opens too.
    play({"3 3 3 3 3", "3 3 3 3 3", "3 245 3 3 3", "3 3 3 3 3"});
    drag({{1, 1}});
    EXPECT_EQ(events.count(kORVEventPresentOpened), 2);
    advance(3.0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

// The first farm that would not end: a map next to its chest and nothing
// else to chain. The possible-move search counts exactly the chains a finger
// can draw; with none left the board says it is blocked and collects its
// ordinary pieces (the map and the chest stay), then plays on.
TEST_F(TreasureAndPresentTest, AMapNextToItsChestIsAMoveOnlyWhereAFingerCanDrawIt)
{
    const std::vector<std::string> layout = {"1 2 3 5 1", "3 5 1 2 3", "1 2 3 5 1", "85 103 5 2 3"};
    struct {
        const char* what;
        int chest;         // the hunt's chest record, -1 none
        bool huntOn;       // the board runs the map's hunt
        bool drawable;     // map -> chest is a chain a finger draws
    } cases[] = {
        {"the hunt asks for a path of three clovers", 1, true, false},
        {"the hunt is over and its map lies on", -1, false, false},
        {"the hunt asks for no path", -1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(layOut(layout, [&c](BoardSave& save) {
            save.Treasure.chestDefinitionId = c.chest;
            save.Treasure.isMapPresent = c.huntOn;
            save.Treasure.isChestPresent = c.huntOn;
        }));
        EXPECT_EQ(_board->HasPossibleMove(), c.drawable);
        EventLog events({kORVEventBoardBlocked, kORVEventBoardBlockResolved, kORVEventPuzzlesCollected});
        start();
        if (c.drawable) {
            EXPECT_EQ(events.count(kORVEventBoardBlocked), 0);
            ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
            drag({{0, 0}, {1, 0}});
            advance(3.0);
            EXPECT_EQ(_board->GetOpenedChestCount(), 1) << "the finger draws what the search counted";
            EXPECT_EQ(_board->CountPuzzlesOfKind(85) + _board->CountPuzzlesOfKind(103), 0);
            continue;
        }
        // Blocked: said, resolved, and the board waits for the player again.
        advance(3.0);
        EXPECT_EQ(events.count(kORVEventBoardBlocked), 1);
        EXPECT_EQ(events.count(kORVEventBoardBlockResolved), 1);
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        EXPECT_EQ(kindAt(0, 0), 85);
        EXPECT_EQ(kindAt(1, 0), 103);
        EXPECT_EQ(_board->CountPuzzlesOfKind(3), 18) << "every ordinary piece went and haystacks came";
        EXPECT_TRUE(_board->HasPossibleMove());
    }
}
