// BM_KingdomSceneCreate: the kingdom scene made (land 1's layout, sheets,
// spots, caravan) and its first frame drawn; aim under 150 ms.
// BM_KingdomSceneFrame: one director frame of the kingdom map with the
// caravan on its way: update, visit, render and present; aim under 2 ms of
// engine CPU. Built with the tests, run by hand:
// build/<dir>/tests/bench/kingdom_scene_benchmark
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include <string>

#include "App/Loading.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Host/RefreshClock.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Localisation/LocalisationManager.h"
#include "Audio/AudioManager.h"
#include "Profile/Profile.h"
#include "Save/SaveGlobals.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/AchievementManager.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "Time/TimeManager.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

// The engine and the game's managers for one benchmark run. Declared first in each benchmark, it
// is destroyed when the function returns, on the early return after a failed start as well.
struct KingdomBenchWorld {
    host::RefreshClock clock{host::RefreshClock::Mode::virtualTime};
    kiln::KLEAGLView* view = nullptr;

    // Must succeed before any scene is made. It returns false when there is no GL view, which is
    // before the game's own managers are created or any data is loaded.
    bool start()
    {
        kiln::Director::createInstance();
        kiln::Director* director = kiln::Director::getInstance();
        // The director takes its time from the virtual clock, so animation advances by one clock
        // step a frame however long the frame takes to compute.
        director->setTimeSource(kiln::timeSourceFromClock(clock));
        clock.start();
        view = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, 960, 640), kiln::kEAGLColorFormatRGBA8, 0x88F0,
                                               false, false, 0);
        if (!view)
            return false;
        // Held until the destructor's release, so the view lasts for as long as the director draws
        // to it.
        view->retain();
        director->setOpenGLView(kiln::GLView::createWithEAGLView(view));
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        ORVEventDispatcher::create();
        Settings::create();
        gSaveInitialized = false; // nothing of the benchmark reaches the player's saves
        Loading::InitializeStaticConfig();
        Loading::InitializeDynamicConfig();
        Loading::LoadGlobalAtlases();
        // Seeded after the loading, so the scene starts from the same random sequence even if the
        // loading draws numbers of its own.
        GameRandom::Seed(26);
        return true;
    }
    void frame()
    {
        clock.step();
        kiln::Director::getInstance()->mainLoop();
    }
    ~KingdomBenchWorld()
    {
        // The director is purged first, while the managers its scene may use still exist, and the
        // view is released last. The clock is a member, so it outlives this whole body and the
        // director that reads it.
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        Profile::destroy();
        DefinitionsManager::destroy();
        AchievementManager::destroy();
        ChallengeManager::destroy();
        TimeManager::destroy();
        InApp::destroy();
        IAPHelper::destroy();
        LocalisationManager::destroyForTests();
        AudioManager::destroy();
        Settings::destroyForTests();
        ORVEventDispatcher::destroy();
        kiln::KLDirectorCaller::destroy();
        if (view)
            view->release();
    }
};

void BM_KingdomSceneCreate(benchmark::State& state)
{
    KingdomBenchWorld world;
    if (!world.start()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    kiln::Director* director = kiln::Director::getInstance();
    // An empty scene runs first, so that the first iteration replaces a running scene just as the
    // later ones do.
    director->runWithScene(kiln::Scene::create());
    world.frame();
    for (auto _ : state) {
        // The timed part covers making the scene, switching to it and two frames.
        KingdomScene* scene = KingdomScene::create();
        director->replaceScene(scene);
        world.frame();
        world.frame();
        state.PauseTiming();
        // Switches back to an empty scene with the timer paused. Leaving the kingdom scene stays
        // out of the figure, and the next iteration starts from the same state as the first.
        director->replaceScene(kiln::Scene::create());
        world.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KingdomSceneCreate)->Unit(benchmark::kMillisecond);

void BM_KingdomSceneFrame(benchmark::State& state)
{
    KingdomBenchWorld world;
    if (!world.start()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    KingdomScene* scene = KingdomScene::create();
    kiln::Director::getInstance()->runWithScene(scene);
    // Two untimed frames bring the scene up before the caravan is sent off, which keeps
    // first-frame work out of the loop.
    world.frame();
    world.frame();
    // The profile records village 1's new status before the land layer is told to complete its
    // spot; only then does the caravan set out for spot 2.
    Profile::getInstance()->SetVillageStatus(1, 3);
    scene->GetLandLayer()->completeVillageOnSpot(1);
    scene->GetLandLayer()->startTravelToSpot(2);
    // One iteration is one clock step, so the caravan moves on as the loop runs and the result
    // averages over its journey.
    for (auto _ : state)
        world.frame();
}
BENCHMARK(BM_KingdomSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
