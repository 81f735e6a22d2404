#pragma once
// The kingdom scene on a real GL view with the real content tables, the
// managers and profile as the loading's dynamic step makes them, the save
// store, a seeded random source and the virtual clock. restart() drops every
// manager and reads the saves again, as a new launch does.
#include "game/support/DynamicManagers.h"
#include "game/support/LetNoticesPass.h"
#include "game/support/SaveStoreFolder.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "App/Loading.h"
#include "Audio/AudioManager.h"
#include "Localisation/LocalisationManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/PathCaravan.h"
#include "Profile/LandSave.h"
#include "Scenes/MainMenuScene.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/AchievementManager.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "game/support/TutorialState.h"
#include "Notifications/PNManager.h"
#include "Time/TimeManager.h"
#include "Village/MapPath.h"
#include "kiln/base/Director.h"
#include "game/support/GameEventLog.h"
#include "rendering/DirectorGLFixture.h"

namespace kingdomtest {

class KingdomFixture : public testsupport::DirectorGLFixture {
public:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        ORVEventDispatcher::create();
        removeSaveFiles();
        gSaveInitialized = true;
        Settings::create();
        startManagers();
    }

    void TearDown() override
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        stopManagers();
        removeSaveFiles();
        gSaveInitialized = false;
        Settings::destroyForTests();
        ORVEventDispatcher::destroy();
        DirectorGLFixture::TearDown();
    }

    void startManagers()
    {
        gametest::startDynamicManagers(home(), true);
        GameRandom::Seed(2606);
    }

    void stopManagers() { gametest::stopDynamicManagers(); }

    // A new launch: the scene goes, the managers are made again and read
    // the saves left behind.
    void restart(bool forgetSaves = false)
    {
        mScene = nullptr;
        // The kingdom goes as a scene goes: replaced, then released.
        if (kiln::Director* director = kiln::Director::getInstance(); director && director->getRunningScene()) {
            director->replaceScene(kiln::Scene::create());
            frame();
            frame();
        }
        stopManagers();
        if (forgetSaves)
            removeSaveFiles();
        startManagers();
    }

    // The land's save as the map reads it, changed and written back.
    template <typename Change>
    void editLandSave(Change change)
    {
        LandSave* save = landSave();
        save->Load();
        change(save);
        save->Save();
    }

    static std::filesystem::path home()
    {
        static const std::filesystem::path folder = gametest::saveStoreFolder("kingdom_saves");
        return folder;
    }
    static void restartStore() { gametest::restartSaveStore(home()); }
    static void removeSaveFiles() { gametest::removeSaveStore(home()); }

    static LandSave* landSave()
    {
        return DefinitionsManager::getInstance()->GetLandDefinition(1)->Save.get();
    }

    // The kingdom as the game enters it, shown and run for a moment.
    KingdomScene* enterKingdom()
    {
        mScene = KingdomScene::create();
        if (!mScene)
            return nullptr;
        kiln::Director* director = kiln::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(mScene);
        else
            director->runWithScene(mScene);
        // The director's first frame after starting is skipped; the scene
        // takes over (and hears touches) in the next.
        frame();
        frame();
        return mScene;
    }

    // The main menu's Continue for a player last seen on the kingdom map.
    // The first village finished (as the village scene finishes it), with
    // the puzzles it unlocked, saved and read again at the next launch.
    void finishTheFirstVillage()
    {
        Profile* profile = Profile::getInstance();
        profile->SetVillageStatus(1, 3);
        for (int puzzle : {4, 7})
            profile->UnlockedPuzzles.insert(puzzle);
        profile->SaveWithAchievements();
        restart();
    }

    KingdomScene* continueToKingdom()
    {
        Profile::getInstance()->PlayerOnKingdom = true;
        MainMenuScene* menu = MainMenuScene::create(false);
        kiln::Director* director = kiln::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(menu);
        else
            director->runWithScene(menu);
        frame();
        frame();
        menu->goToGame();
        for (int i = 0; i < 600; ++i) {
            if (auto* kingdom = dynamic_cast<KingdomScene*>(director->getRunningScene())) {
                mScene = kingdom;
                advance(0.5);
                return kingdom;
            }
            frame();
        }
        return nullptr;
    }
    LandLayer* map() const { return mScene ? mScene->GetLandLayer() : nullptr; }

    void letNoticesPass(double seconds = 10.0)
    {
        gametest::letNoticesPass([this](double step) { frame(step); }, 1.0 / 20, seconds);
    }

    void advance(double seconds, double step = 1.0 / 20)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame(step);
    }

    // A tutorial's lines on the map (the caravan's words at a roadblock, the
    // boost offer's line) tapped away as the player does; nothing when none
    // waits.
    void tapAwayDialogLines()
    {
        if (!gametest::dialogLineWaiting())
            return;
        gametest::tapAwayDialogLines([this](double seconds) { advance(seconds); },
                                     [this](kiln::Node* bubble) {
                                         const kiln::Size size = bubble->getContentSize();
                                         const kiln::Vec2 at =
                                             bubble->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
                                         press(at);
                                         frame();
                                         lift(at);
                                         frame();
                                     });
    }

    // Village 1 finished on spot 1: the first travel can start.
    void finishFirstVillage()
    {
        Profile::getInstance()->SetVillageStatus(1, 3);
        map()->completeVillageOnSpot(1);
        map()->refreshSpots(false);
        map()->Save();
    }

    // Touches on the view at a point of the map.
    kiln::Vec2 onScreen(const kiln::Vec2& mapPoint) const
    {
        return map()->getMapNode()->convertToWorldSpace(mapPoint);
    }
    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }
    void press(kiln::Vec2 at) { touch(&kiln::GLViewProtocol::handleTouchesBegin, at); }
    void slide(kiln::Vec2 at) { touch(&kiln::GLViewProtocol::handleTouchesMove, at); }
    void lift(kiln::Vec2 at) { touch(&kiln::GLViewProtocol::handleTouchesEnd, at); }
    void tapMap(kiln::Vec2 mapPoint)
    {
        press(onScreen(mapPoint));
        frame();
        lift(onScreen(mapPoint));
        frame();
    }

    // A tap on a button where the screen shows it.
    void tapButton(kiln::Node* item)
    {
        const kiln::Vec2 at = item->getParent()->convertToWorldSpace(item->getPosition());
        press(at);
        frame();
        lift(at);
        frame();
    }

    kiln::Vec2 pathStart(int obstacle) const { return map()->getPath(obstacle)->segments.front().start; }
    kiln::Vec2 pathEnd(int obstacle) const { return map()->getPath(obstacle)->segments.back().end; }

    KingdomScene* mScene = nullptr;
};

} // namespace kingdomtest
