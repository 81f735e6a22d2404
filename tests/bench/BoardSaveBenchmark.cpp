// One board move's save: both snapshots, the profile with the achievements,
// all in one save transaction whose end dumps the save container, on an
// archive that holds what a player a few villages in carries.
// Built with the tests, run by hand: build/<dir>/tests/bench/board_save_benchmark
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Events/ORVEventDispatcher.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveArchive.h"
#include "Save/SaveGlobals.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

// Builds the same board for the same move number, so runs can be compared. The move shifts the
// piece ids, which makes successive snapshots differ.
BoardSave::FillData farmBoard(int move)
{
    BoardSave::FillData d;
    for (int cell = 0; cell < 8 * 8; ++cell) {
        BoardSave::PuzzleEntry e;
        // Ids run from 1 to 60. Cell 10 gives 1 + 70 % 60 = 11 on move 0 and 12 on move 1.
        e.puzzleId = 1 + (cell * 7 + move) % 60;
        e.flags = static_cast<uint8_t>(cell & 3);
        e.obstacleCounter = cell % 5;
        d.puzzles.push_back(e);
    }
    for (int i = 0; i < 6; ++i)
        d.backgroundPuzzles.push_back({263, i, i});
    for (int id = 1; id <= 40; ++id) {
        d.freeMovesDone[id] = id % 3;
        d.puzzlesFreeMoves[id] = -1;
        d.researchProgress[id] = id * 2;
        d.puzzleCooldownMap[id] = id % 4;
    }
    d.gold = 12000 + move;
    d.runes = 40;
    d.moves = move;
    d.maxMoves = 60;
    d.seasonsLengths = {15, 15, 15, 15};
    d.seasonsIndices = {1, 2, 3, 4};
    d.toolsQuantities = {{1039, 2}, {1040, 1}, {1041, 3}};
    return d;
}

// Adds fixed entries to the profile so that its document has a realistic bulk. It is called once,
// by the fixture, and the moves leave these entries as they are.
void fillProfile(Profile& p)
{
    for (int v = 1; v <= 7; ++v) {
        p.Villages[v] = v < 4 ? 3 : 1;
        p.VillagesHistory.push_back(v);
        p.VillagesNames[v] = "Village number " + std::to_string(v);
        p.BuildingsBuiltByPlayerCountersPerVillage[v] = 20 + v;
    }
    for (int id = 1; id <= 180; ++id) {
        p.UnlockedPuzzles.insert(id);
        p.ResearchedPuzzles[id] = 2;
        p.PuzzleResearchProgress[id] = 30;
        p.BuildingsBuiltByPlayerCountersPerID[id] = 2;
    }
    for (int id = 1; id <= 30; ++id) {
        p.UnlockedCollections.insert(id);
        p.FoundCollectionItems[id] = {true, true, id % 2 == 0, false, true};
        p.CollectionRewardStatus[id] = id % 2 == 0;
        p.UnlockedResources.insert(id);
        p.VisibleResources.insert(id);
        p.Workers[2000 + id] = 3;
        p.ToolMap[1030 + id] = 2;
    }
    // Too large for 32 bits, so the total is written with its full twelve digits.
    p.ExpTotal = 123456789012ull;
}

// Owns the temporary folder, the managers and the two snapshots that the moves trade between them.
// Only one may exist at a time, since the managers and the save flag are global.
struct Fixture {
    std::filesystem::path home;
    std::unique_ptr<BoardSave> previous{new BoardSave(true, false)};
    std::unique_ptr<BoardSave> current{new BoardSave(false, false)};

    Fixture()
    {
        // mkdtemp writes the folder's unique name over the X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/marlwick-bench-XXXXXX";
        home = mkdtemp(pattern);
        kiln::FileUtilsApple::fileLocations().setBundleFolder(MARLWICK_BUNDLE_DIR);
        kiln::FileUtils::getInstance()->purgeCachedEntries();
        SaveArchive::resetStatusFlag();
        // Set because saving is the work being measured; the destructor clears it again.
        gSaveInitialized = true;
        ORVEventDispatcher::create();
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        // The path is set before the profile is created and before the first write, so that the
        // saves go into the temporary folder.
        saves->setWritablePath(home.string() + "/");
        saves->setSelectedStorageAccess([] { return 1; }, [](int) {});
        saves->enableSaveDumping();
        Profile::create();
        fillProfile(*Profile::getInstance());
        // The rest of a player's archive: village, scene, challenge and
        // tutorial documents of a few kilobytes each.
        saves->startSaveTransaction();
        std::string filler;
        // Whole rows are added until the text reaches 6000 bytes: 110 rows, 6050 bytes. Written
        // under nineteen names below, it makes about 115 kB of archive.
        for (int i = 0; filler.size() < 6000; ++i)
            filler += "{\"miEntity\": " + std::to_string(i) + ", \"mvSlots\": [1, 2, 3, 4, 5, 6, 7, 8]},\n";
        for (int v = 1; v <= 7; ++v) {
            saves->writeSave("VillageDefs/village_" + std::to_string(v) + ".orv", filler.c_str(), -1);
            saves->writeSave("VillageScenes/scene_" + std::to_string(v) + ".orv", filler.c_str(), -1);
        }
        for (const char* name : {"challenges.orv", "achievements.orv", "tutorial.orv", "timeManager.orv", "Land/Meadowlands.orv"})
            saves->writeSave(name, filler.c_str(), -1);
        saves->finishSaveTransaction();
        // Board 0 goes in here so that the first move already has a filled snapshot to pass on as
        // the previous one.
        current->Fill(farmBoard(0), nullptr, nullptr);
    }
    ~Fixture()
    {
        // The snapshots and the profile go before the managers, and the folder is removed last,
        // once the save manager that was given its path is gone.
        previous.reset();
        current.reset();
        Profile::destroy();
        CloudSaveManager::destroyInstance();
        ORVEventDispatcher::destroy();
        gSaveInitialized = false;
        std::filesystem::remove_all(home);
    }

    // Plays one move. The swap reuses both objects instead of copying a board: on move 1, board 0
    // becomes the previous snapshot and the other object is refilled with board 1. The swap must
    // come before Fill, or the board to be kept would be overwritten.
    void move(int n)
    {
        std::swap(previous, current);
        previous->PreviousMove = true;
        current->Fill(farmBoard(n), nullptr, nullptr);
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        saves->startSaveTransaction();
        previous->Save();
        current->Save();
        Profile::getInstance()->SaveWithAchievements();
        saves->finishSaveTransaction();
    }
};

void BM_BoardMoveSave(benchmark::State& state)
{
    // Built outside the loop, so its cost is not timed. The library may call this function several
    // times to settle the iteration count, and each call then gets a fresh folder and archive.
    Fixture fixture;
    // Starts at 1 because the fixture has already filled board 0.
    int n = 1;
    for (auto _ : state)
        fixture.move(n++);
    state.SetLabel("aim: under 5 ms a move");
}

// The documents' share of the same move: the three JSON texts alone, without
// the save store's archive rebuilds and the dump.
void BM_BoardMoveDocuments(benchmark::State& state)
{
    Fixture fixture;
    int n = 1;
    for (auto _ : state) {
        // Repeats the swap and fill of Fixture::move inside the timed loop, so both benchmarks
        // carry that cost and can be compared.
        std::swap(fixture.previous, fixture.current);
        fixture.previous->PreviousMove = true;
        fixture.current->Fill(farmBoard(n++), nullptr, nullptr);
        // DoNotOptimize keeps the compiler from dropping texts that nothing reads.
        benchmark::DoNotOptimize(fixture.previous->ToJsonText());
        benchmark::DoNotOptimize(fixture.current->ToJsonText());
        benchmark::DoNotOptimize(Profile::getInstance()->ToJsonText());
    }
}

} // namespace

BENCHMARK(BM_BoardMoveSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardMoveDocuments)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
