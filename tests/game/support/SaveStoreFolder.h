#pragma once
// The save store of a test process in a folder of its own: made fresh (as a
// new launch finds it, the archive read before anything is looked up) and
// emptied between tests, and gone when the process ends.
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "game/support/ForgetTheSaves.h"

namespace gametest {

// The folder "<name>_<pid>" under the temporary folder, made once.
inline std::filesystem::path saveStoreFolder(const std::string& name)
{
    // Removes the folders this process made as it exits (a suite run
    // after suite run would otherwise leave one per process behind).
    struct MadeFolders {
        std::vector<std::filesystem::path> paths;
        ~MadeFolders()
        {
            for (const auto& path : paths) {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        }
    };
    static MadeFolders made;
    auto path = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(path);
    made.paths.push_back(path);
    return path;
}

inline void restartSaveStore(const std::filesystem::path& folder)
{
    CloudSaveManager::destroyInstance();
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->setWritablePath(folder.string() + "/");
    saves->setSelectedStorageAccess([] { return 1; }, [](int) {});
    saves->enableSaveDumping();
    saves->readSave(Profile::kDocumentName);
}

inline void removeSaveStore(const std::filesystem::path& folder)
{
    forgetTheSaves();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
}

} // namespace gametest
