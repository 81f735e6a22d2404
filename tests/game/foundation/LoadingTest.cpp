// The loading steps: the fixed order in which the singletons are made and
// dropped, the save step (cloud moves only after the cloud answered; a save
// from a newer build stops the start), and the steps that run only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "Actions/ActionConductor.h"
#include "GameSceneFixture.h"
#include "Save/ICloudSave.h"
#include "Save/SaveContainer.h"
#include "Challenges/CaravanChallengeManager.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/EndlessChallengeManager.h"
#include "Challenges/VillageChallengeManager.h"
#include "Challenges/AchievementManager.h"
#include "Host/NotificationCenterStandIn.h"
#include "Host/WallClock.h"
#include "Notifications/SystemNotificationsManager.h"
#include "kiln/renderer/Texture2D.h"

using namespace gametest;

namespace {

// Shared ground for the loading tests. It adds two helpers to GameSceneFixture, one that puts a
// fake cloud into the save manager and one that writes a local save of a chosen version, and it
// removes that save again after the test. Loading keeps its flags and journal in static state, so
// a test that needs a fresh start resets them itself.
class LoadingTest : public GameSceneFixture {
protected:
    void TearDown() override
    {
        // The error code overload of remove does not throw when the file is already gone. An empty
        // savePath_ means the test wrote no save, so there is nothing to delete.
        std::error_code ignored;
        if (!savePath_.empty())
            std::filesystem::remove(savePath_, ignored);
        GameSceneFixture::TearDown();
    }

    // Puts a FakeCloud into the save manager and returns a plain pointer to it, through which the
    // test sets the cloud's state, gives its answer and reads its calls. The manager owns the
    // object, so the pointer must not be deleted here. Call this before InitializeSave, which
    // otherwise runs as if there were no cloud.
    FakeCloud* installCloud()
    {
        auto cloud = std::make_unique<FakeCloud>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        FakeCloud* raw = cloud.get();
        CloudSaveManager::getInstance()->setCloudSave(std::move(cloud));
        return raw;
    }

    // Writes a small save file with the given version number to the place where the save step
    // looks for the local save. The ASSERT inside ends only this helper, not the calling test,
    // though the test still counts as failed.
    void writeSaveOfVersion(int version)
    {
        // The path is noted before the write, so TearDown removes the file even if the write fails
        // halfway.
        savePath_ = CloudSaveManager::getInstance()->getLocalSaveFilePath();
        const unsigned char payload[] = {'P', 'K', 5, 6};
        ASSERT_TRUE(SaveContainer::writeORVFile(savePath_, payload, sizeof payload, version));
    }

    std::string savePath_;
};

TEST_F(LoadingTest, CoreStepsMakeTheSingletonsInTheirOrder)
{
    // With the dispatcher and the settings gone, the non-null checks below can pass only if
    // InitializeCore made both again.
    ORVEventDispatcher::destroy();
    Settings::destroyForTests();
    Loading::InitializeCore();
    const std::vector<std::string> expected = {
        "Settings::create", "Settings::UpdateDeviceInfo", "LocalisationManager::create", "AudioManager::create",
        "DefinitionsManager::create", "DefinitionsManager::LoadStaticDefinitions", "ShaderCache::create",
        "ORVEventDispatcher::create", "ActionConductor::getInstance", "SystemNotificationsManager::create",
        "TermsManager::create",
        "TermsManager::initializeTerms", "Fuseboxx::create", "FuseboxxHelper::create", "DownloadManager::create"};
    // The whole journal is compared, so an added, missing or swapped step fails here. A new core
    // step has to be entered in the list at its exact place, for instance LoadStaticDefinitions
    // after DefinitionsManager::create.
    EXPECT_EQ(Loading::Journal(), expected);
    EXPECT_NE(Settings::getInstance(), nullptr);
    EXPECT_NE(ORVEventDispatcher::getInstance(), nullptr);
    EXPECT_TRUE(Loading::mbStaticConfigInitialized);
    EXPECT_TRUE(gStaticConfigLoaded);
}

// The fixtures that need only the challenge and achievement managers make
// them through the dynamic step's own creations: the same managers, noted in
// the journal in the step's order, and nothing else of the launch.
TEST_F(LoadingTest, DynamicManagersAloneAreTheStepsOwn)
{
    // The reset drops the managers and notes its own destroy steps in the journal. The journal is
    // therefore cleared after it, so that it holds nothing but the creations asked for below.
    Loading::ResetDynamicState();
    Loading::ClearJournal();
    ASSERT_EQ(ChallengeManager::getInstance(), nullptr);
    ASSERT_EQ(AchievementManager::getInstance(), nullptr);
    // The last name belongs to no manager. It is passed over without an entry in the journal, so
    // three names give two entries.
    Loading::CreateDynamicManagers({"AchievementManager::create", "ChallengeManager::create", "NoSuchManager::create"});
    EXPECT_EQ(Loading::Journal(), (std::vector<std::string>{"AchievementManager::create", "ChallengeManager::create"}));
    EXPECT_NE(ChallengeManager::getInstance(), nullptr);
    EXPECT_NE(AchievementManager::getInstance(), nullptr);
    EXPECT_EQ(Profile::getInstance(), nullptr);
    // Making single managers does not count as the dynamic step: its flag stays false and there is
    // still no profile.
    EXPECT_FALSE(Loading::mbDynamicConfigInitialized);
}

TEST_F(LoadingTest, DynamicStateIsMadeAndDroppedInItsOrder)
{
    // Dropped first, so that the profile found below is the one made by the dynamic step.
    Profile::destroy();
    Loading::InitializeDynamicConfig();
    EXPECT_TRUE(Loading::mbDynamicConfigInitialized);
    EXPECT_NE(Profile::getInstance(), nullptr);
    // Just the first seven entries, the creations, are compared here; whatever the step notes
    // after them is left open. The journal must hold at least seven entries for this copy to be
    // valid.
    const std::vector<std::string> made(Loading::Journal().begin(), Loading::Journal().begin() + 7);
    EXPECT_EQ(made, (std::vector<std::string>{"AchievementManager::create", "Profile::create", "ChallengeManager::create",
                                              "TimeManager::create", "TutorialManager::create", "PNManager::create",
                                              "GiftMessengerManager::create"}));

    EventRecorder before({kORVEventSceneChanged});
    // Set by hand, because this test never runs the save and social steps. Otherwise the checks
    // for false at the end would show nothing about the reset.
    Loading::mbSaveInitialized = Loading::mbSocialInitialized = true;
    // Takes the creations out of the journal, so that the comparison below sees the dropping
    // alone.
    Loading::ClearJournal();
    Loading::ResetDynamicState();
    Loading::Shutdown();
    // The first fifteen entries come from ResetDynamicState, the eleven after the marker from
    // Shutdown. The dispatcher is destroyed twice: the reset replaces it with a new one and lets
    // the action conductor register there, and Shutdown then drops that new one as its last step.
    // The reset merely clears the dynamic definitions, while their manager lives on until
    // Shutdown.
    const std::vector<std::string> expected = {
        "AchievementManager::destroy", "PNManager::destroy", "ChallengeManager::destroy", "ParticleCache::destroy",
        "DefinitionsManager::ClearDynamicDefinitions", "GiftMessengerManager::destroy", "TimeManager::destroy",
        "TimeEventHandler::destroy", "Profile::destroy", "TutorialManager::destroy", "SocialManager::destroy",
        "InApp::destroy", "ORVEventDispatcher::destroy", "ORVEventDispatcher::create", "ActionConductor::RegisterAgain",
        // Shutdown
        "AudioManager::destroy", "DefinitionsManager::destroy", "Fuseboxx::destroy", "FuseboxxHelper::destroy",
        "DownloadManager::destroy", "ServerManager::destroy", "ServerDataManager::destroy", "TwitterManager::destroy",
        "InstagramManager::destroy", "ShareCommand::destroy", "ORVEventDispatcher::destroy"};
    EXPECT_EQ(Loading::Journal(), expected);
    EXPECT_EQ(Profile::getInstance(), nullptr);
    EXPECT_FALSE(Loading::mbDynamicConfigInitialized);
    EXPECT_FALSE(Loading::mbSaveInitialized);
    EXPECT_FALSE(Loading::mbSocialInitialized);
    EXPECT_FALSE(Loading::mbStaticConfigInitialized);
    // Shutdown ended without a dispatcher. One is made again, so that the recorder's end and the
    // fixture's TearDown run with a dispatcher in place.
    ORVEventDispatcher::create();
}

TEST_F(LoadingTest, AfterAResetOldListenersHearNothing)
{
    // Registered with the dispatcher that exists before the reset. The event below goes to the new
    // dispatcher, so an empty list shows that listeners are not carried over. Code that must go on
    // hearing events has to register again after a reset.
    EventRecorder old({kORVEventSceneChanged});
    Loading::ResetDynamicState();
    dispatchEvent(new ORVEvent("Scene changed event", kORVEventSceneChanged, nullptr));
    EXPECT_TRUE(old.seen.empty());
}

TEST_F(LoadingTest, TheActionConductorHearsTheNewDispatcherAfterAReset)
{
    // The conductor has to exist before the reset, since it is the reset that registers it with
    // the new dispatcher. The profile is made after the reset because the reset destroys it.
    ActionConductor::getInstance();
    Loading::ResetDynamicState();
    Profile::create();
    // A friends refresh that brings no list still announces the bonus; only a
    // conductor registered with the new dispatcher hears it.
    EventRecorder bonus({kORVEventFriendXPBonusRefreshed});
    dispatchEvent(new ORVEvent("refreshed", 243, new ORVEventData<bool>(false)));
    EXPECT_EQ(bonus.count(kORVEventFriendXPBonusRefreshed), 1);
    // Dropped so that the conductor does not go on hearing the events of later tests.
    ActionConductor::destroy();
}

TEST_F(LoadingTest, OnceOnlyStepsRunOnce)
{
    // The second round must add nothing. One round gives four entries, two of them from
    // InitializeSocial, and two rounds still give four.
    for (int i = 0; i < 2; ++i) {
        Loading::InitializeTracking();
        Loading::InitializeSocial();
        Loading::InitializeNotifications();
    }
    EXPECT_EQ(Loading::Journal(),
              (std::vector<std::string>{"ITracking::StartTracking", "SocialManager::create",
                                        "SocialManager::performSocialServerAuthentication",
                                        "SystemNotificationsManager::registerUserNotificationSettings"}));
}

TEST_F(LoadingTest, TheSaveStepEndsOnceWithoutACloud)
{
    int done = 0;
    // Without a cloud there is no answer to wait for, so the callback has already run when
    // InitializeSave returns.
    Loading::InitializeSave([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Loading::mbSaveInitialized);
    EXPECT_TRUE(gSaveInitialized);
    // Once the save step is finished, a second call does not run its callback at all. Code that
    // waits for that callback to go on would wait for good, unless the flags are reset first.
    Loading::InitializeSave([&] { ++done; });
    EXPECT_EQ(done, 1) << "the end runs once";
}

TEST_F(LoadingTest, ASaveFromANewerBuildStopsTheStart)
{
    struct Case {
        int version;
        bool goesOn;
    };
    // 1522 is the highest version that still goes on and 1523 the first that is refused; 1 shows
    // that a very old save is accepted. For a refused save the callback is simply not called, so
    // done stays false.
    for (const Case c : {Case{1522, true}, Case{1, true}, Case{1523, false}}) {
        // The save step ends only once per set of flags. Without this reset the second case would
        // never get its callback, whatever its version.
        Loading::ResetFlags();
        writeSaveOfVersion(c.version);
        bool done = false;
        Loading::InitializeSave([&] { done = true; });
        EXPECT_EQ(done, c.goesOn) << c.version;
    }
}

// A first launch with a cloud: the save moves there, but only once the
// cloud has answered; a cloud that does not answer yes moves nothing.
TEST_F(LoadingTest, TheMoveToTheCloudWaitsForAuthentication)
{
    FakeCloud* cloud = installCloud();
    // Version 1500 lies below the limit of 1522, so the version check lets it through and only the
    // cloud's answer holds up the start.
    writeSaveOfVersion(1500);
    bool done = false;
    // The callback keeps a reference to done and runs later, from inside answer(), so done must
    // still be alive at that point.
    Loading::InitializeSave([&] { done = true; });
    EXPECT_FALSE(done) << "waits for the cloud's answer";
    EXPECT_TRUE(cloud->calls.empty()) << "nothing moves before it";
    EXPECT_EQ(Settings::getInstance()->meSelectedSaveStorage, 0);
    // The answer does the rest in one go: the file is moved, the storage setting goes from 0 to 2
    // and the callback runs, all before answer() returns.
    cloud->answer(true);
    EXPECT_TRUE(done);
    EXPECT_EQ(Settings::getInstance()->meSelectedSaveStorage, 2);
    EXPECT_EQ(cloud->calls, std::vector<std::string>{"moveFileToCloud"});
}

TEST_F(LoadingTest, ACloudThatDoesNotAnswerYesKeepsTheSaveWhereItIs)
{
    FakeCloud* cloud = installCloud();
    writeSaveOfVersion(1500);
    bool done = false;
    Loading::InitializeSave([&] { done = true; });
    // A no from the cloud still ends the save step, so the player is not held up. The storage
    // setting stays 0 and the fake cloud is not asked to move anything.
    cloud->answer(false);
    EXPECT_TRUE(done) << "a failed authentication is not an error";
    EXPECT_TRUE(cloud->calls.empty());
    EXPECT_EQ(Settings::getInstance()->meSelectedSaveStorage, 0);
}

TEST_F(LoadingTest, ConflictsOfACloudSaveAreResolved)
{
    FakeCloud* cloud = installCloud();
    cloud->fileInCloud = true;
    cloud->conflicts = true;
    // Storage 2 is the value that the move to the cloud leaves behind, so this is the start of a
    // player whose save is already there.
    Settings::getInstance()->meSelectedSaveStorage = 2;
    bool done = false;
    Loading::InitializeSave([&] { done = true; });
    cloud->answer(true);
    EXPECT_TRUE(done);
    // The exact list also shows that no move was made: a save that already lives in the cloud only
    // has its conflicts resolved.
    EXPECT_EQ(cloud->calls, std::vector<std::string>{"resolveCloudSaveConflicts"});
}

TEST_F(LoadingTest, TheSaveLoginNoticeComesBeforeTheCloudIsAsked)
{
    // The smallest scene that can hold a popup. It fills in what MWScene asks of a scene with
    // bodies that do nothing.
    struct NoticeScene : MWScene {
        NoticeScene()
            : MWScene(0)
        {
            // The constructor does the work of a create function: it sets the scene up and hands
            // it to the autorelease pool, so nobody deletes it by hand. It has to be shown soon
            // after, so that the director holds on to it.
            init();
            autorelease();
        }
        VillageDefinition* GetVillageDefinition() override { return nullptr; }
        void SetInteractive(bool) override {}
        void OnKeyboardKey(kiln::EventKeyboard::KeyCode, kiln::Event*) override {}
    };
    auto* scene = new NoticeScene();
    showScene(scene);
    FakeCloud* cloud = installCloud();
    Settings::getInstance()->mbShowSaveLoginNotice = true;
    // The callback is empty because the save step does not get that far here; it stops at the
    // notice.
    Loading::InitializeSave([] {});
    // The flag is cleared when the notice goes up, so the notice does not come again at the next
    // start.
    EXPECT_FALSE(Settings::getInstance()->mbShowSaveLoginNotice);
    // An ASSERT, because the next line reads the popup through this pointer.
    ASSERT_NE(scene->GetTopPopup(), nullptr);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 52);
    EXPECT_FALSE(cloud->pendingAuthentication) << "the cloud is asked from the notice's button";
}

TEST_F(LoadingTest, WithoutASceneForTheNoticeTheCloudIsAskedAtOnce)
{
    FakeCloud* cloud = installCloud();
    // The same flag as in the test before, but no scene is shown. A notice that cannot appear has
    // no button to press, so the step must go straight to the cloud or the start would hang.
    Settings::getInstance()->mbShowSaveLoginNotice = true;
    bool done = false;
    Loading::InitializeSave([&] { done = true; });
    // An ASSERT, since answer() needs a request that is waiting.
    ASSERT_TRUE(cloud->pendingAuthentication);
    cloud->answer(true);
    EXPECT_TRUE(done);
}

TEST_F(LoadingTest, AdditionalSheetsLoadTheBackgroundIn16Bits)
{
    Loading::LoadAdditionalAtlases();
    EXPECT_TRUE(Loading::mbAdditionalAtlasesLoaded);
    // The default pixel format is shared by all textures loaded afterwards. It must be back at
    // RGBA8888 once the background is in, or later sheets would be loaded with fewer bits as well.
    EXPECT_EQ(kiln::Texture2D::getDefaultAlphaPixelFormat(), kiln::PixelFormat::RGBA8888);
    // The background has to stay at the front and the challenges at the back of the thirteen
    // sheets; a sheet added to the list changes the count below.
    EXPECT_EQ(Loading::AdditionalAtlases().front(), "Atlases/background.plist");
    EXPECT_EQ(Loading::AdditionalAtlases().size(), 13u);
    EXPECT_EQ(Loading::AdditionalAtlases().back(), "Atlases/challenges.plist");
    EXPECT_EQ(Loading::GlobalAtlases().front(), "Atlases/gui.plist");
}

} // namespace

namespace {

// The challenge and achievement records of our tables reach their managers
// only when the loading steps make those managers before the tables load.
TEST_F(LoadingTest, TheDynamicStepMakesTheChallengeAndAchievementManagersOurTablesFill)
{
    // Everything the two steps are to make is dropped first, so the tables are loaded afresh into
    // new managers.
    ORVEventDispatcher::destroy();
    Settings::destroyForTests();
    Profile::destroy();
    // Keeps what the loading prints out of the test log; the captured text is thrown away.
    // GoogleTest allows one capture at a time, so it has to be ended before another can begin.
    testing::internal::CaptureStdout();
    Loading::InitializeCore();
    Loading::InitializeDynamicConfig();
    testing::internal::GetCapturedStdout();
    ChallengeManager* challenges = ChallengeManager::getInstance();
    AchievementManager* achievements = AchievementManager::getInstance();
    ASSERT_NE(challenges, nullptr);
    ASSERT_NE(achievements, nullptr);
    EXPECT_NE(challenges->GetChallengeDefinition(6), nullptr) << "challenge 6 of challenges.csv";
    EXPECT_GT(challenges->GetChallengeDefinitions().size(), 10u);
    // Each family reached its own manager.
    EXPECT_NE(challenges->GetVillageManager()->GetChallenge(6), nullptr);
    // Challenges 6, 7 and 8 stand for the three families: village, endless and caravan. Each is
    // looked up in the manager of its own family.
    EXPECT_NE(challenges->GetEndlessManager()->GetChallenge(7), nullptr);
    EXPECT_NE(challenges->GetCaravanManager()->GetChallenge(8), nullptr);
    EXPECT_FALSE(achievements->GetAchievements().empty());
    EXPECT_EQ(achievements->GetBadgeGroupSize(2), 3) << "grouped by badge group";
    ASSERT_NE(achievements->GetAchievementsInCategory(1), nullptr) << "grouped by category";
    Loading::ResetDynamicState();
    EXPECT_EQ(ChallengeManager::getInstance(), nullptr);
    EXPECT_EQ(AchievementManager::getInstance(), nullptr);
}

} // namespace

namespace {

// The notification permission, answered at the next frame, reaches the
// settings through the steps, and a child who is not of age (the terms'
// answer, tested with the terms' glue) gets no remote notifications.
TEST_F(LoadingTest, TheNotificationAnswerReachesTheSettingsAndAChildGetsNoRemoteOnes)
{
    struct Case {
        int coppa;
        bool granted;
        int reminder;
        bool remote;
    };
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    // The second case is the child: permission is granted, so the reminder is switched on, but
    // there is no remote registration. In the third the permission is declined, which turns the
    // reminder off, yet the remote registration still takes place.
    for (const Case& c : {Case{1, true, 1, true}, Case{2, true, 1, false}, Case{1, false, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "coppa " << c.coppa << " granted " << c.granted);
        // The notification step runs once per set of flags, so without this the second and third
        // case would do nothing.
        Loading::ResetFlags();
        Settings::destroyForTests();
        // Each case starts from settings never saved and a phone never asked.
        std::error_code ignored;
        std::filesystem::remove(CloudSaveManager::getInstance()->getSettingsFilePath(), ignored);
        CloudSaveManager::destroyInstance();
        Settings::create();
        // Set before the step runs, because the step decides from it whether to register for
        // remote notifications.
        Settings::getInstance()->meCoppaMode = c.coppa;
        center.reset();
        center.setPermissionAnswer(c.granted);
        SystemNotificationsManager::create();
        Loading::InitializeNotifications();
        const Settings* settings = Settings::getInstance();
        EXPECT_EQ(settings->meNotificationPlayReminder, 0) << "answered at the next frame";
        center.pump(host::WallClock::now());
        EXPECT_EQ(settings->meNotificationPlayReminder, c.reminder);
        // The reminder is 1 or 0, so this expects three notifications when the permission was
        // granted and none when it was declined.
        EXPECT_EQ(center.scheduled().size(), 3u * c.reminder);
        const auto& calls = center.calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "registerForRemote"), c.remote ? 1 : 0);
        // One more frame passes before the token is read. A registered phone then has a token of
        // 64 characters, a child's phone an empty one.
        center.pump(host::WallClock::now());
        EXPECT_EQ(SystemNotificationsManager::getInstance()->getDeviceToken().size(), c.remote ? 64u : 0u);
        // Each case needs a manager of its own, so that no token or answer is carried into the
        // next one.
        SystemNotificationsManager::destroy();
    }
    center.reset();
}


// A daily reward claimed at 23:59 (Berlin time, pinned) is announced at
// 11:00 the next morning when the player agreed; a declined or undecided
// switch without a scene to ask in, or a moment already past, schedules
// nothing.
TEST_F(LoadingTest, TheDailyRewardIsAnnouncedTheNextMorningUnderItsSwitch)
{
    const char* zone = std::getenv("TZ");
    // The value is copied because setenv may overwrite the memory that getenv points to. Later the
    // pointer itself is used only to tell whether TZ was set at all.
    const std::string savedZone = zone ? zone : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    struct Case {
        int consent;
        int64_t fireOffset; // from the next morning
        bool scheduled;
    };
    const int64_t claimed = 1797461940; // 16 Dec 23:59
    const int64_t morning = 1797501600; // 17 Dec 11:00
    // The last case moves the time back by the whole wait and one minute more: claimed - morning
    // is -39660 seconds, or 11 hours and 1 minute, so the notification would be due at 23:58, a
    // minute before the pinned clock.
    for (const Case& c : {Case{1, 0, true}, Case{2, 0, false}, Case{0, 0, false}, Case{1, claimed - morning - 60, false}}) {
        SCOPED_TRACE(testing::Message() << "consent " << c.consent << " offset " << c.fireOffset);
        center.reset();
        // The phone's own permission is settled before the clock is pinned, so that only the
        // player's switch and the time decide the outcome.
        center.requestPermission({});
        center.pump(0);
        host::WallClock::set(claimed);
        Settings::getInstance()->meNotificationDailyReward = c.consent;
        SystemNotificationsManager::create();
        SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance();
        const int64_t fireTime = SystemNotificationsManager::DailyRewardNotificationTime(claimed) + c.fireOffset;
        // Clears anything already waiting under this tag, so that a count of one below comes from
        // the call that follows.
        notifications->cancelLocalNotification(SystemNotificationsManager::kDailyRewardTag);
        notifications->tryToScheduleDailyRewardNotification(static_cast<long>(fireTime),
                                                            SystemNotificationsManager::kDailyRewardTag, true);
        ASSERT_EQ(center.scheduled().size(), c.scheduled ? 1u : 0u);
        if (c.scheduled) {
            // With an offset of 0 this also checks DailyRewardNotificationTime: claimed at 23:59,
            // due at 11:00, which is 39660 seconds later.
            EXPECT_EQ(center.scheduled()[0].fireTime, morning);
            EXPECT_EQ(center.scheduled()[0].tag, 12u);
        }
        SystemNotificationsManager::destroy();
    }
    // The pinned clock and the time zone belong to the whole process and would change the results
    // of later tests if they were left set.
    host::WallClock::clear();
    center.reset();
    // An unset TZ means the system's zone, while an empty one is a setting of its own, so the
    // variable is removed when it was not there before. The C library has to be told again with
    // tzset.
    if (zone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
