// BM_BoardSceneFrame: one director frame of a whole farm board scene (the
// side panel, the season bar and the 7 by 7 board) with every piece running
// an endless pulse: update, visit, render and present. Aim: under 2 ms of
// engine CPU per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "App/Loading.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/FarmBoardSettings.h"
#include "Data/VillageRules.h"
#include "GameSceneBench.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"

namespace {
constexpr int kSize = 7;

void BM_BoardSceneFrame(benchmark::State& state)
{
    // The rules outlive the scene, which the bench's end takes down.
    FarmBoardSettings farm;
    std::unique_ptr<VillageRules> rules;
    bench::GameSceneBench game(5);
    if (!game.HasView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    kiln::Director* director = game.GetDirector();
    // The sheets the game has loaded by the time a board opens: the launch's
    // and the main menu's. Without them the side panel's and the bars'
    // pictures are missing and the frame draws less than a player's does.
    Loading::LoadGlobalAtlases();
    Loading::LoadAdditionalAtlases();

    farm.Columns = kSize;
    farm.Rows = kSize;
    farm.SeasonLength = {10, 10, 10, 10};
    rules = std::make_unique<VillageRules>(nullptr, 1);
    rules->Farm = &farm;
    rules->AllPuzzlesAvailable = true;
    for (int id : {1, 2, 3, 5}) {
        auto record = std::make_unique<PuzzleBoardSettings>();
        record->id = id;
        record->seasonProbabilities = {0.25f, 0.25f, 0.25f, 0.25f};
        record->minChainLength = 3;
        record->isActivePuzzle = true;
        rules->FarmPuzzles.push_back(std::move(record));
    }
    rules->ActivateBoardPuzzles();

    BoardScene* scene = BoardScene::createWithRules(1, -1, rules.get(), -1);
    if (!scene) {
        state.SkipWithError("no board scene");
    } else {
        director->runWithScene(scene);
        for (int i = 0; i < 90; ++i)
            game.Frame();
        for (int c = 0; c < kSize; ++c)
            for (int r = 0; r < kSize; ++r)
                if (Puzzle* piece = scene->GetBoard()->GetPuzzle(c, r))
                    piece->GetContainer()->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
                        kiln::ScaleTo::create(0.5f, 0.8f), kiln::ScaleTo::create(0.5f, 0.857f))));
        for (auto _ : state)
            game.Frame();
    }
}
BENCHMARK(BM_BoardSceneFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
