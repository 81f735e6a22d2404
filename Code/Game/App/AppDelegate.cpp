/*
 * Starts the game, carries it into the background and back, and takes it down again. The launch
 * connects the save store, creates the director, then lets Loading build the core managers before
 * the splash scene runs. Coming back to the foreground consults the flags that Loading sets, so
 * most parts are touched only once their loading step has run. The callbacks given to the save
 * store look up Settings and the director each time they run, which lets them be handed over
 * before either exists.
 */
#include "App/AppDelegate.h"

#include "Actions/ActionConductor.h"
#include "Animation/AnimationCache.h"
#include "App/DesignResolution.h"
#include "App/Loading.h"
#include "Social/SocialManager.h"
#include "Helpers/GameRandom.h"
#include "Save/CloudSaveManager.h"
#include "Save/Crc32.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/SplashScreenScene.h"
#include "Scenes/TransitionClouds.h"
#include "Profile/Profile.h"
#include "Settings/Settings.h"
#include "Challenges/AchievementManager.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Time/TimeManager.h"
#include "UI/ShaderCache.h"
#include "Village/PathWalker.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/CosmeticRandom.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // The order matters for the two Loading calls: ResetDynamicState needs the definitions manager
    // to clear its dynamic part, and it makes a new event dispatcher, so Shutdown has to follow it
    // to destroy both.
    ActionConductor::destroy();
    ShaderCache::destroy();
    PathWalker::ReleaseFrameCache();
    SamAnim::ReleaseAnimationCache();
    SamAnim::ReleaseSpriteCache();
    kiln::SpriteFrameCache::destroyInstance();
    kiln::Configuration::destroyInstance();
    Loading::ResetDynamicState();
    Loading::Shutdown();
    if (kiln::Director* director = kiln::Director::getInstance()) {
        director->end();
        director->mainLoop();
    }
    kiln::PoolManager::destroyInstance();
}

void AppDelegate::ConnectSaveStore()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    // The chosen storage is a setting.
    saves->setSelectedStorageAccess(
        [] {
            // Before the core loading step has made Settings this answers 0, which Loading treats
            // as a storage not chosen yet.
            const Settings* settings = Settings::getInstance();
            return settings ? settings->meSelectedSaveStorage : 0;
        },
        [](int storage) {
            if (Settings* settings = Settings::getInstance()) {
                settings->meSelectedSaveStorage = storage;
                settings->Save();
            }
        });
    // A switch of the save source rebuilds everything save-dependent behind
    // the clouds and starts again from a new main menu.
    saves->setRestartFromMainMenu([](std::function<void()> resetSaveSide) {
        kiln::Director* director = kiln::Director::getInstance();
        // The save side is reset first, then the dynamic managers are destroyed and their flags
        // cleared, and only then is the menu made, so it starts from a clean state.
        auto factory = [resetSaveSide]() -> kiln::Scene* {
            resetSaveSide();
            Loading::ResetDynamicState();
            return MainMenuScene::create(true);
        };
        // With no running scene there is nothing to cover. Then, or when the transition cannot be
        // made, only the save side is reset and no menu is created.
        TransitionClouds* transition = director && director->getRunningScene() ? TransitionClouds::create(factory) : nullptr;
        if (transition)
            director->replaceScene(transition);
        else
            resetSaveSide();
    });
}

double AppDelegate::FrameIntervalForBatteryMode(int batteryMode)
{
    return batteryMode == 2 ? 1.0 / 30 : 1.0 / 60;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // Seeding comes first, so that draws made later in the launch already come from this seed.
    const uint32_t seed = GameRandom::SeedAtLaunch(mSeed);
    kiln::log("AppDelegate: random seed %u", seed);
    kiln::setCosmeticRandomSource(&GameRandom::NextCosmetic);
    // The herald's next voice was drawn from the chance of an earlier launch
    // in this process: the launch's seed alone decides what is dealt, and
    // whether that voice has variants to draw among would shift it.
    DialogNotification::ResetSpeakerSounds();
    BuildCrc32Table();
    ConnectSaveStore();
    kiln::Director::createInstance();
    kiln::Director* director = kiln::Director::getInstance();
    DesignResolution::Apply();
    Loading::InitializeCore();
    // Read after InitializeCore, which creates Settings; any earlier the battery mode would fall
    // back to 0, which gives 60 frames a second.
    const Settings* settings = Settings::getInstance();
    director->setAnimationInterval(FrameIntervalForBatteryMode(settings ? settings->meBatteryMode : 0));
    SplashScreenScene* splash = SplashScreenScene::create();
    if (!splash) {
        kiln::log("AppDelegate: the splash could not be made");
        return false;
    }
    director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    mbInBackground = true;
    if (kiln::Director* director = kiln::Director::getInstance())
        director->stopAnimation();
    CloudSaveManager::getInstance()->appDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground()
{
    mbInBackground = false;
    if (kiln::Director* director = kiln::Director::getInstance())
        director->startAnimation();
    // Until the main menu has loaded there is nothing more.
    if (Loading::mbSocialInitialized)
        if (SocialManager* social = SocialManager::getInstance())
            social->performSocialServerAuthentication(true, true, kSecondarySocialAny);
    if (Loading::mbDynamicConfigInitialized) {
        if (TimeManager* time = TimeManager::getInstance())
            time->UpdateNow();
        // The flag only says that the dynamic step ran; the profile has its own Loaded mark, and
        // no score is reported until that is set too.
        if (const Profile* profile = Profile::getInstance(); profile && profile->Loaded) {
            profile->ReportDistanceScore();
            profile->ReportExperienceScore();
            if (AchievementManager* achievements = AchievementManager::getInstance())
                achievements->ReportAllAchievementsProgress();
        }
    }
    if (Loading::mbSaveInitialized)
        CloudSaveManager::getInstance()->appWillEnterForeground();
    // ResetDynamicState neither destroys this manager nor clears its flag, so reminders are still
    // scheduled while the game is going back to a new main menu.
    SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance();
    if (Loading::mbNotificationsInitialized && notifications)
        notifications->schedulePlayReminderNotifications();
}
