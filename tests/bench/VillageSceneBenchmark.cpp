// BM_VillageFrame: one director frame of the first village scene with all
// its decorations, particles, buildings and twenty walkers on its paths
// (update, visit, render and present). Aim: under 2 ms of engine CPU.
#include <benchmark/benchmark.h>

#include "App/Loading.h"
#include "GameSceneBench.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

namespace {

void BM_VillageFrame(benchmark::State& state)
{
    bench::GameSceneBench game(5);
    if (!game.HasView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    // Enough free workers for the labor office's twenty walkers.
    Profile::getInstance()->FreeWorkers = 100;
    Loading::LoadGlobalAtlases();
    Loading::LoadAdditionalAtlases();
    VillageScene* scene = VillageScene::create(DefinitionsManager::getInstance()->GetVillageDefinition(1), 0, 0, nullptr);
    if (!scene) {
        state.SkipWithError("no village scene");
        return;
    }
    game.GetDirector()->runWithScene(scene);
    for (int i = 0; i < 120; ++i)
        game.Frame();
    if (WalkerLaborOffice* office = scene->GetLaborOffice())
        state.counters["walkers"] = static_cast<double>(office->GetBusyCount());
    for (auto _ : state)
        game.Frame();
}
BENCHMARK(BM_VillageFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
