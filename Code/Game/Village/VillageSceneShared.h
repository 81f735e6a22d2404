#pragma once
// What the village scene's files share: the store and the one save
// transaction their changes go through, and the ids several of them name.
#include <functional>

#include "Data/DefinitionsManager.h"
#include "Save/CloudSaveManager.h"

namespace villagescene {

// The social book, with the royal quests.
constexpr int kSocialBookPopupType = 31;
constexpr float kVillageGroupFadeTime = 0.2f;
constexpr int kSignpostEntity = 121;
constexpr int kOldSignpostEntity = 169;
// The guild hall: with it the first village opens the in-app shop and sharing.
constexpr int kInAppUnlockEntity = 131;
// Built before the player's eyes, the museum opens the book's museum page.
constexpr int kMuseumEntity = 75;
constexpr int kMuseumAlmanacTab = 4;
inline const char* const kVillageDropSource = "bonus drop - village";

inline DefinitionsManager* villageDefinitions()
{
    return DefinitionsManager::getInstance();
}

// Several documents written as one: the container file is written once.
inline void saveInOneTransaction(const std::function<void()>& saves)
{
    CloudSaveManager* manager = CloudSaveManager::getInstance();
    if (manager)
        manager->startSaveTransaction();
    saves();
    if (manager)
        manager->finishSaveTransaction();
}

} // namespace villagescene
