#pragma once
// What a benchmark of a whole game scene needs around it: an offscreen GL
// view of 960 by 640 under the director on a virtual clock, the game's
// tables, a profile that reaches no save, and the managers the loading
// makes; all of it taken down again at the end of the scope.
#include "BuildPaths.h"

#include <string>

#include "Data/DefinitionsManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Host/RefreshClock.h"
#include "Profile/Profile.h"
#include "Save/SaveGlobals.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/AchievementManager.h"
#include "game/support/ProgressManagers.h"
#include "Time/TimeManager.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace bench {

class GameSceneBench {
public:
    explicit GameSceneBench(unsigned seed)
    {
        kiln::Director::createInstance();
        mpDirector = kiln::Director::getInstance();
        mpDirector->setTimeSource(kiln::timeSourceFromClock(mClock));
        mClock.start();
        mpView = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, 960, 640), kiln::kEAGLColorFormatRGBA8, 0x88F0,
                                                 false, false, 0);
        if (!mpView)
            return;
        mpView->retain();
        mpDirector->setOpenGLView(kiln::GLView::createWithEAGLView(mpView));
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        ORVEventDispatcher::create();
        Settings::create();
        gametest::createProgressManagers();
        DefinitionsManager::create();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        gSaveInitialized = false; // nothing of the benchmark reaches the player's saves
        Profile::create();
        GameRandom::Seed(seed);
    }

    ~GameSceneBench()
    {
        if (!mpView)
            return;
        mpDirector->purgeDirector();
        Profile::destroy();
        DefinitionsManager::destroy();
        AchievementManager::destroy();
        ChallengeManager::destroy();
        TimeManager::destroy();
        Settings::destroyForTests();
        ORVEventDispatcher::destroy();
        kiln::KLDirectorCaller::destroy();
        mpView->release();
    }

    GameSceneBench(const GameSceneBench&) = delete;
    GameSceneBench& operator=(const GameSceneBench&) = delete;

    bool HasView() const { return mpView != nullptr; }
    kiln::Director* GetDirector() const { return mpDirector; }
    // One frame of the virtual clock: update, visit, render and present.
    void Frame()
    {
        mClock.step();
        mpDirector->mainLoop();
    }

private:
    host::RefreshClock mClock{host::RefreshClock::Mode::virtualTime};
    kiln::Director* mpDirector = nullptr;
    kiln::KLEAGLView* mpView = nullptr;
};

} // namespace bench
