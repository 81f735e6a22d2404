#pragma once
// The challenge managers as the game makes them: a real GL view, the real
// content tables, the managers and profile made by the loading's steps, the
// save store and the virtual clock. restart() drops every manager and reads
// the saves again, as a new launch does.
#include "game/support/DynamicManagers.h"
#include "game/support/SaveStoreFolder.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "App/Loading.h"
#include "Audio/AudioManager.h"
#include "Challenges/CaravanChallengeManager.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/EndlessChallengeManager.h"
#include "Challenges/VillageChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Host/WallClock.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Settings/Settings.h"
#include "Challenges/AchievementManager.h"
#include "game/support/TutorialState.h"
#include "Time/TimeManager.h"
#include "Village/VillageScene.h"
#include "game/support/ChallengePlay.h"
#include "game/support/GameEventLog.h"
#include "kiln/base/Director.h"
#include "kiln/2d/Scene.h"
#include "rendering/DirectorGLFixture.h"

namespace challengetest {

using gametest::EventLog;

class ChallengeFixture : public testsupport::DirectorGLFixture {
public:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        host::WallClock::set(1800000000);
        ORVEventDispatcher::create();
        removeSaveFiles();
        gSaveInitialized = true;
        Settings::create();
        startManagers();
        _director->runWithScene(kiln::Scene::create());
        frame();
        frame();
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
        host::WallClock::clear();
        DirectorGLFixture::TearDown();
    }

    void startManagers()
    {
        gametest::startDynamicManagers(home(), false);
        GameRandom::Seed(2712);
    }

    void stopManagers() { gametest::stopDynamicManagers(); }

    // A new launch that reads the saves left behind (the scene shown goes
    // with the process it belonged to).
    void restart()
    {
        _director->replaceScene(kiln::Scene::create());
        frame();
        frame();
        stopManagers();
        startManagers();
    }

    static std::filesystem::path home()
    {
        static const std::filesystem::path folder = gametest::saveStoreFolder("challenge_saves");
        return folder;
    }
    static void removeSaveFiles() { gametest::removeSaveStore(home()); }

    static ChallengeManager* hub() { return ChallengeManager::getInstance(); }
    static VillageChallengeManager* villages() { return hub()->GetVillageManager(); }
    static ChallengeDefinition* challenge(int id) { return hub()->GetChallengeDefinition(id); }

    static void post(int type, const char* name, IORVEventData* payload = nullptr)
    {
        dispatchEvent(new ORVEvent(name, type, payload));
    }

    // The village's scene made and shown, as Continue or the kingdom shows
    // it: it names its challenge manager to the hub (its story and generic
    // challenges, or a closed village's endless ones) and, for a finished
    // village, closes it and chooses its preset.
    VillageScene* showVillage(int id)
    {
        VillageScene* scene = VillageScene::create(DefinitionsManager::getInstance()->GetVillageDefinition(id), 0, 0,
                                                   nullptr);
        if (!scene)
            return nullptr;
        _director->replaceScene(scene);
        frame();
        frame();
        return scene;
    }

    // The village the profile plays, read as the game reads it (a first
    // visit runs its start actions, which enable its challenge tiers).
    static VillageDefinition* playVillage(int id)
    {
        Profile* profile = Profile::getInstance();
        VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(id);
        if (!profile || !village)
            return nullptr;
        profile->CurrentVillage = id;
        profile->CurrentVillageDefinition = village;
        village->Load();
        return village;
    }

    static std::vector<int> idsOf(const std::vector<ChallengeDefinition*>* list)
    {
        std::vector<int> ids;
        if (list)
            for (const ChallengeDefinition* challenge : *list)
                ids.push_back(challenge ? challenge->id : -1);
        return ids;
    }

    // A challenge met as its goal's last step meets it.
    static void meet(ChallengeDefinition* challenge)
    {
        challenge->CurrentCount = challenge->targetCount;
        challenge->completed = true;
        challenge->State = 3;
    }
};

} // namespace challengetest
