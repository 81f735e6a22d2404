#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "App/AppController.h"
#include "Save/CloudSaveManager.h"

namespace gametest {

// A new install's store: every file the saves keep on the device goes (the
// container, the settings, the cache and every backup generation, the
// long-term one included), so a test does not load what an earlier one saved.
// The phone forgets what its notification centre kept for the old install
// too (its notifications, the permission answer, the device token): kept,
// a test would meet an earlier one's answers, and a token drawn once per
// process moves every later draw of the game's seeded source.
inline void forgetTheSaves()
{
    std::error_code ignored;
    std::filesystem::remove(AppController::NotificationStoreFile(), ignored);
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    for (const std::string& file : {saves->getLocalSaveFilePath(), saves->getSettingsFilePath(),
                                    saves->getCacheFilePath()})
        std::filesystem::remove(file, ignored);
    for (int generation : {0, 1, 2, 5})
        std::filesystem::remove(saves->getBackupFilePath(generation), ignored);
    CloudSaveManager::destroyInstance();
}

} // namespace gametest
