// Timed events against the game's wall clock: due order, waiting and replay,
// repeats, early finishes, restarts, validation, save and load, delayed
// actions.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Host/WallClock.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveArchive.h"
#include "Save/SaveGlobals.h"
#include "Time/TimeManager.h"
#include "kiln/platform/FileUtils.h"
#include "rendering/DirectorGLFixture.h"
#include "support/TempDir.h"

namespace {

using Event = TimeManager::TimeEvent;

// Sets the wall clock by hand, lets the time manager update and compares what its registered
// owners heard. Ends are written as seconds after kT0, which keeps the expected strings short.
// Most tests call update themselves through at(); the frame fixture lets the director's scheduler
// do it, and the last test works without a director. The manager, the clock and the save store are
// shared by the whole process, so the main fixture sets them up afresh and takes them down again.
constexpr int64_t kT0 = 1'700'000'000;

// What one owner heard: "tag@end" or "tag@end!" for an early finish.
struct Ear {
    std::vector<std::string> heard;
    // Handed back to the manager as the callback's result: true keeps a due event from later
    // owners, but has no such effect on an early finish.
    bool consumes = false;
    // The callback holds a pointer to this Ear, so the Ear must stay in place for as long as the
    // manager may call it.
    TimeManager::Callback callback()
    {
        return [this](Event event, bool early) {
            // Tag 6 ending at kT0 + 101 and finished early becomes "6@101!"; had it simply fallen
            // due, "6@101".
            heard.push_back(std::to_string(event.tag) + "@" + std::to_string(event.end - kT0) + (early ? "!" : ""));
            return consumes;
        };
    }
};

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        SaveArchive::resetStatusFlag();
        gSaveInitialized = true;
        CloudSaveManager::destroyInstance();
        CloudSaveManager::getInstance()->setWritablePath(home.path().string() + "/");
        host::WallClock::set(kT0);
        TimeManager::destroy();
        // Comes after the store's path and the clock are set, because a new manager takes up the
        // saved state from that store and its events are judged against that clock.
        TimeManager::create();
        tm = TimeManager::getInstance();
    }
    void TearDown() override
    {
        TimeManager::destroy();
        CloudSaveManager::destroyInstance();
        gSaveInitialized = false;
        host::WallClock::clear();
    }

    // Moves the clock first and then runs exactly one update, which matters where a test counts
    // updates. Whether an event is due depends on the clock, not on the small frame time passed
    // in. Negative values set the clock back.
    void at(int64_t secondsAfterStart)
    {
        host::WallClock::set(kT0 + secondsAfterStart);
        tm->update(1.f / 60);
    }

    // One test's saves live here. As a member it outlasts TearDown, so the store is gone before
    // the folder is.
    testsupport::TempDir home{"marlwick-time"};
    TimeManager* tm = nullptr;
};

TEST_F(TimeManagerTest, DueEventsFireInEndThenTagOrder)
{
    Ear ear;
    tm->addCallback(&ear, ear.callback(), false);
    tm->StartEvent(10, 7, false);
    tm->StartEvent(5, 9, false);
    tm->StartEvent(10, 3, false);
    tm->StartEventEndingAt(0, 42); // in the past: due at the next update
    tm->StartEvent(0, 43, false);  // duration 0: due at the next update
    at(0);
    // The first event was given an absolute end of 0, which is -kT0 as an offset. It is the
    // earlier of the two and so is heard first.
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"42@" + std::to_string(-kT0), "43@0"}));
    ear.heard.clear();
    at(9);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"9@5"}));
    EXPECT_TRUE(tm->IsEventRunning(3));
    at(10); // an end equal to now is due
    // Both end at 10, so the lower tag goes first although 7 was started before 3.
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"9@5", "3@10", "7@10"}));
    EXPECT_TRUE(tm->IsEventFinished(7));
    EXPECT_FALSE(tm->IsEventRunning(7));
    // What the getters give for an event that is not running: -1 for the time left and INT64_MIN
    // for the end, as 0 is an end an event can really have.
    EXPECT_FLOAT_EQ(tm->GetRemainingTime(7), -1.f);
    EXPECT_EQ(tm->GetEventEndTime(7), INT64_MIN);
}

TEST_F(TimeManagerTest, ConsumingCallbackHidesTheEventFromLaterOwners)
{
    // Two elements of one array, so their addresses, which are the owner keys, are sure to ascend.
    Ear owners[2];
    // Owners are called in ascending key order.
    Ear* first = &owners[0];
    Ear* second = &owners[1];
    first->consumes = true;
    tm->addCallback(first, first->callback(), false);
    tm->addCallback(second, second->callback(), false);
    tm->StartEvent(1, 5, false);
    at(1);
    EXPECT_EQ(first->heard.size(), 1u);
    EXPECT_TRUE(second->heard.empty());
    // An early finish reaches everyone regardless.
    tm->StartEvent(100, 6, false);
    // Tag 6 was started at second 1 with 100 to go, hence the end of 101. The first owner still
    // consumes, yet the second must hear it.
    tm->FinishEventNow(6);
    EXPECT_EQ(first->heard.back(), "6@101!");
    EXPECT_EQ(second->heard, (std::vector<std::string>{"6@101!"}));
}

TEST_F(TimeManagerTest, EventsWithoutListenersWaitAndAreReplayed)
{
    tm->StartEvent(3, 11, false);
    tm->StartEvent(4, 12, false);
    at(5);
    EXPECT_TRUE(tm->IsEventFinished(11));
    EXPECT_TRUE(tm->IsEventFinished(12));
    Ear ear;
    // Removes the event from inside the callback, so the replay has to cope with its finished
    // events changing while it goes through them.
    tm->addCallback(&ear, [&](Event event, bool early) {
        ear.heard.push_back(std::to_string(event.tag) + (early ? "!" : ""));
        tm->RemoveEvent(event.tag); // owners remove what they dealt with
        return true;
    }, true);
    // Sorted because this test does not depend on the order of the replay. The missing "!" shows
    // that replayed events are not reported as early.
    std::sort(ear.heard.begin(), ear.heard.end());
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"11", "12"}));
    EXPECT_FALSE(tm->HasEvent(11));
    // A second registration under the same owner keeps the first callback
    // but still replays.
    Ear other;
    tm->StartEvent(1, 13, false);
    at(6);
    tm->addCallback(&ear, other.callback(), true);
    EXPECT_EQ(tm->CallbackCount(), 1u);
    // The first callback removes what it hears, so 13 may be gone by now. The second callback gets
    // it only if the manager still has it.
    EXPECT_EQ(other.heard.size(), tm->HasEvent(13) ? 1u : 0u);
}

TEST_F(TimeManagerTest, RepeatAfterALongGapFiresOnceAndRunsOnFromNow)
{
    Ear ear;
    tm->addCallback(&ear, ear.callback(), false);
    tm->StartEvent(60, 8, true);
    at(60);
    // The repeat is armed again before its owner is told: what fell due at 60 is heard with its
    // next end, 120.
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"8@120"}));
    EXPECT_FLOAT_EQ(tm->GetRemainingTime(8), 60.f);
    at(100'000); // the game was closed for a day
    // The next end is now plus 60, so 100060, and not 100020, the next multiple of 60. Rounds
    // missed in between are not made up for.
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"8@120", "8@100060"}));
    EXPECT_TRUE(tm->IsEventRunning(8));
    EXPECT_EQ(tm->QueueLength(), 1u);
    at(100'001);
    // A second later nothing more is heard, so no backlog is waiting in the queue.
    EXPECT_EQ(ear.heard.size(), 2u);
}

TEST_F(TimeManagerTest, RepeatOfZeroOrLessIsRefused)
{
    for (int64_t duration : {0, -5}) {
        tm->StartEvent(duration, 20, true);
        EXPECT_FALSE(tm->HasEvent(20)) << duration;
        // The second way in must refuse it as well. Start, length and end agree with each other
        // here, so the length alone is the reason.
        tm->InsertEvent(Event{21, true, duration, kT0, kT0 + duration});
        EXPECT_FALSE(tm->HasEvent(21)) << duration;
    }
    // Without a repeat a length of 0 falls due once and is done, while a repeat of 0 would be due
    // again at every update.
    tm->StartEvent(0, 22, false); // a single event of 0 is fine
    EXPECT_TRUE(tm->IsEventRunning(22));
}

TEST_F(TimeManagerTest, RestartingARunningEventReplacesIt)
{
    Ear ear;
    tm->addCallback(&ear, ear.callback(), false);
    tm->StartEvent(10, 30, false);
    // The queue length of 1 below shows that the first entry is really taken out, not just
    // outvoted by the later one.
    tm->StartEvent(50, 30, false);
    EXPECT_EQ(tm->QueueLength(), 1u);
    at(10);
    EXPECT_TRUE(ear.heard.empty()); // the old end no longer counts
    EXPECT_TRUE(tm->IsEventRunning(30));
    at(50);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"30@50"}));
}

TEST_F(TimeManagerTest, EarlyFinishLeavesAStaleEntryThatDelaysTheRestOneFrame)
{
    Ear ear;
    tm->addCallback(&ear, ear.callback(), false);
    tm->StartEvent(5, 1, false);
    tm->StartEvent(6, 2, false);
    tm->FinishEventNow(1);
    tm->FinishEventNow(1); // not running any more: nothing
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"1@5!"}));
    // The entry left behind by tag 1 is at the front and uses up this update. Tag 2, due since 6,
    // is heard only in the second update at the same time.
    at(10);
    EXPECT_EQ(ear.heard.size(), 1u);
    at(10);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"1@5!", "2@6"}));
    // Finishing again keeps the first finished record.
    tm->StartEvent(100, 2, false);
    // Tag 2 already has a finished record from before. Finishing it a second time must leave it
    // finished and not running.
    tm->FinishEventNow(2);
    tm->RemoveEvent(999); // unknown: nothing
    at(11);
    EXPECT_FALSE(tm->IsEventRunning(2));
    EXPECT_TRUE(tm->IsEventFinished(2));
}

// Finished early and started again under the same tag: the old queue entry
// must not end the new event at the old time.
TEST_F(TimeManagerTest, AnEventStartedAgainAfterAnEarlyFinishEndsAtItsOwnTime)
{
    Ear ear;
    tm->addCallback(&ear, ear.callback(), false);
    tm->StartEvent(100, 5, false);
    at(10);
    tm->FinishEventNow(5);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"5@100!"}));
    tm->StartEvent(300, 5, false);
    // Two updates around the old end of 100, so that the leftover entry is met and dropped. The
    // new event was started at 10 with 300 to go and ends at 310.
    at(100);
    at(101);
    EXPECT_EQ(ear.heard.size(), 1u) << "the old end passes unheard";
    EXPECT_TRUE(tm->IsEventRunning(5));
    // 310 - 101 = 209, counted from the new start.
    EXPECT_FLOAT_EQ(tm->GetRemainingTime(5), 209.f);
    at(310);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"5@100!", "5@310"}));
    EXPECT_FALSE(tm->IsEventRunning(5));
}

TEST_F(TimeManagerTest, CallbackRemovedDuringNotificationIsNotCalled)
{
    Ear late;
    Ear owners[1];
    Ear* early = &owners[0];
    // Whichever owner comes first removes the other.
    Ear* firstOwner = &late < early ? &late : early;
    Ear* secondOwner = firstOwner == &late ? early : &late;
    tm->addCallback(firstOwner, [&](Event, bool) {
        tm->removeCallback(secondOwner);
        firstOwner->heard.push_back("first");
        // False, so the event is not consumed and the other owner's silence can come only from its
        // removal.
        return false;
    }, false);
    tm->addCallback(secondOwner, secondOwner->callback(), false);
    tm->StartEvent(1, 1, false);
    at(1);
    EXPECT_EQ(firstOwner->heard.size(), 1u);
    EXPECT_TRUE(secondOwner->heard.empty());
}

TEST_F(TimeManagerTest, ClockSetBackMakesEventsWait)
{
    Ear ear;
    tm->addCallback(&ear, ear.callback(), false);
    tm->StartEvent(100, 4, false);
    at(-3600); // the clock went back an hour
    EXPECT_TRUE(ear.heard.empty());
    // The end stays fixed at 100, so the time left grows to 100 + 3600 = 3700, more than the
    // event's whole length.
    EXPECT_FLOAT_EQ(tm->GetRemainingTime(4), 3700.f);
    at(100);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"4@100"}));
}

TEST_F(TimeManagerTest, StateSurvivesSaveAndLoad)
{
    CloudSaveManager::getInstance()->enableSaveDumping();
    // A tag wider than 32 bits: cut down to 32 on its way through the save it would come back as
    // 1.
    tm->StartEvent(100, 0x0001'0002'0000'0001ull, false);
    tm->StartEvent(30, 8, true);
    tm->StartEventEndingAt(kT0 - 50, 77); // a negative delta
    tm->StartEvent(5, 6, false);
    tm->update(2.5f);
    at(5);
    ASSERT_TRUE(tm->IsEventFinished(6));
    ASSERT_TRUE(tm->IsEventFinished(77));
    tm->RemoveEvent(77);
    // Started at second 5 with an end 50 seconds before kT0, so its delta is -50 - 5 = -55, the
    // value looked for after the load.
    tm->StartEventEndingAt(kT0 - 50, 78);
    ASSERT_EQ(tm->Save(false), Success);
    const double elapsed = tm->GetElapsedTime();

    // A new process: a fresh store reads the container from disk.
    TimeManager::destroy();
    // Both objects are thrown away, so whatever the new manager knows must have come from the
    // disk.
    CloudSaveManager::destroyInstance();
    CloudSaveManager::getInstance()->setWritablePath(home.path().string() + "/");
    // At 20 the events ending at 30 and 100 are still ahead, and so must be loaded as running.
    host::WallClock::set(kT0 + 20);
    TimeManager::create();
    tm = TimeManager::getInstance();
    EXPECT_DOUBLE_EQ(tm->GetElapsedTime(), elapsed + 0.0);
    EXPECT_TRUE(tm->IsEventRunning(0x0001'0002'0000'0001ull));
    EXPECT_EQ(tm->GetEventEndTime(0x0001'0002'0000'0001ull), kT0 + 100);
    EXPECT_TRUE(tm->IsEventRunning(8));
    EXPECT_TRUE(tm->IsEventFinished(6));
    // The negative-delta event fell due in the first update and waits.
    EXPECT_TRUE(tm->IsEventFinished(78));
    Ear ear;
    std::vector<Event> replayed;
    tm->addCallback(&ear, [&](Event event, bool) {
        replayed.push_back(event);
        return false;
    }, true);
    // Without this flag the loop would pass unnoticed if tag 78 were not replayed at all.
    bool sawNegative = false;
    for (const Event& event : replayed)
        if (event.tag == 78) {
            EXPECT_EQ(event.delta, -55);
            sawNegative = true;
        }
    EXPECT_TRUE(sawNegative);
}

TEST_F(TimeManagerTest, LoadSkipsEventsThatDoNotHoldTogether)
{
    // Tag 1 is sound. Tag 2 repeats with a length of 0, the end of 3 is not start plus delta, 4
    // has its start as text and 5 lacks its repeat field. Tag 6 is allowed an end other than 1060
    // because it repeats. Tag 9 appears twice among the finished events.
    const std::string document = R"({
        "RunningEvents": [
            {"tag": 1, "start": 1000, "delta": 10, "end": 1010, "repeat": false},
            {"tag": 2, "start": 1000, "delta": 0, "end": 1000, "repeat": true},
            {"tag": 3, "start": 1000, "delta": 10, "end": 999999, "repeat": false},
            {"tag": 4, "start": "1000", "delta": 10, "end": 1010, "repeat": false},
            {"tag": 5, "start": 1000, "delta": 10, "end": 1010},
            {"tag": 6, "start": 1000, "delta": 60, "end": 5000, "repeat": true},
            {"tag": -7, "start": 1000, "delta": 10, "end": 1010, "repeat": false}
        ],
        "FinishedEvents": [
            {"tag": 9, "start": 1, "delta": 1, "end": 2, "repeat": false},
            {"tag": 9, "start": 5, "delta": 1, "end": 6, "repeat": false}
        ],
        "ElapsedTime": 12.5
    })";
    TimeManager::destroy();
    TimeManager::create();
    tm = TimeManager::getInstance();
    // Bad entries are left out one by one and the load as a whole still succeeds.
    ASSERT_EQ(tm->FromJson(document), Success);
    EXPECT_TRUE(tm->IsEventRunning(1));
    EXPECT_FALSE(tm->HasEvent(2));
    EXPECT_FALSE(tm->HasEvent(3));
    EXPECT_FALSE(tm->HasEvent(4));
    EXPECT_FALSE(tm->HasEvent(5));
    EXPECT_TRUE(tm->IsEventRunning(6)); // a re-armed repeat keeps its start
    EXPECT_TRUE(tm->IsEventFinished(9));
    EXPECT_DOUBLE_EQ(tm->GetElapsedTime(), 12.5);
    // Empty text counts as a missing file, text that breaks off as a failure.
    EXPECT_EQ(tm->FromJson(""), FileNotFound);
    EXPECT_EQ(tm->FromJson("{\"RunningEvents\": ["), Failure);
}

TEST_F(TimeManagerTest, FailedSaveIsReported)
{
    gSaveInitialized = false; // the store takes nothing
    EXPECT_EQ(tm->Save(false), Failure);
}

// Delayed actions and the scheduler need the director.
class TimeManagerFrameTest : public testsupport::DirectorGLFixture {
protected:
    void TearDown() override
    {
        TimeManager::destroy();
        host::WallClock::clear();
        DirectorGLFixture::TearDown();
    }
};

TEST_F(TimeManagerFrameTest, SchedulerDrivesTheUpdateAndDelayedActions)
{
    host::WallClock::set(kT0);
    runScene({});
    TimeManager::create();
    TimeManager* tm = TimeManager::getInstance();
    Ear ear;
    tm->addCallback(&ear, ear.callback(), false);
    tm->StartEvent(2, 5, false);
    std::vector<std::string> ran;
    tm->ScheduleNonPersistentAction(1, 0.5f, [&] { ran.push_back("first"); });
    tm->ScheduleNonPersistentAction(1, 0.5f, [&] { ran.push_back("second"); }); // replaces
    tm->ScheduleNonPersistentAction(2, 0.5f, [&] { ran.push_back("cancelled"); });
    tm->ScheduleNonPersistentAction(2, 0.f, nullptr); // only cancels
    // The wall clock stands still during these frames, so the actions run on frame time while the
    // event of 2 seconds is not yet due.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
    EXPECT_GT(tm->GetElapsedTime(), 0.5);
    // Now only the clock moves, and the next frame's update finds the event due.
    host::WallClock::advance(2);
    frame();
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"5@2"}));
    tm->ScheduleNonPersistentAction(3, 0.1f, [&] { ran.push_back("lost"); });
    TimeManager::destroy(); // pending actions never run
    // Enough frames for the 0.1 second action to have run, had it outlived the manager.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(ran.size(), 1u);
}

} // namespace

namespace {

TEST(TimeManagerWithoutDirectorTest, DelayedActionIsDroppedNotCrashed)
{
    // The case needs a process without a director. Where one is left over it cannot be tested, so
    // it is skipped and not failed.
    if (kiln::Director::getInstance())
        GTEST_SKIP() << "an earlier test left its director behind";
    TimeManager::create();
    bool ran = false;
    TimeManager::getInstance()->ScheduleNonPersistentAction(1, 0.f, [&] { ran = true; });
    // Cancelling an action that was never taken on must also go through without a director.
    TimeManager::getInstance()->CancelNonPersistentAction(1);
    TimeManager::destroy();
    EXPECT_FALSE(ran);
}

} // namespace
