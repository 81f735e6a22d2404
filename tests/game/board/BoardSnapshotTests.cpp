// Replays, snapshots, taking a move back, and boards with no move left.
#include "BoardFixture.h"

using boardtest::BoardFixture;
using boardtest::EventLog;

namespace {
const std::vector<std::string> kStartLayout = {
    "5 5 2 3 3 3", "5 5 2 3 3 3", "2 2 5 3 3 3", "5 5 2 5 5 5", "2 2 5 2 2 2", "1 1 1 1 1 1",
};
} // namespace

class BoardSnapshotTest : public BoardFixture {
protected:
    void newBoard(const std::vector<boardtest::Kind>& kinds)
    {
        if (_board)
            _board->removeFromParentAndCleanup(true);
        _rules = makeRules(6, 6, kinds);
        ASSERT_NE(makeBoard(_rules.get()), nullptr);
    }
    // A fixed script of chains over cells; a chain that finds other kinds
    // there is simply cancelled, alike in every replay.
    std::vector<std::vector<int>> playScript()
    {
        const std::vector<std::vector<std::pair<int, int>>> script = {
            {{0, 0}, {1, 0}, {2, 0}}, {{3, 3}, {4, 3}, {5, 3}}, {{0, 1}, {1, 1}, {2, 1}},
            {{3, 5}, {4, 5}, {5, 5}}, {{0, 0}, {0, 1}, {0, 2}}, {{5, 0}, {5, 1}, {5, 2}},
        };
        std::vector<std::vector<int>> snapshots;
        for (const auto& chain : script) {
            drag(chain);
            advance(3.0);
            snapshots.push_back(kindsOnBoard());
        }
        return snapshots;
    }
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(BoardSnapshotTest, AReplayedTouchScriptOnTheSameSeedGivesTheSameBoardsAfterEveryMove)
{
    std::vector<std::vector<int>> runs[2];
    for (auto& run : runs) {
        GameRandom::Seed(77);
        newBoard(plainKinds());
        ASSERT_TRUE(layOut(kStartLayout));
        start();
        run = playScript();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0].front(), runs[0].back()) << "the script does change the board";
}

TEST_F(BoardSnapshotTest, RestoringFromTheSnapshotGivesTheSameGrid)
{
    newBoard(plainKinds());
    _board->BuildGrid();
    start();
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    const std::vector<int> played = kindsOnBoard();
    BoardSave saved = *_board->GetCurrentSnapshot();
    newBoard(plainKinds());
    ASSERT_TRUE(_board->RestoreFromStateSave(&saved));
    EXPECT_EQ(kindsOnBoard(), played);
    EXPECT_TRUE(_board->IsRestored());
}

TEST_F(BoardSnapshotTest, ASnapshotThatDoesNotFitIsNotResumed)
{
    newBoard(plainKinds());
    ASSERT_TRUE(layOut(kStartLayout));
    const std::vector<int> before = kindsOnBoard();
    struct {
        const char* what;
        std::function<void(BoardSave&)> spoil;
    } cases[] = {
        {"unknown kind", [](BoardSave& s) { s.Puzzles[7].puzzleId = 99999; }},
        {"too few cells", [](BoardSave& s) { s.Puzzles.pop_back(); }},
        {"cleared", [](BoardSave& s) { s.Cleared = true; }},
        {"background piece off the grid", [](BoardSave& s) { s.BackgroundPuzzles.push_back({263, 9, 0}); }},
        {"present off the grid", [](BoardSave& s) { s.Presents.push_back({3, -1, 2}); }},
    };
    for (const auto& c : cases) {
        BoardSave save(false, false);
        save.Cleared = false;
        save.Puzzles.resize(36);
        for (auto& entry : save.Puzzles)
            entry.puzzleId = 1;
        c.spoil(save);
        EXPECT_FALSE(_board->RestoreFromStateSave(&save)) << c.what;
        EXPECT_EQ(kindsOnBoard(), before) << c.what;
    }
}

TEST_F(BoardSnapshotTest, AMoveCanBeTakenBackOnceAlsoAfterARestart)
{
    newBoard(plainKinds());
    ASSERT_TRUE(layOut(kStartLayout));
    start();
    const std::vector<int> before = kindsOnBoard();
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    ASSERT_NE(kindsOnBoard(), before);
    EXPECT_TRUE(_board->RestorePreviousMove());
    EXPECT_EQ(kindsOnBoard(), before);
    EXPECT_FALSE(_board->RestorePreviousMove()) << "only once";
    advance(0.5);
    // A new board reads the same snapshots back from the save store.
    newBoard(plainKinds());
    EXPECT_TRUE(_board->GetPreviousSnapshot()->Cleared);
    EXPECT_FALSE(_board->RestorePreviousMove());
    ASSERT_TRUE(_board->RestoreFromStateSave(_board->GetCurrentSnapshot()));
    EXPECT_EQ(kindsOnBoard(), before);
}

TEST_F(BoardSnapshotTest, ASaveAskedForMidMoveWaitsForTheMoveToEnd)
{
    newBoard(plainKinds());
    ASSERT_TRUE(layOut(kStartLayout));
    start();
    const int saves = _board->GetSaveCount();
    drag({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_NE(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    dispatchEvent(new ORVEvent("research", kORVEventResearchStatusChanged));
    EXPECT_EQ(_board->GetSaveCount(), saves) << "nothing written while the move runs";
    advance(3.0);
    EXPECT_EQ(_board->GetSaveCount(), saves + 1);
    // The research marked the move as one that cannot be taken back.
    EXPECT_FALSE(_board->RestorePreviousMove());
}

TEST_F(BoardSnapshotTest, ABlockedBoardIsCollectedAndRefilled)
{
    newBoard({{1, 0.0f, 3}, {2, 0.0f, 3}, {3, 1.0f, 3}, {5, 0.0f, 3}});
    ASSERT_TRUE(layOut({"1 2 1 2 1 2", "3 5 3 5 3 5", "1 2 1 2 1 2", "3 5 3 5 3 5", "1 2 1 2 1 2", "3 5 3 5 3 5"}));
    EXPECT_FALSE(_board->HasPossibleMove());
    EventLog events({kORVEventBoardBlocked, kORVEventBoardBlockResolved});
    _board->ChangeState(BOARD_STATE_STARTED);
    EXPECT_EQ(events.count(kORVEventBoardBlocked), 1);
    advance(1.7);
    EXPECT_EQ(events.count(kORVEventBoardBlockResolved), 0);
    advance(3.0);
    EXPECT_EQ(events.count(kORVEventBoardBlockResolved), 1);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(_board->HasPossibleMove());
    EXPECT_EQ(_board->CountPuzzlesOfKind(3), 36);
}

TEST_F(BoardSnapshotTest, ABoardThatStaysBlockedEndsInsteadOfRefillingForever)
{
    // Every refill deals haystacks that need chains of fifty.
    newBoard({{3, 1.0f, 50}});
    ASSERT_TRUE(layOut({"3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3"}));
    EventLog events({kORVEventBoardBlocked});
    _board->ChangeState(BOARD_STATE_STARTED);
    advance(20.0);
    EXPECT_EQ(events.count(kORVEventBoardBlocked), Board::kMaxBlockedRefills + 1);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_FINISHED);
    EXPECT_EQ(_board->GetFinishRequestCount(), 1);
}

TEST_F(BoardSnapshotTest, TheShuffleKeepsExcludedCellsAndGivesEveryOtherCellOnePiece)
{
    _rules = makeRules(5, 4, plainKinds());
    ASSERT_NE(makeBoard(_rules.get()), nullptr);
    _board->BuildGrid();
    const std::map<int, int> kinds = _board->CountPuzzlesByType();
    Puzzle* fixedA = _board->GetPuzzle(0, 3);
    Puzzle* fixedB = _board->GetPuzzle(2, 1);
    // Indices are column x rows + row: 3 is (0, 3) and 9 is (2, 1); given
    // out of order on purpose.
    _board->ShufflePuzzles(kiln::Vec2(300, 300), {9, 3});
    EXPECT_TRUE(_board->IsShuffling());
    EXPECT_EQ(_board->GetPuzzle(0, 3), fixedA);
    EXPECT_EQ(_board->GetPuzzle(2, 1), fixedB);
    EXPECT_EQ(_board->CountPuzzlesByType(), kinds);
    std::set<Puzzle*> seen;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r) {
            Puzzle* piece = _board->GetPuzzle(c, r);
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(seen.insert(piece).second);
            EXPECT_EQ(piece->GetColumn(), c);
            EXPECT_EQ(piece->GetRow(), r);
        }
    advance(1.2);
    EXPECT_FALSE(_board->IsShuffling());
    EXPECT_EQ(_board->GetPuzzle(4, 0)->getPosition(), _board->GetCellPosition(4, 0));
}

TEST_F(BoardSnapshotTest, AKeptBoardComesBackNextYearWithTheVillagesCurrentCrops)
{
    // Barley (4) and spelt (9) share a group; last year's farm grew barley.
    newBoard({{4, 1.0f, 3}, {2, 0.0f, 3}});
    ASSERT_TRUE(layOut({"4 4 2 2 4 4", "2 4 2 4 2 4", "4 2 4 2 4 2", "4 4 2 2 4 4", "2 4 2 4 2 4", "4 2 4 2 4 2"}));
    start();
    const std::vector<int> lastYear = kindsOnBoard();
    _board->SaveKeptBoard();
    _board->ClearSnapshots();
    EXPECT_TRUE(_board->HasKeptBoard());
    EXPECT_FALSE(_board->IsSnapshotResumable(nullptr));

    newBoard({{9, 1.0f, 3}, {2, 0.0f, 3}});
    ASSERT_TRUE(_board->RestoreForNextYear());
    std::vector<int> expected = lastYear;
    std::replace(expected.begin(), expected.end(), 4, 9);
    EXPECT_EQ(kindsOnBoard(), expected);
    EXPECT_FALSE(_board->CanRestorePreviousMove()) << "the year starts at the kept board";
    EXPECT_TRUE(_board->IsSnapshotResumable(nullptr));
    _board->DeleteKeptBoard();
    EXPECT_FALSE(_board->HasKeptBoard());
}

TEST_F(BoardSnapshotTest, AQueuedChestGoesBackIntoThePoolAndMapsStayOffWhileAMapLies)
{
    newBoard({{1, 1.0f, 3}, {85, 0.0f, 3}});
    BoardSave save(false, false);
    save.Cleared = false;
    save.Puzzles.resize(36);
    for (auto& entry : save.Puzzles)
        entry.puzzleId = 1;
    save.Puzzles[14].puzzleId = 85;
    save.Treasure.isMapPresent = true;
    save.QueuedChest = 103;
    ASSERT_TRUE(_board->RestoreFromStateSave(&save));
    PuzzleFactory* factory = _board->GetPuzzleFactory();
    ASSERT_EQ(factory->GetPool().size(), 1u);
    EXPECT_EQ(factory->GetPool().front()->GetPuzzleId(), 103);
    EXPECT_TRUE(_board->HasTreasureMap());
    EXPECT_FALSE(factory->AreMapsEnabled());
    // Removing the map lets go of every reference to it.
    Puzzle* map = _board->GetPuzzle(2, 2);
    ASSERT_EQ(map->GetPuzzleId(), 85);
    _board->RemovePuzzle(map, 0, 0.1f);
    EXPECT_FALSE(_board->HasTreasureMap());
    EXPECT_EQ(_board->GetPuzzle(2, 2), nullptr);
    advance(0.5);
    _board->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(_board->GetDyingPieces().empty());
}

// What reaches the purse from outside the board's moves (a rune pack bought,
// a reward claimed) lands there after the board's snapshot was taken; when
// the purse goes back to a snapshot (a board resumed after a quit, a move
// taken back) it stays on top, once, and a resume after the take-back finds
// it too.
TEST_F(BoardSnapshotTest, WhatComesFromOutsideTheBoardSurvivesAResumeAndATakeBackOnce)
{
    Profile::create();
    Profile* profile = Profile::getInstance();
    ASSERT_NE(profile, nullptr);
    DefinitionsManager::getInstance()->RebuildActiveInApps({0});
    InAppDefinition* runes = DefinitionsManager::getInstance()->GetActiveInAppDefinition(1);
    ASSERT_NE(runes, nullptr) << "the content's first product gives 25 runes";
    profile->SetRunes(100);
    profile->SetGold(10);
    newBoard(plainKinds());
    ASSERT_TRUE(layOut(kStartLayout));
    start();
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    // Bought between the moves: the move after it takes it into its purse.
    profile->HandleInAppTransaction(true, false, false, runes, "");
    ASSERT_EQ(profile->Runes, 125);
    drag({{3, 3}, {4, 3}, {5, 3}});
    advance(3.0);
    ASSERT_EQ(_board->GetPreviousSnapshot()->Runes, 100);
    ASSERT_EQ(_board->GetCurrentSnapshot()->Runes, 125);
    // Claimed since the last move.
    RewardData gold;
    gold.type = 1;
    gold.b = 50;
    profile->GrantReward(&gold, "reward button - challenge");
    profile->SaveWithAchievements();
    const int goldNow = profile->Gold;

    // A quit now (the move under way had spent some) and a resume.
    BoardSave resumed = *_board->GetCurrentSnapshot();
    profile->SetRunes(7);
    profile->SetGold(3);
    ASSERT_TRUE(_board->RestoreFromStateSave(&resumed));
    EXPECT_EQ(profile->Runes, 125);
    EXPECT_EQ(profile->Gold, goldNow) << "the claimed gold stays";

    // Taking the move back restores the purse before it and still keeps
    // both, once.
    ASSERT_TRUE(_board->RestorePreviousMove());
    EXPECT_EQ(profile->Runes, 125);
    EXPECT_EQ(profile->Gold, goldNow);
    advance(0.5);

    // Quit after the take-back: the next board reads the snapshots the
    // store holds, and the profile saved with them.
    profile->SaveWithAchievements();
    Profile::destroy();
    Profile::create();
    profile = Profile::getInstance();
    newBoard(plainKinds());
    ASSERT_TRUE(_board->RestoreFromStateSave(_board->GetCurrentSnapshot()));
    EXPECT_EQ(profile->Runes, 125);
    EXPECT_EQ(profile->Gold, goldNow);
}

// A snapshot of an older game lists a private offer bought while the board
// was open; every resume hands it out again on top of the snapshot's purse,
// quietly: no thanks, no new entry (the list stays as it was), so a second
// quit and resume pays it exactly once again.
TEST_F(BoardSnapshotTest, AnOlderSnapshotsListedPrivateOfferIsHandedOutOncePerResumeWithoutThanksOrANewEntry)
{
    Profile::create();
    Profile* profile = Profile::getInstance();
    // A player of the second village, whose private offer it is.
    DefinitionsManager::getInstance()->RebuildActiveInApps({0, 2});
    const InAppDefinition* offer = DefinitionsManager::getInstance()->GetActiveInAppDefinition(10);
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->category, 10) << "the content's private offer";
    int runesInOffer = 0, takeBacks = 0;
    for (const InAppReward& r : offer->param1) {
        if (r.kind == 1 && r.type == 2)
            runesInOffer += r.value;
        if (r.kind == 3 && r.type == 1039)
            takeBacks += r.value;
    }
    ASSERT_GT(runesInOffer, 0);
    ASSERT_GT(takeBacks, 0);
    profile->SetRunes(40);
    newBoard(plainKinds());
    ASSERT_TRUE(layOut(kStartLayout));
    start();
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    BoardSave* snapshot = _board->GetCurrentSnapshot();
    snapshot->InAppDefinitions = {10};
    snapshot->Save();
    const int toolsBefore = snapshot->ToolsQuantities[1039];

    EventLog told({kORVEventShowInAppConfirmation, kORVEventInAppBought});
    for (int resume = 0; resume < 2; ++resume) {
        SCOPED_TRACE(resume);
        newBoard(plainKinds());
        profile->SetRunes(0);
        ASSERT_TRUE(_board->RestoreFromStateSave(_board->GetCurrentSnapshot()));
        advance(0.5);
        EXPECT_EQ(profile->Runes, 40 + runesInOffer);
        EXPECT_EQ(profile->GetToolCount(1039), toolsBefore + takeBacks);
        EXPECT_EQ(_board->GetCurrentSnapshot()->InAppDefinitions, std::vector<int32_t>{10});
    }
    EXPECT_EQ(told.count(kORVEventShowInAppConfirmation), 0) << "nobody is thanked for a replay";
    EXPECT_EQ(told.count(kORVEventInAppBought), 0) << "nor is it bought anew";
}
