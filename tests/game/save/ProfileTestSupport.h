#pragma once
// Shared set-up of the profile, board and land save tests: a save store over a
// temporary documents folder, a scratch bundle whose Config/ tables a test
// writes (with the save key resource copied in), a definitions store loaded
// from those tables, the game's event dispatcher with a recorder, a time
// manager on a set wall clock, and the profile's service stand-ins reset.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Host/WallClock.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveArchive.h"
#include "Save/SaveGlobals.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Challenges/AchievementManager.h"
#include "game/support/ProgressManagers.h"
#include "game/support/Analytics.h"
#include "Time/TimeManager.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "support/TempDir.h"

namespace profiletest {

namespace fs = std::filesystem;

// Ten levels as in our content: row position = level.
inline const char* kLevels = "level,note,experience,amount,currency\n"
                             "1,-,0,0,1\n2,-,40,50,1\n3,-,100,75,1\n4,-,180,5,2\n5,-,280,120,1\n";

// Every event type delivered, in order.
class EventRecorder {
public:
    explicit EventRecorder(std::vector<int> types)
        : mListener([this](ORVEventListenerFunctional*, const ORVEvent* event) {
              seen.push_back(event->GetType());
              if (const auto* value = event->GetDataAs<ORVEventData<int>>())
                  ints.push_back(value->GetValue());
              return false;
          })
    {
        for (int type : types)
            addEventListener(&mListener, type);
    }
    int count(int type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }
    void clear()
    {
        seen.clear();
        ints.clear();
    }
    std::vector<int> seen;
    std::vector<int> ints;

private:
    ORVEventListenerFunctional mListener;
};

// Resource-count events as {resource, new count, old count}.
class CountEvents {
public:
    CountEvents()
        : mListener([this](ORVEventListenerFunctional*, const ORVEvent* event) {
              const auto* data = event->GetDataAs<ResourceCountChangedData>();
              seen.push_back({data->mValue1, data->mValue2, data->mValue3});
              return false;
          })
    {
        addEventListener(&mListener, kORVEventResourceCountChanged);
    }
    std::vector<std::array<int, 3>> seen;

private:
    ORVEventListenerFunctional mListener;
};

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kiln::FileUtilsApple::fileLocations().setBundleFolder(bundle.path());
        kiln::FileUtils::destroyInstance();
        kiln::FileUtils::getInstance();
        fs::create_directories(bundle.path() / "Save");
        fs::copy_file(fs::path(MARLWICK_BUNDLE_DIR) / "Save/statusflag.bin", bundle.path() / "Save/statusflag.bin");
        SaveArchive::resetStatusFlag();
        table("levels.csv", kLevels);
        gSaveInitialized = true;
        gStaticConfigLoaded = true;
        host::WallClock::set(1700000000);
        ORVEventDispatcher::create();
        gametest::createProgressManagers();
        DefinitionsManager::create();
        TimeManager::create();
        gametest::openAnalytics();
        restartStore();
    }
    void TearDown() override
    {
        Profile::destroy();
        TimeManager::destroy();
        DefinitionsManager::destroy();
        AchievementManager::destroy();
        ChallengeManager::destroy();
        gametest::closeAnalytics();
        ORVEventDispatcher::destroy();
        CloudSaveManager::destroyInstance();
        host::WallClock::clear();
        gSaveInitialized = false;
        gStaticConfigLoaded = false;
        kiln::FileUtils::destroyInstance();
        kiln::FileUtilsApple::fileLocations().setBundleFolder({});
    }

    void table(const std::string& name, const std::string& text)
    {
        const fs::path file = bundle.path() / "Config" / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        kiln::FileUtils::getInstance()->purgeCachedEntries();
    }
    DefinitionsManager& store() { return *DefinitionsManager::getInstance(); }

    // A fresh process as far as the save store can tell.
    CloudSaveManager* restartStore()
    {
        CloudSaveManager::destroyInstance();
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        saves->setWritablePath(home.path().string() + "/");
        saves->setSelectedStorageAccess([] { return 1; }, [](int) {});
        saves->enableSaveDumping();
        // The archive is read before anything is written or looked up in it.
        saves->readSave(Profile::kDocumentName);
        return saves;
    }
    // Loads the scratch tables the test wrote, then makes the profile.
    Profile& createProfile()
    {
        store().LoadLevels();
        Profile::create();
        return *Profile::getInstance();
    }
    // The profile of the next start: the store reads the container again.
    Profile& restartProfile()
    {
        Profile::destroy();
        restartStore();
        Profile::create();
        return *Profile::getInstance();
    }
    std::string readSave(const std::string& name)
    {
        std::string text = CloudSaveManager::getInstance()->readSave(name);
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }

    testsupport::TempDir home{"marlwick-profile-home"};
    testsupport::TempDir bundle{"marlwick-profile-bundle"};
};

} // namespace profiletest
