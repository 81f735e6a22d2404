#pragma once
// The challenge and achievement managers of a fixture, made by the loading's
// own dynamic step (its manager creations only), so a fault in that step
// fails every suite built on them.
#include "App/Loading.h"

namespace gametest {

inline void createProgressManagers()
{
    Loading::CreateDynamicManagers({"AchievementManager::create", "ChallengeManager::create"});
}

inline void createChallengeManager()
{
    Loading::CreateDynamicManagers({"ChallengeManager::create"});
}

} // namespace gametest
