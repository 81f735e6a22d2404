// The action conductor: data-driven actions of the profile, dialogs and
// switches, forwarding to the village, and the events it follows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Actions/ActionConductor.h"
#include "DataTestSupport.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Host/NotificationCenterStandIn.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Settings/Settings.h"
#include "Time/TimeManager.h"

namespace {

// Fixture for the conductor's tests. A test starts with a renewed profile, the real bundle's
// definitions loaded and the conductor singleton at hand. TearDown destroys that singleton, so no
// listener of one conductor carries over into the next test.
class ActionConductorTest : public testing::Test {
protected:
    void SetUp() override
    {
        datatest::freshProfile();
        // Loading prints to stdout. The text is captured and dropped here, which keeps it out of
        // the test log and out of the captures that single tests make later.
        testing::internal::CaptureStdout();
        store.LoadStaticDefinitions();
        store.LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
        conductor = ActionConductor::getInstance();
    }
    void TearDown() override
    {
        // The callbacks capture the fixture's this pointer, so the listeners have to go before the
        // fixture does.
        for (ORVEventListenerFunctional* listener : listeners)
            delete listener;
        ActionConductor::destroy();
    }

    // Counts the events of a type posted while the test runs.
    int count(int type)
    {
        // The first call for a type only starts the counting and returns 0; later calls read the
        // running total. A test must therefore call this once before the action it wants counted.
        auto it = counters.find(type);
        if (it == counters.end()) {
            counters[type] = 0;
            listeners.push_back(runOnEvent(static_cast<ORVEventType>(type), [this, type](const ORVEvent*) {
                ++counters[type];
                return false;
            }));
        }
        return counters[type];
    }

    Profile& profile() { return *Profile::getInstance(); }

    // Members are built in declaration order: the bundle scope exists before the store scope, and
    // store is a reference taken from scope. Keep this order, as the later ones rely on the
    // earlier ones.
    datatest::BundleScope bundle{datatest::realBundle()};
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
    ActionConductor* conductor = nullptr;
    std::map<int, int> counters;
    std::vector<ORVEventListenerFunctional*> listeners;
};

TEST_F(ActionConductorTest, ProfileActions)
{
    conductor->PerformAction(39, nullptr, 3, 0);
    EXPECT_TRUE(profile().IsCollectionUnlocked(3));
    // Both amounts are cut to whole numbers before adding: 2.7 becomes 2, and 2 + 2 gives 4.
    // Adding the floats as they come would give 4.7.
    conductor->PerformAction(46, nullptr, 2.7f, 0);
    conductor->PerformAction(46, nullptr, 2, 0);
    EXPECT_FLOAT_EQ(store.accumulated_value, 4.0f) << "the integer amount is added";
    conductor->PerformAction(70, nullptr, 0.5f, 0);
    EXPECT_FALSE(profile().ShowLeaderboardsIcon) << "0.5 truncates to 0";
    conductor->PerformAction(70, nullptr, 1, 0);
    EXPECT_TRUE(profile().ShowLeaderboardsIcon);
    // Code 82 takes the limit as its first value and applies it to three tools at once. Code 83
    // below takes the entity id first and the limit second.
    conductor->PerformAction(82, nullptr, 2, 0);
    for (int tool : {1039, 1040, 1041})
        EXPECT_EQ(profile().GetEntityLimit(tool), 2) << tool;
    conductor->PerformAction(83, nullptr, 1001, 3);
    EXPECT_EQ(profile().GetEntityLimit(1001), 3);

    // The same call runs twice to show that an id already enabled is not entered a second time.
    conductor->PerformAction(84, nullptr, 2, 1.0f);
    conductor->PerformAction(84, nullptr, 2, 1.0f);
    EXPECT_EQ(profile().EnabledFinishedVillageIds, (std::vector<int>{2}));
    conductor->PerformAction(84, nullptr, 2, 0.9f);
    EXPECT_TRUE(profile().EnabledFinishedVillageIds.empty()) << "0.9 truncates to 0: removed";
}

TEST_F(ActionConductorTest, WorkersAndToolsOfCode85ReachTheVillageToo)
{
    VillageDefinition* village = store.GetVillageDefinition(1);
    // Read before any action, so the check of moves + 4 further down also proves that the code 85
    // calls left the moves alone.
    const int moves = village->Mine()->Moves;
    conductor->PerformAction(85, village, 2130, 0);
    EXPECT_TRUE(profile().HasWorker(2130));
    // Unlocking and owning are separate: the worker is now known to the profile, yet its count is
    // 0.
    EXPECT_EQ(profile().GetWorkerCount(2130), 0);
    EXPECT_TRUE(store.GetEntityDefinition(2130)->isNew);

    // Written straight into the profile, so the worker is already owned when the action runs and
    // no earlier action has set its isNew marker.
    profile().Workers[2116] = 2;
    conductor->PerformAction(85, village, 2116, 0);
    EXPECT_EQ(profile().GetWorkerCount(2116), 2) << "an owned worker keeps its count";
    EXPECT_FALSE(store.GetEntityDefinition(2116)->isNew) << "and gets no new marker";

    conductor->PerformAction(85, village, 1041, 0);
    EXPECT_TRUE(profile().IsToolUnlocked(1041));
    // No expectation belongs to this call. An id that is neither worker nor tool merely has to get
    // through without a crash.
    conductor->PerformAction(85, village, 99999, 0);

    // Other codes go to the village's rules; with no village they do nothing.
    conductor->PerformAction(6, village, 4, 0);
    EXPECT_EQ(village->Mine()->Moves, moves + 4);
    conductor->PerformAction(6, nullptr, 4, 0);
    EXPECT_EQ(village->Mine()->Moves, moves + 4);
}

TEST_F(ActionConductorTest, EventsItPosts)
{
    // These three calls register the counting listeners; their return value of 0 is not needed.
    count(34);
    count(65);
    count(69);
    conductor->PerformAction(34, nullptr, 1, 0);
    ASSERT_EQ(count(34), 1);
    conductor->PerformAction(65, nullptr, 1, 0);
    ASSERT_EQ(count(65), 1);
    conductor->PerformAction(65, nullptr, 777, 0);
    EXPECT_EQ(count(65), 2) << "an unknown dialog is posted with a null dialog";
    conductor->PerformAction(69, nullptr, 2, 1);
    EXPECT_EQ(count(69), 1);
}

TEST_F(ActionConductorTest, EventPayloads)
{
    // The callbacks copy what they need out of the payload while the event is being delivered, so
    // no check below touches event data afterwards.
    std::vector<std::pair<bool, const DialogDefinition*>> dialogs;
    std::pair<int, bool> quests{0, false};
    bool activate = false;
    auto* a = runOnEvent(kORVEventDisplayDialog, [&](const ORVEvent* e) {
        const auto* data = e->GetDataAs<DisplayDialogData>();
        dialogs.emplace_back(data && data->mValue == -1, data ? data->mDialog : nullptr);
        return false;
    });
    auto* b = runOnEvent(kORVEventEnableRoyalQuestsByLevel, [&](const ORVEvent* e) {
        const auto* data = e->GetDataAs<ActionIntBoolData>();
        quests = {data->mFirst, data->mSecond};
        return false;
    });
    auto* c = runOnEvent(kORVEventActivateChallanges, [&](const ORVEvent* e) {
        activate = e->GetDataAs<ORVEventData<bool>>()->GetValue();
        return false;
    });
    conductor->PerformAction(65, nullptr, 1, 0);
    conductor->PerformAction(65, nullptr, 777, 0);
    // The first value is truncated, 2.9 to 2, while the second counts as true because it is not
    // zero. The expected pair is (2, true).
    conductor->PerformAction(69, nullptr, 2.9f, 0.5f);
    // Code 34 compares with zero, unlike code 70, which truncates first: 0.5 means on here but off
    // there.
    conductor->PerformAction(34, nullptr, 0.5f, 0);
    // An assertion rather than an expectation, since the next lines index into the vector.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].first);
    EXPECT_EQ(dialogs[0].second, store.GetDialogDefinition(1));
    EXPECT_EQ(dialogs[1].second, nullptr);
    EXPECT_EQ(quests, std::make_pair(2, true));
    EXPECT_TRUE(activate) << "0.5 is not 0";
    // The callbacks refer to locals of this test, so the listeners are deleted here and not handed
    // to the fixture's list.
    delete a;
    delete b;
    delete c;
}

TEST_F(ActionConductorTest, NumbersThatAreNotIntsAreRefused)
{
    testing::internal::CaptureStdout();
    // Neither NaN nor 1e20 fits an int, whose largest value is about 2.1e9, and converting such a
    // float is undefined behaviour in C++. The conductor has to refuse before it converts, leaving
    // the profile and the store as they were.
    conductor->PerformAction(83, nullptr, std::numeric_limits<float>::quiet_NaN(), 3);
    conductor->PerformAction(46, nullptr, 1e20f, 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(profile().EntityLimitBonuses.empty());
    EXPECT_FLOAT_EQ(store.accumulated_value, 0.0f);
    EXPECT_NE(log.find("action 83 refused"), std::string::npos) << log;
}

// The friends' refresh with real leaderboard records: see the game server
// suite (FriendsOnTheLeaderboardBecomeTheProfilesFriends).

TEST_F(ActionConductorTest, ResearchUnlocksItsCrest)
{
    // Crest 3 is won by researching spelt (9).
    dispatchEvent(new ORVEvent("researched", 174, new PuzzleResearchedData(9, true)));
    // The whole set is compared, so a further crest unlocked by mistake would fail as well.
    EXPECT_EQ(profile().UnlockedCrests, (std::set<int>{3}));
    dispatchEvent(new ORVEvent("researched", 174, new PuzzleResearchedData(4, true)));
    EXPECT_EQ(profile().UnlockedCrests, (std::set<int>{3})) << "no crest for kind 4";
}

// With the player's consent given, an added boost replaces both reminders:
// running low at the warning fraction of what is left, and finished.
TEST_F(ActionConductorTest, ExperienceBonusReminders)
{
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    center.reset();
    center.requestPermission({});
    center.pump(0);
    // Settings, notifications and time are created in this order and destroyed in the reverse
    // order at the end of the test.
    Settings::create();
    Settings::getInstance()->meNotificationXPBonus = 1;
    SystemNotificationsManager::create();
    TimeManager::create();
    dispatchEvent(new ORVEvent("bonus", 315));
    EXPECT_TRUE(center.scheduled().empty()) << "no boost running: nothing";

    TimeManager::getInstance()->StartEvent(1000, 8, false);
    const float remaining = TimeManager::getInstance()->GetRemainingTime(8);
    ASSERT_GT(remaining, 0.0f);
    // Taken once before the loop. The tolerance of 2 in the checks below covers the clock moving
    // on between this reading and the scheduling.
    const int64_t now = TimeManager::GetCurrentTime();
    // The second pass shows the replacing: without the cancelling there would be four reminders,
    // not two.
    for (int added = 0; added < 2; ++added) {
        dispatchEvent(new ORVEvent("bonus", 315));
        const auto& scheduled = center.scheduled();
        ASSERT_EQ(scheduled.size(), 2u) << "the earlier pair is cancelled";
        EXPECT_EQ(scheduled[0].tag, 13u);
        EXPECT_NEAR(static_cast<double>(scheduled[0].fireTime - now), remaining * store.xp_bonus_reminder_fraction,
                    2.0);
        EXPECT_EQ(scheduled[1].tag, 14u);
        EXPECT_NEAR(static_cast<double>(scheduled[1].fireTime - now), remaining, 2.0);
    }
    TimeManager::destroy();
    SystemNotificationsManager::destroy();
    Settings::destroyForTests();
    center.reset();
}

TEST_F(ActionConductorTest, RegistersAgainAfterTheDispatcherIsReplaced)
{
    // The dynamic-state reset replaces the event dispatcher.
    ORVEventDispatcher::destroy();
    // The new dispatcher knows none of the listeners registered with the old one, so the conductor
    // hears nothing until it registers again.
    ORVEventDispatcher::create();
    ActionConductor::RegisterAgain();
    // Crest 4: the moonstone (19) researched.
    dispatchEvent(new ORVEvent("researched", 174, new PuzzleResearchedData(19, true)));
    EXPECT_TRUE(profile().IsCrestUnlocked(4));

    ORVEventDispatcher::destroy();
    ORVEventDispatcher::create();
    // This line is more than a check: the getInstance call does the registering, so it must stay
    // ahead of the dispatch below.
    EXPECT_EQ(ActionConductor::getInstance(), conductor) << "getInstance registers again too";
    dispatchEvent(new ORVEvent("researched", 174, new PuzzleResearchedData(9, true)));
    EXPECT_TRUE(profile().IsCrestUnlocked(3));
}

} // namespace
