#pragma once
// A director with a real GL view, the bundle on the search path and the
// services a game scene needs (event dispatcher, settings), for the tests of
// the scenes, popups, transitions and start-up. Each test starts from a
// fresh process's loading state.
#include "BuildPaths.h"
#include "game/support/ForgetTheSaves.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "App/Loading.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Download/DownloadManager.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "TermsGlue/TermsManager.h"
#include "UI/ShaderCache.h"
#include "UI/TooltipsManager.h"
#include "Actions/ActionConductor.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Save/CloudSaveManager.h"
#include "Save/ICloudSave.h"
#include "Save/SaveGlobals.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "game/support/Analytics.h"
#include "Profile/Profile.h"
#include "kiln/base/EventDispatcher.h"
#include "OptionsTouch.h"
#include "rendering/DirectorGLFixture.h"

namespace gametest {

// Counts the records alive, so a test sees each deleted exactly once.
class CountedData : public PopupData {
public:
    CountedData() { ++sAlive; }
    ~CountedData() override { --sAlive; }
    static inline int sAlive = 0;
};

// A popup that records its touch switches.
class TestPopup : public MWPopup {
public:
    TestPopup(MWScene* scene, MWPopupType type)
        : MWPopup(scene, type)
    {
        init();
        setContentSize(kiln::Size(200, 100));
        autorelease();
    }
    void SetTouchEnabled(bool enable) override
    {
        mbTouchEnabled = enable;
        EnableTouchListener(enable, 0);
    }
};

// A game scene whose factory makes a TestPopup for every type of 1 to 52
// except those listed as unbuildable (2 and 44 make nothing in the game).
class TestScene : public MWScene {
public:
    static TestScene* create(int kind = 1)
    {
        auto* scene = new TestScene(kind);
        scene->init();
        scene->autorelease();
        scene->RegisterEventTypes();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool interactive) override
    {
        interactive_ = interactive;
        interactiveCalls.push_back(interactive);
    }
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode, kiln::Event*) override {}
    bool CanCreatePopupType(MWPopupType type) const override
    {
        return type >= 1 && type <= kMaxPopupType && type != 2 && type != 44;
    }
    // The popups made, in order.
    std::vector<TestPopup*> made;
    bool interactive_ = true;
    std::vector<bool> interactiveCalls;
    int music = 0;
    int GetSceneMusic() override { return music; }

protected:
    explicit TestScene(int kind)
        : MWScene(kind)
    {
    }
    MWPopup* CreatePopup(MWPopupType type, PopupData*) override
    {
        if (!CanCreatePopupType(type))
            return nullptr;
        auto* popup = new TestPopup(this, type);
        made.push_back(popup);
        return popup;
    }
};

// Records the types of one game event kind.
class EventRecorder : public ORVEventListener {
public:
    explicit EventRecorder(std::vector<int> types)
        : types_(std::move(types))
    {
        StartListening();
    }
    bool HandleEvent(const ORVEvent* event) override
    {
        seen.push_back(event->GetType());
        return false;
    }
    void RegisterEventTypes() override
    {
        for (int type : types_)
            addEventListener(this, type);
    }
    int count(int type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }
    std::vector<int> seen;

private:
    std::vector<int> types_;
};

// A cloud that is there (or not), answers authentication when told, and
// records the moves asked of it.
class FakeCloud : public ICloudSave {
public:
    bool available = true;
    bool container = true;
    bool fileInCloud = false;
    bool conflicts = false;
    std::function<void(bool)> pendingAuthentication;
    std::vector<std::string> calls;

    void removeFilePresenter() override {}
    void addFilePresenter() override {}
    bool isCloudAvailable() override { return available; }
    bool hasCloudContainer() override { return container; }
    std::string getCloudDocumentsPath() override { return "/nonexistent/cloud/"; }
    bool fileExistsInCloud(const std::string&) override { return fileInCloud; }
    bool hasFileConflicts(const std::string&) override { return conflicts; }
    bool isFileDownloaded(const std::string&) override { return true; }
    void authenticate(std::function<void(bool)> callback) override { pendingAuthentication = std::move(callback); }
    bool moveFileToCloud(const std::string&, bool) override
    {
        calls.push_back("moveFileToCloud");
        return true;
    }
    bool moveFileFromCloud(const std::string&, bool) override { return false; }
    bool resolveCloudSaveConflicts() override
    {
        calls.push_back("resolveCloudSaveConflicts");
        return true;
    }
    void syncCloud(std::function<void(bool)> completion) override { completion(false); }
    void readFileCoordinated(const std::string& path, const ReadStep& step) override { step(path, true); }
    void writeFileCoordinated(const std::string& path, const WriteStep& step) override { step(path, true); }
    bool writeFileCoordinatedThroughNosyncCopy(const std::string& path, const WriteStep& step) override
    {
        return step(path, true);
    }
    void deleteCloud() override {}
    void printDebugInfo() override {}
    std::string getDebugInfoString() override { return {}; }

    void answer(bool found)
    {
        auto callback = std::move(pendingAuthentication);
        pendingAuthentication = nullptr;
        ASSERT_TRUE(callback) << "no authentication was asked for";
        callback(found);
    }
};

class GameSceneFixture : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        Loading::ResetFlags();
        Loading::ClearJournal();
        gSaveInitialized = false;
        gStaticConfigLoaded = false;
        gametest::adsService().reset();
        host::TrackingServices::instance().reset();
        ORVEventDispatcher::create();
        // Each test starts without the files an earlier one left.
        gametest::forgetTheSaves();
        Settings::create();
        Profile::create();
        CountedData::sAlive = 0;
    }

    void TearDown() override
    {
        FuseboxxHelper::destroy();
        Fuseboxx::destroy();
        if (kiln::Director* director = kiln::Director::getInstance()) {
            director->getEventDispatcher()->setEnabled(true);
            director->purgeDirector();
        }
        // The game scenes' top bars register their tooltips with the
        // process-wide manager: the next test starts without it.
        TooltipsManager::destroyInstance();
        // What a test's loading steps made, dropped as the application's end
        // drops it: a main menu's loading makes the tutorial, the notice
        // queue, the clocks, the challenges, the shop and the social and
        // server managers, whose create() keeps an instance it finds. Left,
        // the next test's start would play on with this one's (its tutorial
        // lines queued to a notice queue of this test's scenes).
        ActionConductor::destroy();
        Loading::ResetDynamicState();
        Loading::Shutdown();
        // The process-wide ones the game keeps to the end of the process.
        TermsManager::destroyForTests();
        SystemNotificationsManager::destroy();
        ShaderCache::destroy();
        LocalisationManager::destroyForTests();
        CloudSaveManager::destroyInstance();
        Settings::destroyForTests();
        DirectorGLFixture::TearDown();
    }

    // Runs frames until the virtual time has moved on by the seconds.
    void advance(double seconds, double step = 1.0 / 60)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame(step);
    }

    // A tap on the node's centre through the GL view, then time for its effect.
    void tap(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const kiln::Vec2 at = centreOf(node);
        touchAt(_glView, static_cast<float>(_windowHeight), at, false);
        frame();
        touchAt(_glView, static_cast<float>(_windowHeight), at, true);
        advance(0.3);
    }

    TestScene* showTestScene(int kind = 1)
    {
        TestScene* scene = TestScene::create(kind);
        showScene(scene);
        return scene;
    }
};

} // namespace gametest
