// Board snapshots: their three documents, their entry names and archives, the
// reader's tolerance, and purchases credited once across the snapshots' swap.
#include <gtest/gtest.h>

#include "Profile/BoardSave.h"
#include "ProfileTestSupport.h"

namespace {

using namespace profiletest;

// A full 6 by 6 board shared by the tests below. Its 36 cells are what makes IsResumable(6, 6)
// hold and what the size check on the royal-quest snapshot counts, so changing the loop's bounds
// means changing those checks too.
BoardSave::FillData sampleBoard()
{
    BoardSave::FillData d;
    d.hasMorphers = true;
    d.bonusIslandSpawned = true;
    for (int cell = 0; cell < 6 * 6; ++cell) {
        BoardSave::PuzzleEntry e;
        e.puzzleId = 100 + cell;
        // The cast wraps at 256, so the cells get varied bit patterns: cell 7 gives 259, stored as
        // 3, and cell 35 gives 1295, stored as 15.
        e.flags = static_cast<uint8_t>(cell * 37);
        e.obstacleCounter = cell % 4;
        // Zero for the first cell and negative for the rest, down to -35, so the round trip also
        // has to keep the sign.
        e.power = -cell;
        d.puzzles.push_back(e);
    }
    d.presents = {{140, 2, 3}, {141, 0, 5}};
    d.backgroundPuzzles = {{263, 1, 1}};
    d.freeMovesDone = {{4, 1}, {9, 2}};
    d.puzzlesFreeMoves = {{4, -1}};
    d.gold = 1200;
    d.goldSpentOnBoard = 30;
    d.runes = 7;
    d.moves = 14;
    d.maxMoves = 40;
    d.maxMineMoves = 25;
    d.islandMoves = 2;
    d.maxIslandMoves = 6;
    d.movesMultiplier = 2;
    d.seasonsLengths = {10, 10, 0, 20};
    d.seasonsIndices = {1, 2, 3, 4};
    d.currentSeason = 2;
    d.mineMovesExtensions = 1;
    d.experienceGained = 345;
    d.puzzlesCollected = 88;
    d.toolsQuantities = {{1039, 2}};
    d.treasure = {103, 5, 2, true, false};
    d.morphers = {{251, 3}};
    d.spawningMode = 1;
    d.spawningType = 2;
    d.queuedChest = 104;
    d.researchProgress = {{200, 4}};
    d.puzzleCooldownMap = {{9, 3}};
    d.prevNextPuzzleGroup = 12;
    return d;
}

using BoardSnapshots = ProfileTest;

TEST_F(BoardSnapshots, AFreshSnapshotIsJustCleared)
{
    // The first argument chooses prevBoard.orv over currBoard.orv, the second the cache archive
    // over the save archive; the tests below check both through the entry names.
    BoardSave fresh(false, false);
    // The whole text is compared, so a cleared snapshot that wrote even one more member would fail
    // here.
    EXPECT_EQ(fresh.ToJsonText(), "{\n    \"mbCleared\": true\n}");
    EXPECT_EQ(fresh.PrevNextPuzzleGroup, -1);
    EXPECT_FALSE(fresh.IsResumable(6, 6));
}

TEST_F(BoardSnapshots, BothSnapshotsRoundTripUnderTheirEntryNames)
{
    CloudSaveManager::getInstance()->readSave("profile.orv");
    const std::map<int, int> collectibles{{4, 11}}, resources{{7, 3}};
    BoardSave previous(true, false), current(false, false);
    // Fill has to come before AddInAppDefinition: filling a snapshot empties its purchase list,
    // and the id 10 checked below would be lost.
    current.Fill(sampleBoard(), &collectibles, &resources);
    current.SetShip(3, 4, 2, 23);
    current.AddInAppDefinition(10);
    previous.Fill(sampleBoard(), nullptr, nullptr);
    previous.PreviousMove = true;
    // Differs from the sample's 1200, so a reader that opened the other snapshot's entry would be
    // noticed.
    previous.Gold = 5;
    EXPECT_EQ(previous.Save(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(current.Save(), SaveLoadOperationStatus::Success);

    restartStore();
    EXPECT_TRUE(CloudSaveManager::getInstance()->existsInSave("Board/currBoard.orv"));
    EXPECT_TRUE(CloudSaveManager::getInstance()->existsInSave("Board/prevBoard.orv"));
    // New objects with the same flags as the writers: what they hold after Load comes from the
    // stored entries, not from the snapshots filled above.
    BoardSave readCurrent(false, false), readPrevious(true, false);
    ASSERT_EQ(readCurrent.Load(), SaveLoadOperationStatus::Success);
    ASSERT_EQ(readPrevious.Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(readCurrent.ToJsonText(), current.ToJsonText());
    EXPECT_EQ(readPrevious.ToJsonText(), previous.ToJsonText());
    // The equal texts above cannot reveal a field the writer leaves out, since both texts would
    // lack it. These direct comparisons of fields can.
    EXPECT_EQ(readCurrent.Puzzles, current.Puzzles);
    EXPECT_EQ(readCurrent.Ship, (BoardSave::ShipEntry{3, 4, 2, 23}));
    EXPECT_EQ(readCurrent.InAppDefinitions, (std::vector<int32_t>{10}));
    EXPECT_EQ(readCurrent.CollectiblesQuantities, collectibles);
    EXPECT_EQ(readPrevious.Gold, 5);
    EXPECT_TRUE(readCurrent.IsResumable(6, 6));
    EXPECT_FALSE(readCurrent.IsResumable(7, 6)) << "a snapshot of another size is not resumed";
    const std::string text = readSave("Board/currBoard.orv");
    EXPECT_NE(text.find("\"mmFreeMovesDone\": [\n        [\n            4,\n            1\n"), std::string::npos)
        << "maps are [key, value] pairs in ascending key order";
}

TEST_F(BoardSnapshots, KeptBoardsAndRoyalQuestsUseTheirOwnPlaces)
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->readSave("profile.orv");
    saves->readCache("x");
    BoardSave kept(false, false);
    kept.Fill(sampleBoard(), nullptr, nullptr);
    // The arguments appear in the entry name in reverse: (1, 4) becomes board_4_1.orv. Without a
    // village the constant itself fills that place, as in board_999999999_3.orv further down.
    kept.SaveAsBoardDocument(1, 4);
    EXPECT_TRUE(saves->existsInSave("Board/board_4_1.orv"));
    EXPECT_TRUE(BoardSave::HasBoardDocument(1, 4, false));
    EXPECT_FALSE(BoardSave::HasBoardDocument(1, 4, true));
    kept.SaveAsBoardDocument(3, BoardSave::kNoVillageId);
    EXPECT_TRUE(saves->existsInSave("Board/board_999999999_3.orv"));
    BoardSave::DeleteBoardDocument(1, 4, false);
    EXPECT_FALSE(BoardSave::HasBoardDocument(1, 4, false));

    // A royal quest's snapshot has the same entry name as the ordinary current one. Only the
    // archive keeps the two apart, which is why both archives are checked.
    BoardSave quest(false, true);
    quest.Fill(sampleBoard(), nullptr, nullptr);
    quest.Save();
    EXPECT_TRUE(saves->existsInCache("Board/currBoard.orv"));
    EXPECT_FALSE(saves->existsInSave("Board/currBoard.orv")) << "the save archive is not touched";
    BoardSave back(false, true);
    EXPECT_EQ(back.Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(back.Puzzles.size(), 36u);
}

// Each row: a document and what reading it leaves.
struct ReadCase {
    // Used as the test's name by the generator at the instantiation, so it must be unique and made
    // of letters and digits, without spaces.
    const char* name;
    const char* text;
    // Returns void because the ASSERT macros used in some rows need that. A failed ASSERT leaves
    // just the check, not the test that called it.
    std::function<void(const BoardSave&, SaveLoadOperationStatus)> check;
};

// ProfileTest brings the set-up shared with the other snapshot tests, and WithParamInterface adds
// GetParam() for the row.
class BoardSnapshotReading : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BoardSnapshotReading, SkipsWhatDoesNotFit)
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->readSave("profile.orv");
    saves->writeSave("Board/currBoard.orv", GetParam().text, static_cast<int64_t>(std::strlen(GetParam().text)));
    BoardSave snapshot(false, false);
    const SaveLoadOperationStatus status = snapshot.Load();
    GetParam().check(snapshot, status);
}

const ReadCase kReadCases[] = {
    {"NoClearedMemberReadsNothing", R"({"miGold": 5})",
     [](const BoardSave& b, SaveLoadOperationStatus s) {
         // Lacking mbCleared is not an error: the status is still Success, but the gold of 5 in
         // the text is ignored and the snapshot stays cleared.
         EXPECT_EQ(s, SaveLoadOperationStatus::Success);
         EXPECT_TRUE(b.Cleared);
         EXPECT_EQ(b.Gold, 0);
     }},
    {"BadMapElementsAreSkipped", R"({"mbCleared": false, "mmMorphers": [[1], [2, "x"], [3, 4], [3, 9], "5"]})",
     [](const BoardSave& b, SaveLoadOperationStatus) {
         // [1] is too short, [2, "x"] has no number for its value and "5" is not a pair. Each is
         // dropped by itself, and reading goes on to [3, 4].
         EXPECT_EQ(b.Morphers, (std::map<int, int>{{3, 4}})) << "a repeated key keeps its first value";
     }},
    {"BackgroundEntriesUseCapitalD",
     R"({"mbCleared": false, "mvBackgroundPuzzles": [{"puzzleId": 263, "column": 1, "row": 2}, 7]})",
     [](const BoardSave& b, SaveLoadOperationStatus) {
         // Unlike a bad map element, the 7 is not dropped: it leaves a default entry, so the count
         // stays 2. The first entry's id reads as 0 because its key is spelt puzzleId, while its
         // column and row are taken.
         ASSERT_EQ(b.BackgroundPuzzles.size(), 2u);
         EXPECT_EQ(b.BackgroundPuzzles[0], (BoardSave::BackgroundEntry{0, 1, 2}));
         EXPECT_EQ(b.BackgroundPuzzles[1], (BoardSave::BackgroundEntry{}));
     }},
    {"FewerCellsLoadButDoNotResume", R"({"mbCleared": false, "mvPuzzles": [{"puzzleId": 4, "isPoisoned": true}]})",
     [](const BoardSave& b, SaveLoadOperationStatus) {
         ASSERT_EQ(b.Puzzles.size(), 1u);
         EXPECT_TRUE(b.Puzzles[0].Flag(2));
         // One cell against the 36 a 6 by 6 board needs: loading accepts the short list, and the
         // size check alone stops the resume.
         EXPECT_FALSE(b.IsResumable(6, 6));
     }},
    {"UnparsableTextChangesNothing", R"({"mbCleared": false, )",
     [](const BoardSave& b, SaveLoadOperationStatus s) {
         EXPECT_EQ(s, SaveLoadOperationStatus::Failure);
         // The text says false before it breaks off, yet the constructor's true remains: nothing
         // is taken from a document that fails to parse.
         EXPECT_TRUE(b.Cleared);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, BoardSnapshotReading, ::testing::ValuesIn(kReadCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BoardSnapshots, AMissingEntryIsNotFound)
{
    BoardSave snapshot(true, false);
    // A status of its own, distinct from the Failure given for text that cannot be parsed.
    EXPECT_EQ(snapshot.Load(), SaveLoadOperationStatus::FileNotFound);
    EXPECT_TRUE(snapshot.Cleared);
}

// A damaged or edited snapshot's numbers come back within their ranges: a
// resumed board never shows moves left of billions or a purse wrapped round.
TEST_F(BoardSnapshots, NumbersAtTheEndsOfIntComeBackWithinTheirRanges)
{
    const std::string text = R"({"mbCleared": false, "miMoves": -2147483648, "miMaxMoves": 2147483647,
        "miMaxMineMoves": 1e300, "miIslandMoves": -5, "miMaxIslandMoves": 7.9, "miMovesMultiplier": 2147483647,
        "miGold": 2147483647, "miRunes": -2147483648, "mvSeasonsLengths": [-2147483648, 10],
        "mmToolsQuantities": [[3, -2147483648]], "mvPuzzles": []})";
    CloudSaveManager::getInstance()->writeSave("Board/currBoard.orv", text.c_str(), -1);
    BoardSave snapshot(false, false);
    ASSERT_EQ(snapshot.Load(), SaveLoadOperationStatus::Success);
    // Counts of moves have zero as their floor, so both the lowest int here and the -5 of the
    // island moves come back as 0.
    EXPECT_EQ(snapshot.Moves, 0);
    EXPECT_EQ(snapshot.MaxMoves, BoardSave::kMaxMoves);
    // 1e300 fits no integer type, and converting such a double straight to int is undefined in
    // C++, so the limit has to be applied before the conversion.
    EXPECT_EQ(snapshot.MaxMineMoves, BoardSave::kMaxMoves);
    EXPECT_EQ(snapshot.IslandMoves, 0);
    // 7.9 is cut to 7, not rounded to 8.
    EXPECT_EQ(snapshot.MaxIslandMoves, 7);
    EXPECT_EQ(snapshot.MovesMultiplier, BoardSave::kMaxMovesMultiplier);
    EXPECT_EQ(snapshot.Gold, Profile::kMaxCurrency);
    // Currency is limited on both sides, so a negative amount stays negative instead of becoming 0
    // as the counts do.
    EXPECT_EQ(snapshot.Runes, -Profile::kMaxCurrency);
    EXPECT_EQ(snapshot.SeasonsLengths, (std::vector<int32_t>{0, 10}));
    // The entry is kept with its value raised to 0. Had it been dropped, at(3) would throw.
    EXPECT_EQ(snapshot.ToolsQuantities.at(3), 0);
}

// The two snapshots swap roles at each move, and resuming grants every id of
// both lists. A list that survived its snapshot's refill would credit the
// same purchase again on a later resume.
TEST_F(BoardSnapshots, APurchaseIsCreditedOnceWhateverMoveTheBoardResumesAt)
{
    BoardSave a(false, false), b(true, false);
    BoardSave* current = &a;
    BoardSave* previous = &b;
    auto move = [&] {
        // After the swap current points to the older snapshot, and Fill overwrites it, emptying
        // its purchase list. The snapshot just left becomes previous and keeps its own list.
        std::swap(current, previous);
        previous->PreviousMove = true;
        current->Fill(sampleBoard(), nullptr, nullptr);
    };
    // Adds up both lists because resuming grants the ids of both, so a purchase held in two
    // snapshots would count as 2.
    auto grantsOnResume = [&] { return previous->InAppDefinitions.size() + current->InAppDefinitions.size(); };

    move();
    // The first move made b current, so b holds the purchase. The second move refills a and leaves
    // b as previous, giving 1; the third refills b itself, giving 0.
    current->AddInAppDefinition(10); // bought during the board
    EXPECT_EQ(grantsOnResume(), 1u);
    move();
    EXPECT_EQ(grantsOnResume(), 1u) << "the purchase now sits in the previous snapshot";
    move();
    EXPECT_EQ(grantsOnResume(), 0u) << "refilled: the old list is not carried into a later move";
    EXPECT_TRUE(current->InAppDefinitions.empty());
}

} // namespace
