#pragma once
// Shared helpers of the data tests: a scratch bundle whose Config/ tables a
// test writes, and the real bundle for the content tests.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "support/TempDir.h"

namespace datatest {

namespace fs = std::filesystem;

// Points the engine's file utilities at a folder for the test's lifetime.
class BundleScope {
public:
    explicit BundleScope(const fs::path& folder)
    {
        kiln::FileUtilsApple::fileLocations().setBundleFolder(folder);
        kiln::FileUtils::destroyInstance();
        kiln::FileUtils::getInstance();
    }
    ~BundleScope()
    {
        kiln::FileUtils::destroyInstance();
        kiln::FileUtilsApple::fileLocations().setBundleFolder({});
    }
    BundleScope(const BundleScope&) = delete;
    BundleScope& operator=(const BundleScope&) = delete;
};

// A bundle of its own in a temporary folder; tables are written into it.
class ScratchBundle {
public:
    ScratchBundle() : _scope(_dir.path()) {}

    void write(const std::string& relative, const std::string& text)
    {
        const fs::path file = _dir.path() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        kiln::FileUtils::getInstance()->purgeCachedEntries();
    }
    void table(const std::string& name, const std::string& text) { write("Config/" + name, text); }
    fs::path path() const { return _dir.path(); }

private:
    testsupport::TempDir _dir{"marlwick-data"};
    BundleScope _scope;
};

inline fs::path realBundle()
{
    return fs::path(MARLWICK_BUNDLE_DIR);
}

} // namespace datatest

#include "Data/DefinitionsManager.h"
#include "Data/TableRow.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Challenges/AchievementManager.h"
#include "game/support/ProgressManagers.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "game/support/Analytics.h"
#include "Events/ORVEventDispatcher.h"

namespace datatest {

// A fresh store, event dispatcher and the stand-ins the loaders hand records
// to; all torn down at the end of the test.
class StoreScope {
public:
    StoreScope()
    {
        ORVEventDispatcher::create();
        gametest::createProgressManagers();
        DefinitionsManager::create();
        TableRow::ResetRejectedRows();
    }
    ~StoreScope()
    {
        DefinitionsManager::destroy();
        AchievementManager::destroy();
        ChallengeManager::destroy();
        gametest::closeAnalytics();
        Profile::destroy();
        CloudSaveManager::destroyInstance();
        ORVEventDispatcher::destroy();
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;
    DefinitionsManager& store() { return *DefinitionsManager::getInstance(); }
};

// A new player's profile: with the save store not initialised it reads no
// document, so every run starts from the same empty progress.
inline Profile& freshProfile()
{
    Profile::destroy();
    Profile::create();
    return *Profile::getInstance();
}

inline void dropProfile()
{
    Profile::destroy();
    CloudSaveManager::destroyInstance();
}

} // namespace datatest
