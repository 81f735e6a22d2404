/*
 * Brings the game's managers up in steps and takes them down again, noting each named operation in
 * a journal and each finished stage in a static flag. InitializeCore comes first and makes what
 * the later steps look up, such as Settings and the definitions. The save step is a chain of
 * continuations, from InitializeSave through the cloud checks to FinishSave, and its onDone
 * callback is what carries the loading on. ResetDynamicState undoes the dynamic, social and save
 * stages so that they can run again in the same process, while Shutdown removes the longer-lived
 * managers at the end.
 */
#include "App/Loading.h"
#include "TermsGlue/TermsManager.h"
#include "App/SaveProblemNotice.h"

#include <algorithm>
#include <sys/time.h>

#include <initializer_list>

#include "Actions/ActionConductor.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/Tracking.h"
#include "Events/ORVEventDispatcher.h"
#include "Scenes/MWScene.h"
#include "Profile/Profile.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Download/DownloadManager.h"
#include "Localisation/LocalisationManager.h"
#include "Time/TimeManager.h"
#include "UI/MessagePopup.h"
#include "kiln/platform/Application.h"
#include "UI/ParticleCache.h"
#include "UI/ShaderCache.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Notifications/PNManager.h"
#include "Tutorial/TutorialManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerManager.h"
#include "Social/SocialManager.h"
#include "Social/ShareCommand.h"
#include "Social/ShareServices.h"
#include "Gifts/GiftMessengerManager.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/TimeEventHandler.h"
#include "Challenges/AchievementManager.h"
#include "InApp/InApp.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"

namespace {

// Where the update popup sends the player: the game's store page.
constexpr const char* kUpdateAddress = "https://apps.apple.com/app/marlwick-2/id1000000000";

// One list shared by all steps of the process. It grows until ClearJournal empties it, so a second
// pass of the loading is appended to the first.
std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}

// One singleton operation of a step. A null action is a manager that a later
// issue builds: its place in the order is kept and noted, nothing runs.
struct Step {
    // The name is both the journal entry and the key that CreateDynamicManagers searches for, so
    // renaming a step changes what callers must pass. The action is a plain function pointer,
    // which means its lambda cannot capture anything.
    const char* name;
    void (*action)();
};

void runStep(const Step& step)
{
    // The name is noted before the action runs, so steps started from inside an action appear
    // after the one that started them.
    journal().push_back(step.name);
    if (step.action)
        step.action();
}

void run(std::initializer_list<Step> steps)
{
    // Steps run strictly in list order, and some rely on it: Settings::UpdateDeviceInfo uses the
    // object that Settings::create has just made, without a null check.
    for (const Step& step : steps)
        runStep(step);
}

// The managers the dynamic step makes before anything is loaded into them,
// in the game's order. Kept in one table so that a test making some of them
// makes them exactly as the launch does.
const std::vector<Step>& dynamicManagerSteps()
{
    static const std::vector<Step> steps = {
        {"AchievementManager::create", [] { AchievementManager::create(); }},
        {"Profile::create", [] { Profile::create(); }},
        {"ChallengeManager::create", [] { ChallengeManager::create(); }},
    };
    return steps;
}

// Runs after the terms answer only. Unless the player met the age criteria,
// the trackers get no advertising identifier and no ad tracking.
void startTracking()
{
    TrackingManager::getInstance().StartTracking();
}

// The engine's clock (the frames' time source), which a run on a virtual
// clock shares, so that its log reads the same on every run.
double now()
{
    // Seconds as a fraction: 12 s and 250000 microseconds give 12.25. Without a director or a
    // readable clock the result is 0; the callers only subtract two readings to log a duration.
    timeval tv{};
    kiln::Director* director = kiln::Director::getInstance();
    if (!director || !director->readTime(&tv))
        return 0;
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1000000.0;
}

void loadSheets(const std::vector<std::string>& sheets)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    for (const std::string& sheet : sheets) {
        // A sheet missing from the bundle leaves its pictures as placeholders;
        // say which one, and go on with the rest.
        if (files->isFileExist(sheet))
            kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        else
            kiln::log("Loading: sprite sheet \"%s\" is missing", sheet.c_str());
    }
}

int SelectedSaveStorage()
{
    // OnCloudAuthenticated reads 0 as undefined and 2 as the cloud. Without Settings the answer is
    // 0.
    const Settings* settings = Settings::getInstance();
    return settings ? settings->meSelectedSaveStorage : 0;
}

MWScene* runningGameScene()
{
    // Null without a director, and also when the running scene is absent or of another type, since
    // the cast then fails. Callers take null to mean that no popup can be shown.
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

} // namespace

const std::vector<std::string>& Loading::GlobalAtlases()
{
    static const std::vector<std::string> sheets = {"Atlases/gui.plist", "Atlases/Animations_Shine.plist",
                                                    "Atlases/Animations_Village.plist", "Atlases/buildings.plist",
                                                    "Atlases/content.plist"};
    return sheets;
}

const std::vector<std::string>& Loading::AdditionalAtlases()
{
    // The background must stay the first entry: LoadAdditionalAtlases loads the front sheet in a
    // pixel format without alpha and the others with it.
    static const std::vector<std::string> sheets = {
        "Atlases/background.plist",       "Atlases/tools.plist",           "Atlases/workers.plist",
        "Atlases/puzzles.plist",          "Atlases/Animations_Puzzles.plist", "Atlases/resources.plist",
        "Atlases/walkers.plist",          "Atlases/collections_field.plist", "Atlases/collections_mine.plist",
        "Atlases/collections_sea.plist",  "Atlases/coatOfArms.plist",      "Atlases/almanac.plist",
        "Atlases/challenges.plist"};
    return sheets;
}

const std::vector<std::string>& Loading::Journal()
{
    return journal();
}

void Loading::ClearJournal()
{
    journal().clear();
}

void Loading::ResetFlags()
{
    mbAdditionalAtlasesLoaded = mbStaticConfigInitialized = mbSaveInitialized = mbDynamicConfigInitialized = false;
    mbSocialInitialized = mbNotificationsInitialized = mbTermsInitialized = mbTrackingInitialized = false;
    // A fresh process has no terms manager and no ads service yet (the core
    // step makes them).
    TermsManager::destroyForTests();
    FuseboxxHelper::destroy();
    Fuseboxx::destroy();
}

void Loading::InitializeCore()
{
    // Settings is made before everything else here, and the application delegate reads the battery
    // mode from it as soon as this method returns.
    run({{"Settings::create", [] { Settings::create(); }},
         {"Settings::UpdateDeviceInfo", [] { Settings::getInstance()->UpdateDeviceInfo(); }}});
    LoadGlobalAtlases();
    InitializeStaticConfig();
    // The dispatcher has to exist before the conductor, whose registrations it holds. The terms
    // manager likewise comes before initializeTerms, which is called on it unchecked.
    run({{"ShaderCache::create", [] { ShaderCache::create(); }},
         {"ORVEventDispatcher::create", [] { ORVEventDispatcher::create(); }},
         // The conductor listens from the start, so that no research, friends
         // or bonus event of the loading passes it by.
         {"ActionConductor::getInstance", [] { ActionConductor::getInstance(); }},
         {"SystemNotificationsManager::create", [] { SystemNotificationsManager::create(); }},
         {"TermsManager::create", [] { TermsManager::create(); }},
         {"TermsManager::initializeTerms", [] { TermsManager::getInstance()->initializeTerms(); }},
         {"Fuseboxx::create", [] { Fuseboxx::create(); }},
         {"FuseboxxHelper::create", [] { FuseboxxHelper::create(); }},
         {"DownloadManager::create", [] { DownloadManager::create(); }}});
}

void Loading::LoadGlobalAtlases()
{
    kiln::log("Loading::LoadGlobalAtlases");
    const double start = now();
    // The default format applies to textures made from now on, so it is set before the sheets are
    // loaded.
    kiln::Texture2D::setDefaultAlphaPixelFormat(kiln::PixelFormat::RGBA8888);
    loadSheets(GlobalAtlases());
    kiln::log("Loading::LoadGlobalAtlases  time: %f", now() - start);
}

void Loading::InitializeStaticConfig()
{
    kiln::log("Loading::InitializeStaticConfig");
    const double start = now();
    // The definitions manager must be created before its static definitions are loaded into it.
    // The dynamic definitions follow much later, in InitializeDynamicConfig.
    run({{"LocalisationManager::create", [] { LocalisationManager::create(); }},
         {"AudioManager::create", [] { AudioManager::create(); }},
         {"DefinitionsManager::create", [] { DefinitionsManager::create(); }},
         {"DefinitionsManager::LoadStaticDefinitions", [] { DefinitionsManager::getInstance()->LoadStaticDefinitions(); }}});
    kiln::log("Loading::InitializeStaticConfig  time: %f", now() - start);
    // The member flag and the global one say the same thing and are kept in step; Shutdown clears
    // both.
    mbStaticConfigInitialized = true;
    gStaticConfigLoaded = true;
}

// Takes one of three routes: straight to the container check on a device without cloud, straight
// to the cloud sign-in, or first through a notice whose button starts that sign-in. The answers
// arrive through callbacks, so this may return before the save is ready. Whatever needs the save
// belongs in onDone, not after the call.
void Loading::InitializeSave(std::function<void()> onDone)
{
    kiln::log("Loading::InitializeSave");
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    // A save that cannot be used is told in a popup of the running scene,
    // and a damaged one asks the player before anything is written.
    SaveProblemNotice::Install();
    // The false passed here is not a failure mark. It travels to FinishSave as cloudPath, where it
    // only decides whether one log line is written.
    if (!saves->isCloudEnabledForDevice()) {
        CheckCloudContainer(std::move(onDone), false);
        return;
    }
    // The block holds its own copy of onDone, so it works the same when called at the end of this
    // method or later from the notice's button.
    auto authenticate = [onDone] {
        kiln::log("CloudSaveManager::authenticateBlock");
        CloudSaveManager::getInstance()->authenticateCloud(
            [onDone](bool authenticated) { OnCloudAuthenticated(authenticated, onDone); });
    };
    Settings* settings = Settings::getInstance();
    // The flag is cleared before the popup is attempted, so the notice is tried once for each time
    // the flag is set, whether or not a scene could show it.
    if (settings && settings->mbShowSaveLoginNotice) {
        // After a game-services sign-in the player hears why the save is
        // looked up again; the notice's button goes on.
        settings->mbShowSaveLoginNotice = false;
        kiln::log("LOADING: 1");
        MWScene* scene = SaveProblemNotice::SceneToShowOn();
        kiln::log("LOADING: 3");
        // A popup of type 52 that is already queued counts as shown. In both cases the method
        // returns here, because going on as well would start a second sign-in beside the notice's
        // own.
        if (scene && (scene->TryToAddPopup(52, new MessagePopupData(authenticate), true) || scene->IsPopupTypeQueued(52))) {
            kiln::log("LOADING: 4");
            return;
        }
        // No scene to tell it on: the loading must not wait for a notice
        // nobody sees.
    }
    authenticate();
}

void Loading::OnCloudAuthenticated(bool authenticated, std::function<void()> onDone)
{
    // Moving the save into the cloud, or taking the cloud's better copy,
    // needs a cloud that answered: without it the save stays where it is.
    if (authenticated) {
        kiln::log("CloudSaveManager:: cloud authenticated");
        // Only storage 0 and 2 are handled; any other choice leaves the save untouched. For 0 the
        // setting becomes 2 before the move and is written to disk after it. For 2 the move is
        // repeated only when the cloud holds no save file yet.
        if (SelectedSaveStorage() == 0) {
            kiln::log("CloudSaveManager::storage undefined - trying to move file to cloud");
            Settings::getInstance()->meSelectedSaveStorage = 2;
            CloudSaveManager::getInstance()->switchToCloudSave(false);
            Settings::getInstance()->Save();
        } else if (SelectedSaveStorage() == 2 && !CloudSaveManager::getInstance()->isSaveFileInCloud()) {
            kiln::log("CloudSaveManager::storage is cloud but no file is in cloud - trying to move file to cloud");
            CloudSaveManager::getInstance()->switchToCloudSave(false);
        }
        // The selection is read again rather than remembered, so a player who came in with storage
        // 0 and was just switched to 2 also gets the conflict check in this same pass.
        if (SelectedSaveStorage() == 2 && CloudSaveManager::getInstance()->hasSaveFileConflicts()) {
            if (CloudSaveManager::getInstance()->resolveCloudSaveConflicts())
                kiln::log("Loading::InitializeSave - Save was in conflict and WAS replaced with better version.");
            else
                kiln::log("Loading::InitializeSave - Save was in conflict but WAS NOT replaced with other version.");
        }
    }
    // Reached after a failed sign-in too. The true says that the cloud route was taken, not that
    // the cloud answered.
    CheckCloudContainer(std::move(onDone), true);
}

void Loading::CheckCloudContainer(std::function<void()> onDone, bool cloudPath)
{
    // Concerns only a player whose chosen storage is the cloud while the cloud is switched off for
    // this app; everyone else goes directly to FinishSave.
    if (SelectedSaveStorage() == 2 && !CloudSaveManager::getInstance()->isCloudEnabledForApp()) {
        MWScene* scene = runningGameScene();
        // The "cloud is off" notice goes on with the loading when dismissed;
        // where it cannot be shown, the loading goes on at once.
        auto goOn = [onDone, cloudPath] { FinishSave(onDone, cloudPath); };
        // Without a game scene the condition fails at once and the loading falls through. The
        // notice's callback keeps a copy of onDone, so the original is still intact to be moved
        // into the call below.
        if (scene && (scene->TryToAddPopup(45, new MessagePopupData(goOn), true) || scene->IsPopupTypeQueued(45)))
            return;
    }
    FinishSave(std::move(onDone), cloudPath);
}

void Loading::FinishSave(std::function<void()> onDone, bool cloudPath)
{
    // The first arrival wins. If a notice's button and another route both lead here, the second
    // call returns without calling its onDone, so the loading is not continued twice.
    // ResetDynamicState clears the flag and opens the way again.
    if (mbSaveInitialized)
        return;
    if (cloudPath)
        kiln::log("LOADING: aaaa");
    // Used for the log line only; nothing further down depends on it.
    const bool usesCloud = CloudSaveManager::getInstance()->usesCloud() && SelectedSaveStorage() == 2;
    kiln::log("Loading::InitializeSave - CloudEnabledForDevice=%d, CloudEnabledForApp=%d, WillUseCloudOrLocal=%s",
              CloudSaveManager::getInstance()->isCloudEnabledForDevice() ? 1 : 0, CloudSaveManager::getInstance()->isCloudEnabledForApp() ? 1 : 0,
              usesCloud ? "Cloud" : "Local");
    // Both flags are set before the version check and before onDone, so the continuation already
    // sees the save as initialised. They are also set when the save turns out to be too new.
    mbSaveInitialized = true;
    gSaveInitialized = true;
    const int version = CloudSaveManager::getInstance()->getSaveORVFileVersion();
    // Only a strictly higher version stops the loading. For a build at version 7, a save at 7 or
    // below goes on, while one at 8 returns without calling onDone, whether or not a scene was
    // there to show the update popup.
    if (version > CloudSaveManager::getCurrentORVFileVersion()) {
        kiln::log("Loading::InitializeSave - the save (version %d) is newer than this build (%d): update required",
                  version, CloudSaveManager::getCurrentORVFileVersion());
        if (MWScene* scene = runningGameScene())
            scene->TryToAddPopup(43, new MessagePopupData([] {
                kiln::log("update game clicked");
                if (kiln::Application* application = kiln::Application::getInstance())
                    application->openURL(kUpdateAddress);
            }), true);
        return;
    }
    if (onDone)
        onDone();
}

void Loading::InitializeTerms(std::function<void()> onDone)
{
    TermsManager* manager = TermsManager::getInstance();
    // When the question is already answered, switched off or has no manager to ask it, the step
    // counts as done and onDone runs at once. The child-protection mode in Settings is left as it
    // was.
    if (mbTermsInitialized || !TermsManager::IsEnabled() || !manager) {
        mbTermsInitialized = true;
        if (onDone)
            onDone();
        return;
    }
    // The loading waits for the age answer; whatever it is, the game goes
    // on, in child-protection mode when the criteria are not met.
    manager->showTerms(
        [onDone](bool met) {
            // Mode 1 stands for criteria met and 2 for not met. InitializeNotifications later
            // reads the 2 to leave out remote notifications, so the mode is stored before onDone
            // lets the loading continue.
            if (Settings* settings = Settings::getInstance()) {
                settings->meCoppaMode = met ? 1 : 2;
                settings->Save();
            }
            kiln::log("Loading::InitializeTerms - age criteria %s", met ? "met" : "not met");
            // Set only when the answer arrives, so until then the terms do not count as
            // initialised even though they are on the screen.
            mbTermsInitialized = true;
            if (onDone)
                onDone();
        },
        [] {
            // This second callback only records the fact. It neither finishes the step nor calls
            // onDone; the age answer is still awaited.
            if (Settings* settings = Settings::getInstance())
                settings->mbIsGermanUser = true;
        });
}

void Loading::InitializeTracking()
{
    // ResetDynamicState does not clear this flag, so going back to a new main menu does not start
    // the tracking a second time.
    if (mbTrackingInitialized)
        return;
    run({{"ITracking::StartTracking", startTracking}});
    mbTrackingInitialized = true;
}

void Loading::InitializeSocial()
{
    if (mbSocialInitialized)
        return;
    // Facebook silently; Game Center with its sign-in view, since Play Games
    // is not there to be the quiet secondary framework.
    run({{"SocialManager::create", [] { SocialManager::create(); }},
         {"SocialManager::performSocialServerAuthentication", [] {
             SocialManager::getInstance()->performSocialServerAuthentication(
                 true, SocialManager::isPlayGamesAvailable(), kSecondarySocialAny);
         }}});
    // Means that the sign-in has been requested, not that it succeeded. From here on each return
    // to the foreground asks for it again through the application delegate.
    mbSocialInitialized = true;
}

void Loading::InitializeDynamicConfig()
{
    // Creations come before loads, so that each load step finds the manager it fills. The
    // definitions are loaded before the achievements, the profile and the challenges. Unlike the
    // social and tracking steps this one has no guard of its own: a second call runs all of it
    // again, so ResetDynamicState belongs between two calls.
    const double start = now();
    for (const Step& step : dynamicManagerSteps())
        runStep(step);
    run({{"TimeManager::create", [] { TimeManager::create(); }},
         {"TutorialManager::create", [] { TutorialManager::create(); }},
         {"PNManager::create", [] { PNManager::create(); }},
         {"GiftMessengerManager::create", [] { GiftMessengerManager::create(); }},
         {"DefinitionsManager::LoadDynamicDefinitions", [] {
             // Made by the core step; a test may run this step alone.
             if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
                 definitions->LoadDynamicDefinitions();
         }},
         {"AchievementManager::LoadOrCreateSave", [] {
             if (AchievementManager* achievements = AchievementManager::getInstance())
                 achievements->LoadOrCreate();
         }},
         {"Profile::FinishLoading", [] {
             if (Profile* profile = Profile::getInstance())
                 profile->InitializeAfterLoad();
         }},
         {"IInApp::InitializePaymentVerification", [] {
             // The profile is looked up when the answer comes, not captured now. An answer
             // arriving after a reset therefore reaches the profile of that moment, or nothing
             // when there is none.
             InApp::getInstance()->InitializePaymentVerification([](bool verified, InAppDefinition* product) {
                 if (Profile* profile = Profile::getInstance())
                     profile->HandlePaymentVerification(verified, product);
             });
         }},
         {"InApp::InitializeInApps", [] { InApp::InitializeInApps(true, nullptr); }},
         {"ChallengeManager::LoadEndlessChallenges", [] {
             if (ChallengeManager* challenges = ChallengeManager::getInstance())
                 challenges->LoadEndlessChallenges();
         }},
         {"ChallengeManager::LoadCaravanChallenges", [] {
             if (ChallengeManager* challenges = ChallengeManager::getInstance())
                 challenges->LoadCaravanChallenges();
         }},
         {"ChallengeManager::LoadRoyalQuests", [] {
             if (ChallengeManager* challenges = ChallengeManager::getInstance())
                 challenges->LoadRoyalQuests();
         }}});
    kiln::log("Loading::InitializeDynamicConfig  time: %f", now() - start);
    // Set last, once the managers and their data are in place; the application delegate relies on
    // it before it touches the time, the profile and the achievements.
    mbDynamicConfigInitialized = true;
}

void Loading::CreateDynamicManagers(const std::vector<std::string>& names)
{
    // Runs in the order of the given names, not the table's. Only the table's three names are
    // known: "Profile::create" runs its step, while "TimeManager::create" is merely logged,
    // because that step is not in the table.
    for (const std::string& name : names) {
        const auto& steps = dynamicManagerSteps();
        // Comparing a std::string with the step's name compares the text, not the pointers.
        const auto found = std::find_if(steps.begin(), steps.end(), [&name](const Step& step) { return name == step.name; });
        if (found == steps.end())
            kiln::log("Loading::CreateDynamicManagers - no manager step %s", name.c_str());
        else
            runStep(*found);
    }
}

void Loading::InitializeNotifications()
{
    if (mbNotificationsInitialized)
        return;
    // Set before the request, because the permission answer comes through a callback. A second
    // call in the meantime then does not ask the player again.
    mbNotificationsInitialized = true;
    run({{"SystemNotificationsManager::registerUserNotificationSettings", [] {
        SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance();
        if (!notifications)
            return;
        notifications->registerUserNotificationSettings([](bool granted) {
            // Manager and settings are fetched anew inside the callback, as either may have gone
            // by the time the player answers.
            SystemNotificationsManager* manager = SystemNotificationsManager::getInstance();
            Settings* settings = Settings::getInstance();
            if (!manager)
                return;
            // Value 0 is the only one replaced, so a play reminder setting that already holds
            // something else survives. With 0 and permission granted it becomes 1, the reminders
            // are scheduled and the setting is saved.
            if (granted && settings && settings->meNotificationPlayReminder == 0) {
                settings->meNotificationPlayReminder = 1;
                manager->schedulePlayReminderNotifications();
                settings->Save();
            }
            // A child-safe player gets no remote notifications.
            if (!settings || settings->meCoppaMode != 2)
                manager->registerForRemoteNotifications([](bool) {});
        });
    }}});
}

void Loading::LoadAdditionalAtlases()
{
    kiln::log("Loading::LoadAdditionalAtlases");
    const double start = now();
    const std::vector<std::string>& sheets = AdditionalAtlases();
    // The background is opaque: 16 bits a pixel halve its memory.
    kiln::Texture2D::setDefaultAlphaPixelFormat(kiln::PixelFormat::RGB565);
    // Only the front sheet is loaded in RGB565. That format has no alpha channel, so the default
    // must be put back before the next call or the other twelve sheets would lose their
    // transparency.
    loadSheets({sheets.front()});
    kiln::Texture2D::setDefaultAlphaPixelFormat(kiln::PixelFormat::RGBA8888);
    loadSheets(std::vector<std::string>(sheets.begin() + 1, sheets.end()));
    kiln::log("Loading::LoadAdditionalAtlases  time: %f", now() - start);
    mbAdditionalAtlasesLoaded = true;
}

void Loading::ResetDynamicState()
{
    // The definitions manager itself stays, since its static definitions are still valid; only the
    // dynamic part is cleared. The dispatcher is replaced after the managers are gone, which drops
    // the listeners they may have left on it, and the conductor registers last because it needs
    // the new one.
    run({{"AchievementManager::destroy", [] { AchievementManager::destroy(); }},
         {"PNManager::destroy", [] { PNManager::destroy(); }},
         {"ChallengeManager::destroy", [] { ChallengeManager::destroy(); }},
         {"ParticleCache::destroy", [] { ParticleCache::destroy(); }},
         {"DefinitionsManager::ClearDynamicDefinitions", [] {
             if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
                 definitions->ClearDynamicDefinitions();
         }},
         {"GiftMessengerManager::destroy", [] { GiftMessengerManager::destroy(); }},
         {"TimeManager::destroy", [] { TimeManager::destroy(); }},
         {"TimeEventHandler::destroy", [] { TimeEventHandler::destroyInstance(); }},
         {"Profile::destroy", [] { Profile::destroy(); }},
         {"TutorialManager::destroy", [] { TutorialManager::destroy(); }},
         {"SocialManager::destroy", [] { SocialManager::destroy(); }},
         {"InApp::destroy", [] { InApp::destroy(); }},
         {"ORVEventDispatcher::destroy", [] { ORVEventDispatcher::destroy(); }},
         {"ORVEventDispatcher::create", [] { ORVEventDispatcher::create(); }},
         // The old dispatcher took the conductor's registrations with it.
         {"ActionConductor::RegisterAgain", [] { ActionConductor::RegisterAgain(); }}});
    // Clearing these flags lets the guarded steps run again: FinishSave and InitializeSocial would
    // otherwise return at once. The flags for terms, tracking, notifications and atlases stay set,
    // because their work lasts for the whole process.
    mbDynamicConfigInitialized = false;
    mbSocialInitialized = false;
    mbSaveInitialized = false;
    gSaveInitialized = false;
}

void Loading::Shutdown()
{
    // Meant to follow ResetDynamicState, as in the application delegate's destructor. That method
    // needs the definitions manager and ends with a fresh dispatcher; here the first is destroyed
    // and the second is removed for good, with no new one made.
    run({{"AudioManager::destroy", [] { AudioManager::destroy(); }},
         {"DefinitionsManager::destroy", [] { DefinitionsManager::destroy(); }},
         {"Fuseboxx::destroy", [] { Fuseboxx::destroy(); }},
         {"FuseboxxHelper::destroy", [] { FuseboxxHelper::destroy(); }},
         {"DownloadManager::destroy", [] { DownloadManager::destroy(); }},
         {"ServerManager::destroy", [] { ServerManager::destroy(); }},
         {"ServerDataManager::destroy", [] { ServerDataManager::destroy(); }},
         {"TwitterManager::destroy", [] { TwitterManager::destroy(); }},
         {"InstagramManager::destroy", [] { InstagramManager::destroy(); }},
         {"ShareCommand::destroy", [] { ShareCommand::destroy(); }},
         {"ORVEventDispatcher::destroy", [] { ORVEventDispatcher::destroy(); }}});
    mbStaticConfigInitialized = false;
    gStaticConfigLoaded = false;
}
