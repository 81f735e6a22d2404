// Cost of the two load phases of the definitions store over the game's own
// bundle: phase 1 (the static tables) on a fresh store, and phase 2 (the
// dynamic tables) after the dynamic data is cleared, as a save switch does.
// Aim: a few milliseconds each in an optimised build.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include "Data/DefinitionsManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/AchievementManager.h"
#include "game/support/ProgressManagers.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

struct Environment {
    Environment()
    {
        kiln::FileUtilsApple::fileLocations().setBundleFolder(MARLWICK_BUNDLE_DIR);
        kiln::FileUtils::getInstance();
        ORVEventDispatcher::create();
    }
};

void BM_StaticPhase(benchmark::State& state)
{
    static Environment environment;
    for (auto _ : state) {
        DefinitionsManager::create();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        state.PauseTiming();
        DefinitionsManager::destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StaticPhase)->Unit(benchmark::kMillisecond);

void BM_DynamicPhase(benchmark::State& state)
{
    static Environment environment;
    DefinitionsManager::create();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    store->LoadStaticDefinitions();
    for (auto _ : state) {
        state.PauseTiming();
        store->ClearDynamicDefinitions();
        ChallengeManager::destroy();
        AchievementManager::destroy();
        gametest::createProgressManagers();
        state.ResumeTiming();
        store->LoadDynamicDefinitions();
    }
    DefinitionsManager::destroy();
    ChallengeManager::destroy();
    AchievementManager::destroy();
}
BENCHMARK(BM_DynamicPhase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
