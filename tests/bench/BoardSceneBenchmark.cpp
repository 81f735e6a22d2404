// BM_BoardSceneFrame: one director frame of a whole farm board scene (the
// side panel, the season bar and the 7 by 7 board) with every piece running
// an endless pulse: update, visit, render and present. Aim: under 2 ms of
// engine CPU per frame.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/FarmBoardSettings.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Host/RefreshClock.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Settings/Settings.h"
#include "Stand-ins/AchievementManagerStandIn.h"
#include "Stand-ins/ChallengeManagerStandIn.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {
constexpr int kSize = 7;

void BM_BoardSceneFrame(benchmark::State& state)
{
    host::RefreshClock clock{host::RefreshClock::Mode::virtualTime};
    kiln::Director::createInstance();
    kiln::Director* director = kiln::Director::getInstance();
    director->setTimeSource(kiln::timeSourceFromClock(clock));
    clock.start();
    kiln::KLEAGLView* view =
        kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, 960, 640), kiln::kEAGLColorFormatRGBA8, 0x88F0, false, false, 0);
    if (!view) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    view->retain();
    director->setOpenGLView(kiln::GLView::createWithEAGLView(view));
    kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
    ORVEventDispatcher::create();
    Settings::create();
    ChallengeManagerStandIn::create();
    AchievementManagerStandIn::create();
    DefinitionsManager::create();
    DefinitionsManager::getInstance()->LoadStaticDefinitions();
    DefinitionsManager::getInstance()->LoadDynamicDefinitions();
    gSaveInitialized = false; // nothing of the benchmark reaches the player's saves
    Profile::create();
    GameRandom::Seed(5);

    FarmBoardSettings farm;
    farm.Columns = kSize;
    farm.Rows = kSize;
    farm.SeasonLength = {10, 10, 10, 10};
    auto rules = std::make_unique<VillageRules>(nullptr, 1);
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
        for (int i = 0; i < 90; ++i) {
            clock.step();
            director->mainLoop();
        }
        for (int c = 0; c < kSize; ++c)
            for (int r = 0; r < kSize; ++r)
                if (Puzzle* piece = scene->GetBoard()->GetPuzzle(c, r))
                    piece->GetContainer()->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
                        kiln::ScaleTo::create(0.5f, 0.8f), kiln::ScaleTo::create(0.5f, 0.857f))));
        for (auto _ : state) {
            clock.step();
            director->mainLoop();
        }
    }
    director->purgeDirector();
    Profile::destroy();
    DefinitionsManager::destroy();
    AchievementManagerStandIn::destroy();
    ChallengeManagerStandIn::destroy();
    Settings::destroyForTests();
    ORVEventDispatcher::destroy();
    kiln::KLDirectorCaller::destroy();
    view->release();
}
BENCHMARK(BM_BoardSceneFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
