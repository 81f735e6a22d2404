#pragma once
// The managers and profile of a launch, made by the real loading steps over
// a save store folder, and dropped again as the end of a process drops
// them: a fixture calls stop then start to launch anew on the saves left
// behind.
#include <filesystem>

#include <gtest/gtest.h>

#include "App/Loading.h"
#include "Audio/AudioManager.h"
#include "Challenges/ChallengeManager.h"
#include "Gifts/GiftMessengerManager.h"
#include "Notifications/PNManager.h"
#include "Data/DefinitionsManager.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Challenges/AchievementManager.h"
#include "game/support/TutorialState.h"
#include "Time/TimeManager.h"
#include "game/support/SaveStoreFolder.h"

namespace gametest {

inline void startDynamicManagers(const std::filesystem::path& saves, bool withAtlases)
{
    restartSaveStore(saves);
    testing::internal::CaptureStdout();
    Loading::InitializeStaticConfig();
    Loading::InitializeDynamicConfig();
    if (withAtlases)
        Loading::LoadGlobalAtlases();
    testing::internal::GetCapturedStdout();
}

inline void stopDynamicManagers()
{
    Profile::destroy();
    DefinitionsManager::destroy();
    LocalisationManager::destroyForTests();
    AudioManager::destroy();
    AchievementManager::destroy();
    ChallengeManager::destroy();
    // The notice queue and the gift messenger listen to the event dispatcher:
    // kept over, they would miss every event of the next launch.
    PNManager::destroy();
    GiftMessengerManager::destroy();
    TimeManager::destroy();
    InApp::destroy();
    IAPHelper::destroy();
    TutorialManager::destroy();
    Loading::ResetFlags();
}

} // namespace gametest
