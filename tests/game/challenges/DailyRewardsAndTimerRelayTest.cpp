// The daily reward cycle (due one second after its window opens, wrapping
// after its last day, restarting after a missed day, an alternative reward
// taken once, a collect that pays only what is pending) and the relay of
// finished challenge timers.
#include "ChallengeFixture.h"

#include <ctime>

#include "Challenges/DailyRewardsManager.h"
#include "Challenges/TimeEventHandler.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Data/DailyRewardDefinition.h"

namespace challengetest {
namespace {

// Each test moves the wall clock, asks the profile for its daily check and posts the collected
// event, then reads the manager's fields to see what changed. The manager pointer is borrowed from
// the profile, so after a restart it has to be fetched again instead of using the member.
class DailyRewardsTest : public ChallengeFixture {
protected:
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        _daily = Profile::getInstance()->DailyRewards.get();
        ASSERT_NE(_daily, nullptr);
        ASSERT_TRUE(_daily->initialised);
        // The rewards are open to the player (the first village finished).
        Profile::getInstance()->SetVillageStatus(1, 4);
    }
    // The log lives only for this call, so the result counts the popup events of this one check: 1
    // when a reward is offered, 0 when nothing is due. Earlier checks never add to it.
    int check()
    {
        EventLog shown({kORVEventShowDailyRewardPopup});
        Profile::getInstance()->CheckDailyReward();
        return shown.count(kORVEventShowDailyRewardPopup);
    }
    // Goes through the event, as a claim in the popup does, so the manager's own listener is under
    // test. The event carries no day or amount; what is taken follows from the manager's pending
    // state.
    void collect() { post(kORVEventDailyRewardCollected, "Daily reward collected"); }

    DailyRewardsManager* _daily = nullptr;
};

TEST_F(DailyRewardsTest, ANewPlayerIsOfferedTheFirstDayAndEachCollectOpensTheNextWindow)
{
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(_daily->offeredDay, 0);
    EXPECT_EQ(check(), 1) << "pending: asked again";
    EXPECT_EQ(_daily->offeredDay, 0) << "and not advanced again";
    collect();
    EXPECT_FALSE(_daily->rewardPending);
    EXPECT_EQ(_daily->currentDay, 0);
    EXPECT_EQ(_daily->windowEnd, _daily->windowStart + 86400);
    // The next window opens one minute past tomorrow's midnight, local time.
    const std::time_t start = static_cast<std::time_t>(_daily->windowStart);
    std::tm local{};
    localtime_r(&start, &local);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 1);
    EXPECT_GT(_daily->windowStart, static_cast<uint64_t>(TimeManager::GetCurrentTime()));

    // A collect with nothing pending pays nothing and moves nothing.
    const uint64_t window = _daily->windowStart;
    collect();
    EXPECT_EQ(_daily->windowStart, window);
    EXPECT_EQ(check(), 0) << "today's reward was taken";

    // The start is exclusive: a check at windowStart offers nothing, and windowStart + 1 is the
    // first second that does.
    host::WallClock::set(static_cast<int64_t>(_daily->windowStart));
    EXPECT_EQ(check(), 0) << "exactly at the window's start: not yet";
    host::WallClock::set(static_cast<int64_t>(_daily->windowStart) + 1);
    EXPECT_EQ(check(), 1) << "one second later: due";
    EXPECT_EQ(_daily->offeredDay, 1);
}

TEST_F(DailyRewardsTest, TheCycleWrapsAfterItsLastDayAndAMissedDayStartsItAgain)
{
    const std::vector<DailyRewardDefinition*> days = DefinitionsManager::getInstance()->GetDailyRewardDefinitions();
    ASSERT_EQ(days.size(), 10u);
    // Definitions number their days from 1 while the manager's indexes start at 0, so the tenth
    // day would be index 9.
    const int last = days.back()->day - 1;
    struct Case {
        const char* what;
        int collected;
        int64_t after; // seconds after the window's start
        int offered;
    };
    // With index 3 collected and the clock an hour into the window, index 4 is offered. With the
    // last index collected the same hour gives 0. In the third case the clock stands at 86460
    // seconds, a minute past windowEnd, so index 5 leads to 0 and not to 6.
    const Case cases[] = {
        {"the next day", 3, 3600, 4},
        {"after the last day", last, 3600, 0},
        {"a day missed", 5, 86400 + 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A reward left pending by the previous case would be offered again without advancing, so
        // the flag is cleared before each case.
        _daily->rewardPending = false;
        _daily->currentDay = _daily->offeredDay = c.collected;
        _daily->windowStart = 1900000000;
        _daily->windowEnd = _daily->windowStart + 86400;
        host::WallClock::set(static_cast<int64_t>(_daily->windowStart) + c.after);
        EXPECT_EQ(check(), 1);
        EXPECT_EQ(_daily->offeredDay, c.offered);
    }
}

TEST_F(DailyRewardsTest, AnAlternativeRewardIsTakenOnlyOnItsOwnDayAndOnlyOnce)
{
    const int first = _daily->GetNextAlternativeReward();
    const DailyRewardDefinition* reward = DefinitionsManager::getInstance()->GetDailyRewardDefinition(first);
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(reward->specialPrize, -1);
    // Collected on another day: not taken.
    ASSERT_EQ(check(), 1);
    collect();
    EXPECT_FALSE(_daily->IsAlternativeRewardTaken(first));
    // Collected on its day.
    _daily->offeredDay = reward->day - 2;
    // The collect above moved the window to tomorrow, so the clock has to follow or nothing would
    // be due. Ten seconds in is also well before windowEnd, past which the cycle would restart at
    // 0. For a prize on day 3, offeredDay goes from 1 to 2 in the check below.
    host::WallClock::set(static_cast<int64_t>(_daily->windowStart) + 10);
    ASSERT_EQ(check(), 1);
    ASSERT_EQ(_daily->offeredDay, reward->day - 1);
    collect();
    EXPECT_EQ(_daily->takenAlternativeRewards, (std::vector<int>{first}));
    EXPECT_NE(_daily->GetNextAlternativeReward(), first);
    EXPECT_TRUE(Profile::getInstance()->IsDailyAlternativeRewardTaken(first));

    // Kept in the profile over a restart.
    Profile::getInstance()->SaveWithAchievements();
    const uint64_t window = _daily->windowStart;
    // Only offeredDay was set by hand, so finding this index in currentDay after the restart shows
    // that the collect carried it over and that it was saved.
    const int day = reward->day - 1;
    restart();
    DailyRewardsManager* again = Profile::getInstance()->DailyRewards.get();
    EXPECT_EQ(again->takenAlternativeRewards, (std::vector<int>{first}));
    EXPECT_EQ(again->windowStart, window);
    EXPECT_EQ(again->currentDay, day);
}

class TimerRelayTest : public ChallengeFixture {
protected:
    void TearDown() override
    {
        // The relay is a singleton and would otherwise stay alive into the next test. It goes
        // before the fixture is torn down, and the call is also made when a test has already
        // destroyed it.
        TimeEventHandler::destroyInstance();
        ChallengeFixture::TearDown();
    }
};

TEST_F(TimerRelayTest, AChallengeTimersTagDecodesToItsChallenge)
{
    TimeEventHandler* relay = TimeEventHandler::getInstance();
    struct Case {
        uint64_t tag;
        int posted; // -1: nothing
    };
    // The low 32 bits hold the kind, 3 for a challenge timer, and the 16 bits above them the
    // challenge's id: 0x1234 gives 4660. Bits from 48 up are ignored, as the 0xBEEF case shows,
    // and 0xFFFF comes out as 65535, not as a negative id. Kind 2 posts nothing.
    const Case cases[] = {
        {(uint64_t{0x1234} << 32) | 3, 4660},
        {(uint64_t{0xBEEF} << 48) | (uint64_t{0x1234} << 32) | 3, 4660},
        {(uint64_t{0xFFFF} << 32) | 3, 65535},
        {(uint64_t{0x1234} << 32) | 2, -1},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        ORVEventListenerFunctional* listener = runOnEvent(kORVEventChallengeTimerFinished, [&](const ORVEvent* event) {
            if (const auto* id = event->GetDataAs<ORVEventData<int>>())
                ids.push_back(id->GetValue());
            return true;
        });
        // The result is false whether or not the tag was a challenge's, so it can't be used to
        // tell if an event was posted.
        EXPECT_FALSE(relay->OnTimeEvent(c.tag));
        EXPECT_EQ(ids, c.posted < 0 ? std::vector<int>{} : std::vector<int>{c.posted}) << std::hex << c.tag;
        if (ids.empty())
            delete listener; // a one-shot that never fired would outlive `ids`
    }
    EXPECT_EQ(TimeEventHandler::MakeChallengeTimerTag(4660), (uint64_t{0x1234} << 32) | 3);
}

TEST_F(TimerRelayTest, AFinishedTimerIsRelayedWhileTheRelayLivesAndNotAfter)
{
    TimeManager* time = TimeManager::getInstance();
    ASSERT_NE(time, nullptr);
    EventLog events({kORVEventChallengeTimerFinished});
    // Called for its effect: creating the relay is what makes it hear finished timers.
    TimeEventHandler::getInstance();
    time->StartEvent(60, TimeEventHandler::MakeChallengeTimerTag(42), false);
    time->FinishEventNow(TimeEventHandler::MakeChallengeTimerTag(42));
    time->update(0.1f);
    EXPECT_EQ(events.count(kORVEventChallengeTimerFinished), 1);
    TimeEventHandler::destroyInstance();
    // The same steps with another id, update included, so that only the missing relay can explain
    // why the total stays at 1.
    time->StartEvent(60, TimeEventHandler::MakeChallengeTimerTag(43), false);
    time->FinishEventNow(TimeEventHandler::MakeChallengeTimerTag(43));
    time->update(0.1f);
    EXPECT_EQ(events.count(kORVEventChallengeTimerFinished), 1) << "a relay that is gone hears nothing";
}

} // namespace
} // namespace challengetest
