// Methane gas: pieces touching (also at a corner) form a group; a group of
// three warns for one move and explodes at the next unless it shrank; the
// blast spares lava and ends a treasure hunt. And the farm's background
// pieces that push the piece standing on them off the board.
#include "MineBoardFixture.h"

#include "Board/FarmBoard.h"

using boardtest::EventLog;
using boardtest::MineBoardFixture;

namespace {
bool isBlastKind(int kind)
{
    return kind == 11 || kind == 37 || kind == 36;
}
} // namespace

class GasTest : public MineBoardFixture {
protected:
    void SetUp() override
    {
        MineBoardFixture::SetUp();
        _rules = makeMineRules(mineKinds(), 30);
        ASSERT_NE(makeMine(_rules.get()), nullptr);
    }

    // Rows 5 and 4 as given over four rows of coal.
    void layOutTop(const std::string& row5, const std::string& row4)
    {
        ASSERT_TRUE(layOutMine({row5, row4, "13 13 13 13 13 13", "13 13 13 13 13 13", "13 13 13 13 13 13",
                                "13 13 13 13 13 13"}));
    }

    void coalMove()
    {
        drag({{0, 0}, {1, 0}, {2, 0}});
        advance(3.0);
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }

    std::vector<size_t> groupSizes()
    {
        std::vector<size_t> sizes;
        for (const std::vector<Puzzle*>& group : _board->GetGasGroups())
            sizes.push_back(group.size());
        return sizes;
    }

    std::unique_ptr<VillageRules> _rules;
};

TEST_F(GasTest, GasPiecesTouchingAlsoAtACornerFormOneGroup)
{
    struct Case {
        const char* row5;
        const char* row4;
        std::vector<size_t> sizes; // in the order the scan finds them
    };
    const Case cases[] = {
        {"36 11 11 11 11 11", "11 36 11 11 11 11", {2}},          // a corner
        {"36 36 11 11 11 11", "11 11 11 11 11 36", {2, 1}},       // apart
        {"11 36 11 36 11 11", "36 11 36 11 11 11", {4}},          // a zigzag of corners
        {"11 11 11 11 11 11", "11 11 11 11 11 11", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.row5) + " / " + test.row4);
        layOutTop(test.row5, test.row4);
        _board->BuildGasGroups();
        EXPECT_EQ(groupSizes(), test.sizes);
    }
}

TEST_F(GasTest, TwoGasPiecesNeverWarnAThirdWarnsAtTheEndOfTheMoveAndTheGroupExplodesAtTheNext)
{
    layOutTop("11 11 11 36 36 11", "11 11 11 13 13 13");
    start();
    coalMove();
    EXPECT_FALSE(_board->GetPuzzle(3, 5)->IsObstacleActive());
    EXPECT_FALSE(_board->GetPuzzle(4, 5)->IsObstacleActive());
    Puzzle* third = _board->GetPuzzle(5, 5);
    third->ChangeType(36);
    _board->AddObstacle(third);
    coalMove();
    for (int c : {3, 4, 5})
        EXPECT_TRUE(_board->GetPuzzle(c, 5)->IsObstacleActive()) << "warning on " << c;
    EventLog events({kORVAchievementEventObstacleFired});
    coalMove();
    EXPECT_EQ(events.count(kORVAchievementEventObstacleFired), 1);
    for (int c : {3, 4, 5}) {
        EXPECT_TRUE(isBlastKind(kindAt(c, 4))) << "the coal under the gas was blown up: " << kindAt(c, 4);
        EXPECT_TRUE(isBlastKind(kindAt(c, 5)));
        EXPECT_FALSE(_board->GetPuzzle(c, 5)->IsObstacleActive()) << "what is left is calm";
    }
}

TEST_F(GasTest, AWarnedGroupThatShrankBelowThreeCalmsDownInsteadOfExploding)
{
    layOutTop("11 11 11 36 36 36", "11 11 11 13 13 13");
    start();
    coalMove();
    ASSERT_TRUE(_board->GetPuzzle(5, 5)->IsObstacleActive());
    Puzzle* taken = _board->GetPuzzle(5, 5);
    _board->RemoveObstacle(taken);
    taken->ChangeType(11);
    EventLog events({kORVAchievementEventObstacleFired});
    coalMove();
    EXPECT_EQ(events.count(kORVAchievementEventObstacleFired), 0);
    EXPECT_EQ(kindAt(3, 5), 36);
    EXPECT_EQ(kindAt(4, 5), 36);
    EXPECT_FALSE(_board->GetPuzzle(3, 5)->IsObstacleActive());
    EXPECT_EQ(kindAt(3, 4), 13);
}

TEST_F(GasTest, TheBlastSparesLavaAndTurnsEverythingElseToEarthRubbleOrNewGas)
{
    layOutTop("11 11 264 36 36 36", "11 11 13 13 13 13");
    _board->BuildGasGroups();
    ASSERT_EQ(groupSizes(), (std::vector<size_t>{3}));
    for (Puzzle* gas : _board->GetGasGroups().front()) {
        gas->SetObstacleActive(true);
        gas->mActivatedThisTurn = false; // warned a move ago
    }
    Puzzle* lava = _board->GetPuzzle(2, 5);
    ASSERT_TRUE(_board->ExplodeRipeGasGroups());
    advance(1.0);
    EXPECT_EQ(_board->GetPuzzle(2, 5), lava);
    EXPECT_EQ(lava->GetPuzzleId(), 264);
    int newGas = 0;
    for (auto [c, r] : std::vector<std::pair<int, int>>{{3, 5}, {4, 5}, {5, 5}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}) {
        EXPECT_TRUE(isBlastKind(kindAt(c, r))) << c << "," << r << ": " << kindAt(c, r);
        if (kindAt(c, r) == 36) {
            ++newGas;
            const auto& obstacles = _board->GetObstacles();
            EXPECT_NE(std::find(obstacles.begin(), obstacles.end(), _board->GetPuzzle(c, r)), obstacles.end())
                << "new gas is an obstacle";
        }
    }
    EXPECT_LE(newGas, 3) << "about one in ten becomes gas";
    EXPECT_EQ(kindAt(1, 4), 11) << "two cells away is out of the blast";
    EXPECT_EQ(kindAt(2, 3), 13);
}

TEST_F(GasTest, ABlastThatTakesATreasureMapEndsTheHuntWithNothingPointingAtRubble)
{
    layOutTop("11 11 90 36 36 36", "11 11 13 13 13 13");
    _board->GetCurrentSnapshot()->Treasure.isMapPresent = true; // a hunt under way
    ASSERT_TRUE(_board->RestoreFromStateSave(nullptr));
    ASSERT_TRUE(_board->HasTreasureMap());
    _board->BuildGasGroups();
    for (Puzzle* gas : _board->GetGasGroups().front()) {
        gas->SetObstacleActive(true);
        gas->mActivatedThisTurn = false;
    }
    EventLog events({kORVEventMapDestroyed});
    ASSERT_TRUE(_board->ExplodeRipeGasGroups());
    advance(1.0);
    EXPECT_EQ(events.count(kORVEventMapDestroyed), 1);
    EXPECT_FALSE(_board->HasTreasureMap());
    EXPECT_EQ(kindAt(2, 5), 11);
}

// The farm's background pieces: a woken one under a piece pushes it off the
// board and takes its cell.
class ImmovableTest : public boardtest::BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        _rules = makeRules(6, 6, plainKinds());
        ASSERT_NE(makeBoard(_rules.get()), nullptr);
        ASSERT_TRUE(layOut({"1 1 2 2 3 3", "1 1 2 2 3 3", "5 5 1 1 2 2", "5 5 1 1 2 2", "2 2 3 3 5 5",
                            "2 2 3 3 5 5"}));
    }

    // A background piece under the piece at the cell, as a resumed board has it.
    Puzzle* putBackgroundUnder(int column, int row)
    {
        BoardSave* current = _board->GetCurrentSnapshot();
        current->BackgroundPuzzles.push_back({263, column, row});
        EXPECT_TRUE(_board->RestoreFromStateSave(nullptr));
        return _board->GetPuzzle(column, row)->GetPartner();
    }

    std::unique_ptr<VillageRules> _rules;
};

TEST_F(ImmovableTest, WithoutObstaclesTheStepMovesOnAtOnce)
{
    _board->SetHoldStateChanges(true);
    _board->UpdateObstacles_Immovables();
    EXPECT_EQ(_board->getActionByTag(Board::kDelayedStateTag), nullptr);
}

TEST_F(ImmovableTest, AWokenBackgroundPiecePushesThePieceAboveOffAndTakesItsCell)
{
    Puzzle* background = putBackgroundUnder(2, 2);
    ASSERT_NE(background, nullptr);
    Puzzle* above = _board->GetPuzzle(2, 2);
    ASSERT_NE(above, background);
    // Awake with its count run out: it fires on this step.
    background->SetObstacleActive(true);
    background->SetObstacleCounter(1);
    _board->SetHoldStateChanges(true);
    _board->UpdateObstacles_Immovables();
    EXPECT_NE(_board->getActionByTag(Board::kDelayedStateTag), nullptr) << "the step waits for the push";
    EXPECT_EQ(_board->GetPuzzle(2, 2), nullptr);
    advance(0.3);
    EXPECT_EQ(_board->GetPuzzle(2, 2), background);
    const auto& obstacles = _board->GetObstacles();
    EXPECT_EQ(std::find(obstacles.begin(), obstacles.end(), background), obstacles.end());
    EXPECT_TRUE(_board->GetBackgroundPieces().empty());
    EXPECT_EQ(background->GetPartner(), nullptr);
    EXPECT_TRUE(above->IsRemoved() || above->getNumberOfRunningActions() > 0);
}

TEST_F(GasTest, AWarnedPatchCanBeChainedAwayWhileItsKindTakesGasInItsChains)
{
    // Our content's gas takes no gas on warning (the village's chain rule
    // decides); here the kind itself takes it.
    DefinitionsManager::getInstance()->GetPuzzleDefinition(36)->AddConnectablePuzzleId(36);
    layOutTop("11 11 11 36 36 36", "11 11 11 13 13 13");
    start();
    coalMove();
    ASSERT_TRUE(_board->GetPuzzle(3, 5)->IsObstacleActive());
    EventLog events({kORVEventPuzzlesCollected, kORVAchievementEventObstacleFired});
    const std::vector<Puzzle*> patch = {_board->GetPuzzle(3, 5), _board->GetPuzzle(4, 5), _board->GetPuzzle(5, 5)};
    for (Puzzle* piece : patch)
        piece->retain(); // watched past their removal
    drag({{3, 5}, {4, 5}, {5, 5}});
    advance(3.0);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    // They left through the one removal routine: no list still holds them.
    for (Puzzle* piece : patch) {
        const auto& obstacles = _board->GetObstacles();
        EXPECT_EQ(std::find(obstacles.begin(), obstacles.end(), piece), obstacles.end());
        for (const std::vector<Puzzle*>& group : _board->GetGasGroups())
            EXPECT_EQ(std::find(group.begin(), group.end(), piece), group.end());
        piece->release();
    }
    EXPECT_EQ(events.count(kORVAchievementEventObstacleFired), 0) << "nothing left to explode";
    // Without a kind that takes gas, gas on warning makes a chain impossible.
    PuzzleDefinition* gas = DefinitionsManager::getInstance()->GetPuzzleDefinition(36);
    gas->connections.puzzleIds.erase(36);
    std::vector<Puzzle*> chain;
    for (int c : {0, 1, 2}) {
        Puzzle* piece = _board->GetPuzzle(c, 5);
        piece->ChangeType(36);
        piece->SetObstacleActive(true);
        chain.push_back(piece);
    }
    EXPECT_EQ(_board->GetRequiredChainLength(chain), 1000);
    chain.front()->SetObstacleActive(false);
    chain[1]->SetObstacleActive(false);
    chain[2]->SetObstacleActive(false);
    EXPECT_EQ(_board->GetRequiredChainLength(chain), 3);
}

TEST_F(GasTest, GasOffTheObstacleListIsGroupedAgainAllTheSame)
{
    // The final collection empties the obstacle list; gas grouped before
    // must not stay marked and drop out of every later grouping.
    layOutTop("36 36 36 11 11 11", "11 11 11 11 11 11");
    _board->BuildGasGroups();
    ASSERT_EQ(groupSizes(), (std::vector<size_t>{3}));
    const std::vector<Puzzle*> obstacles = _board->GetObstacles();
    for (Puzzle* piece : obstacles)
        _board->RemoveObstacle(piece);
    _board->BuildGasGroups();
    EXPECT_EQ(groupSizes(), (std::vector<size_t>{3}));
}
