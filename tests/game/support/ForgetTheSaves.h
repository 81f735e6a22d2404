#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "Save/CloudSaveManager.h"

namespace gametest {

// A new install's store: every file the saves keep on the device goes (the
// container, the settings, the cache and every backup generation, the
// long-term one included), so a test does not load what an earlier one saved.
inline void forgetTheSaves()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    std::error_code ignored;
    for (const std::string& file : {saves->getLocalSaveFilePath(), saves->getSettingsFilePath(),
                                    saves->getCacheFilePath()})
        std::filesystem::remove(file, ignored);
    for (int generation : {0, 1, 2, 5})
        std::filesystem::remove(saves->getBackupFilePath(generation), ignored);
    CloudSaveManager::destroyInstance();
}

} // namespace gametest
