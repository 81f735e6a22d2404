// The scheduler: per-frame updates by priority, timers, pausing, changes made
// from inside callbacks, and the queue of functions from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/base/Scheduler.h"

using namespace kiln;

namespace {

constexpr float kDt = 0.25f; // exact in binary, so elapsed times add up exactly

// A per-frame target in the style of a node: records its name when updated
// and then runs whatever the test wants it to do.
struct Updater {
    std::string name;
    // Not owned. Updaters of one test share a list with the timer callbacks, so it shows the order
    // in which they all ran.
    std::vector<std::string>* calls;
    // Optional. Tests use it to change the scheduler in the middle of its walk; several clear it
    // at the end of the callback so that the change happens in one frame only.
    std::function<void()> onUpdate;
    float lastDt = 0;

    void update(float dt)
    {
        calls->push_back(name);
        lastDt = dt;
        if (onUpdate)
            onUpdate();
    }
};

// A timer target with member-function timers.
class Ticker : public Ref {
public:
    void tick(float dt) { ticks.push_back(dt); }
    void tock(float dt) { tocks.push_back(dt); }
    // Removes its own timer from inside it, as a node does when done.
    void tickOnce(float dt)
    {
        ticks.push_back(dt);
        scheduler->unschedule(scheduleSelector(&Ticker::tickOnce), this);
    }

    Scheduler* scheduler = nullptr;
    std::vector<float> ticks;
    std::vector<float> tocks;
};

// One firing of a timer: the frame it happened in and its argument.
struct Firing {
    int frame;
    float elapsed;
    // Compares elapsed exactly, which holds for sums of kDt; the table tests use a tolerance
    // instead because some of their times, such as 0.1, are not exact in binary.
    bool operator==(const Firing&) const = default;
};

void PrintTo(const Firing& f, std::ostream* os)
{
    *os << "{frame " << f.frame << ", " << f.elapsed << "}";
}

class SchedulerTest : public ::testing::Test {
protected:
    // Runs after the test body, so objects local to a test are already gone here. That is why
    // tests with a local Ticker take its timers out before they end.
    void TearDown() override { _scheduler->release(); }

    // Runs `count` frames of `dt` seconds; frames are numbered from 1.
    void advance(int count, float dt = kDt)
    {
        for (int i = 0; i < count; ++i) {
            // Counted up before the update, so a callback that reads _frame sees the number of the
            // frame it fires in.
            ++_frame;
            _scheduler->update(dt);
        }
    }

    Updater& updater(const std::string& name)
    {
        // Each Updater has its own heap allocation because the scheduler is given its address, and
        // growing a vector of plain Updaters would move them.
        _updaters.push_back(std::make_unique<Updater>(Updater{name, &_calls, nullptr}));
        return *_updaters.back();
    }

    // A callback that records its firings under `name` in _calls and _firings.
    std::function<void(float)> recorder(const std::string& name)
    {
        // The name is copied, but _frame is read through this at the moment of firing, not when
        // the callback is made.
        return [this, name](float elapsed) {
            _calls.push_back(name);
            _firings.push_back({_frame, elapsed});
        };
    }

    // Names called in the last frame run with advance(1).
    std::vector<std::string> frameCalls()
    {
        _calls.clear();
        advance(1);
        return _calls;
    }

    Scheduler* _scheduler = new Scheduler;
    int _frame = 0;
    std::vector<std::string> _calls;
    std::vector<Firing> _firings;
    std::vector<std::unique_ptr<Updater>> _updaters;
    int _targets[8] = {}; // addresses used as plain timer targets
};

// Per-frame updates

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInSchedulingOrder)
{
    _scheduler->scheduleUpdate(&updater("pos3"), 3, false);
    _scheduler->scheduleUpdate(&updater("zeroA"), 0, false);
    _scheduler->scheduleUpdate(&updater("neg5"), -5, false);
    _scheduler->scheduleUpdate(&updater("pos1"), 1, false);
    _scheduler->scheduleUpdate(&updater("zeroB"), 0, false);
    _scheduler->scheduleUpdate(&updater("pos3b"), 3, false);
    _scheduler->scheduleUpdate(&updater("neg5b"), -5, false);
    _scheduler->scheduleUpdate(&updater("neg9"), -9, false);
    // The director's action manager: scheduled last, runs first.
    _scheduler->scheduleUpdate(&updater("actions"), INT_MIN, false);

    // Lower numbers run first. pos3 and pos3b have equal priority and keep their scheduling order,
    // although entries of other priorities were scheduled between them.
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"actions", "neg9", "neg5", "neg5b", "zeroA",
                                                       "zeroB", "pos1", "pos3", "pos3b"}));
    EXPECT_EQ(frameCalls().size(), 9u);
    EXPECT_EQ(_updaters[0]->lastDt, kDt);
}

TEST_F(SchedulerTest, SchedulingAnUpdateAgainKeepsTheFirstEntry)
{
    Updater& a = updater("a");
    _scheduler->scheduleUpdate(&a, 5, false);
    _scheduler->scheduleUpdate(&updater("b"), 0, false);
    _scheduler->scheduleUpdate(&a, -5, true); // neither priority nor paused state change

    // Had the second call counted, priority -5 would put a before b, or the paused flag would
    // silence it.
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(SchedulerTest, PausedUpdatesAreSkippedUntilResumed)
{
    Updater& a = updater("a");
    _scheduler->scheduleUpdate(&a, 0, true);
    _scheduler->scheduleUpdate(&updater("b"), 0, false);

    EXPECT_EQ(frameCalls(), std::vector<std::string>{"b"});
    _scheduler->resumeTarget(&a);
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"a", "b"}));
    _scheduler->pauseTarget(&a);
    EXPECT_EQ(frameCalls(), std::vector<std::string>{"b"});
}

TEST_F(SchedulerTest, TimeScaleMultipliesEveryDt)
{
    Updater& a = updater("a");
    _scheduler->scheduleUpdate(&a, 0, false);
    _scheduler->schedule(recorder("timer"), &_targets[0], 1.0f, false, "t");
    _scheduler->setTimeScale(2.0f);

    advance(3);
    EXPECT_EQ(a.lastDt, 2 * kDt);
    // Armed in frame 1; 0.5 + 0.5 reaches the interval in frame 3.
    EXPECT_EQ(_firings, (std::vector<Firing>{{3, 1.0f}}));
}

TEST_F(SchedulerTest, UpdateThatUnschedulesItselfRunsOnceAndIsGone)
{
    Updater& a = updater("a");
    // The entry goes away while the walk stands on it, and b behind it must still be reached in
    // the same frame.
    a.onUpdate = [&] { _scheduler->unscheduleUpdate(&a); };
    _scheduler->scheduleUpdate(&a, 0, false);
    _scheduler->scheduleUpdate(&updater("b"), 0, false);

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(frameCalls(), std::vector<std::string>{"b"});
}

TEST_F(SchedulerTest, UpdateThatUnschedulesOthersStopsThemFromThisFrameOn)
{
    Updater& early = updater("early");
    Updater& killer = updater("killer");
    Updater& late = updater("late");
    _scheduler->scheduleUpdate(&early, -1, false);
    _scheduler->scheduleUpdate(&killer, 0, false);
    _scheduler->scheduleUpdate(&late, 1, false);
    _scheduler->scheduleUpdate(&updater("last"), 2, false);
    // early has already run when killer removes it, so only the next frame shows its absence. late
    // has not been reached yet and must be skipped at once.
    killer.onUpdate = [&] {
        _scheduler->unscheduleUpdate(&early);
        _scheduler->unscheduleUpdate(&late);
        killer.onUpdate = nullptr;
    };

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"early", "killer", "last"}));
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"killer", "last"}));
}

TEST_F(SchedulerTest, UnscheduleThenScheduleInOneFrameKeepsTheOldPriority)
{
    Updater& a = updater("a");
    Updater& b = updater("b");
    _scheduler->scheduleUpdate(&a, -1, false);
    _scheduler->scheduleUpdate(&b, 0, false);
    // During a frame, this pair of calls leaves a at priority -1 and the 10 has no effect. With 10
    // the second frame would read b, a. Outside a frame the same pair makes a new entry, as
    // UnscheduleUpdateOutsideTheFrameRemovesAtOnce shows.
    b.onUpdate = [&] {
        _scheduler->unscheduleUpdate(&a);
        _scheduler->scheduleUpdate(&a, 10, false);
        b.onUpdate = nullptr;
    };

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SchedulerTest, UpdatesScheduledDuringTheWalkRunWhenTheWalkReachesThem)
{
    Updater& a = updater("a");
    Updater& behind = updater("behind");
    Updater& ahead = updater("ahead");
    _scheduler->scheduleUpdate(&a, 0, false);
    // The walk stands at priority 0. behind at -5 sorts into the part already passed and waits for
    // the next frame; ahead at 5 is still to come and runs in this one.
    a.onUpdate = [&] {
        _scheduler->scheduleUpdate(&behind, -5, false);
        _scheduler->scheduleUpdate(&ahead, 5, false);
        a.onUpdate = nullptr;
    };

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"a", "ahead"}));
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"behind", "a", "ahead"}));
}

TEST_F(SchedulerTest, UnscheduleUpdateOutsideTheFrameRemovesAtOnce)
{
    Updater& a = updater("a");
    _scheduler->scheduleUpdate(&a, 3, false);
    _scheduler->unscheduleUpdate(&a);
    // A fresh entry: the new priority counts.
    _scheduler->scheduleUpdate(&a, -3, false);
    _scheduler->scheduleUpdate(&updater("b"), 0, false);

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"a", "b"}));
}

// Timers: firing counts and arguments

struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    // When not zero, the wait before the first firing, in place of the interval: interval 1 and
    // delay 2 fire first after 2 seconds, then after 1 more.
    float delay;
    float dt;
    int frames;
    std::vector<Firing> expected;
};

// Frame 1 only arms a timer, so times count from frame 2. With interval 0.5 and dt 0.25, frames 2
// and 3 add up to 0.5 and it fires in 3, then in every second frame. A frame gives at most one
// firing, however short the interval: dt 0.25 against interval 0.1 fires once with 0.25. In the
// last case the firing in frame 2 leaves 0.25 - 0.1 = 0.15, and frame 3 adds 0.25 to make 0.4.
const TimerCase kTimerCases[] = {
    {"every frame", 0.0f, kRepeatForever, 0.0f, kDt, 4, {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}}},
    {"half second forever", 0.5f, kRepeatForever, 0.0f, kDt, 9,
     {{3, 0.5f}, {5, 0.5f}, {7, 0.5f}, {9, 0.5f}}},
    {"repeat 0 fires once", 0.5f, 0, 0.0f, kDt, 12, {{3, 0.5f}}},
    {"repeat 2 fires three times", 0.5f, 2, 0.0f, kDt, 12, {{3, 0.5f}, {5, 0.5f}, {7, 0.5f}}},
    {"delay then one repeat", 1.0f, 1, 2.0f, 0.5f, 12, {{5, 2.0f}, {7, 1.0f}}},
    // Only the delay is taken off after the delayed firing; an interval
    // firing drops the time beyond the interval.
    {"delay leftover carries over", 1.0f, kRepeatForever, 0.75f, 0.5f, 7,
     {{3, 1.0f}, {5, 1.25f}, {7, 1.0f}}},
    {"delay with forever", 0.25f, kRepeatForever, 0.5f, kDt, 5, {{3, 0.5f}, {4, 0.25f}, {5, 0.25f}}},
    {"dt larger than interval", 0.1f, kRepeatForever, 0.0f, kDt, 4,
     {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}}},
    {"dt larger than delay and interval", 0.1f, 1, 0.1f, kDt, 6, {{2, 0.25f}, {3, 0.4f}}},
};

void PrintTo(const TimerCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimerFiringTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerFiringTest, FiresAtTheExpectedFramesWithTheElapsedTime)
{
    const TimerCase& c = GetParam();
    _scheduler->schedule(recorder("t"), &_targets[0], c.interval, c.repeat, c.delay, false, "t");
    advance(c.frames, c.dt);

    ASSERT_EQ(_firings.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(_firings[i].frame, c.expected[i].frame) << "firing " << i;
        // The tolerance absorbs rounding: 0.25 - 0.1 + 0.25 is not exactly 0.4 in float.
        EXPECT_NEAR(_firings[i].elapsed, c.expected[i].elapsed, 1e-6) << "firing " << i;
    }
}

TEST_P(TimerFiringTest, SelectorTimersFireTheSameWay)
{
    const TimerCase& c = GetParam();
    Ticker ticker;
    _scheduler->schedule(scheduleSelector(&Ticker::tick), &ticker, c.interval, c.repeat, c.delay,
                         false);
    advance(c.frames, c.dt);
    // ticker lives on this function's stack while the scheduler lasts until TearDown, so its
    // timers are removed before it goes out of scope.
    _scheduler->unscheduleAllForTarget(&ticker);

    ASSERT_EQ(ticker.ticks.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR(ticker.ticks[i], c.expected[i].elapsed, 1e-6) << "firing " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerFiringTest, ::testing::ValuesIn(kTimerCases),
                         [](const auto& testParam) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, and they must differ from each other. "repeat 0 fires once"
                             // becomes repeat_0_fires_once.
                             std::string name = testParam.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

TEST_F(SchedulerTest, OneSecondTimerAtSixtyFramesASecond)
{
    _scheduler->schedule(recorder("t"), &_targets[0], 1.0f, false, "t");
    advance(1, 1.0f / 60);
    EXPECT_TRUE(_firings.empty()); // the first update only arms it

    // Sixty frames after arming are nominally one second. The extra frame below covers a short
    // sum, and a second firing is still nearly a second away, so exactly one is expected either
    // way.
    advance(60, 1.0f / 60);
    advance(1, 1.0f / 60); // float sums of 1/60 may land just short of 1
    ASSERT_EQ(_firings.size(), 1u);
    EXPECT_GE(_firings[0].elapsed, 1.0f);
    EXPECT_LT(_firings[0].elapsed, 1.0f + 1.0f / 60);
}

TEST_F(SchedulerTest, TimerScheduledDuringAFrameNeitherFiresThenNorOnItsFirstUpdate)
{
    Updater& a = updater("a");
    a.onUpdate = [&] {
        _scheduler->schedule(recorder("t"), &_targets[0], 0.0f, false, "t");
        a.onUpdate = nullptr;
    };
    _scheduler->scheduleUpdate(&a, 0, false);

    advance(1); // scheduled, and armed by the timer walk of this same frame
    EXPECT_TRUE(_firings.empty());
    advance(1);
    EXPECT_EQ(_firings, (std::vector<Firing>{{2, kDt}}));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainOnlyChangesTheInterval)
{
    // interval 1, repeat 1, delay 0.5: its delay, repeat and elapsed time stay.
    _scheduler->schedule(recorder("t"), &_targets[0], 1.0f, 1, 0.5f, false, "t");
    advance(2); // armed, then 0.25 elapsed
    // Frame 3 reaches the old delay with 0.25 + 0.25 = 0.5 and fires, which leaves 0. Frame 4 then
    // reaches the new interval of 0.25; the old one of 1 would have held the second firing back to
    // frame 7. The old repeat of 1 ends the timer there.
    _scheduler->schedule(recorder("second"), &_targets[0], 0.25f, kRepeatForever, 0.0f, false, "t");
    advance(10);

    EXPECT_EQ(_firings, (std::vector<Firing>{{3, 0.5f}, {4, 0.25f}}));
    EXPECT_EQ(_calls, (std::vector<std::string>{"t", "t"})); // the first callback stays too
}

TEST_F(SchedulerTest, FinishedTimerIsGoneSoItsKeyCanBeScheduledAfresh)
{
    _scheduler->schedule(recorder("first"), &_targets[0], 0.0f, 0, 0.0f, false, "t");
    // Armed in frame 1, fired in frame 2, and gone by frame 3. Had its entry stayed, the next call
    // would only have changed the interval and "second" would never be recorded.
    advance(3);
    _scheduler->schedule(recorder("second"), &_targets[0], 0.0f, 1, 0.0f, false, "t");
    advance(4);

    EXPECT_EQ(_calls, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(SchedulerTest, KeysAndSelectorsAreSeparate)
{
    Ticker ticker;
    _scheduler->schedule(scheduleSelector(&Ticker::tick), &ticker, 0.0f, false);
    _scheduler->schedule(scheduleSelector(&Ticker::tock), &ticker, 0.0f, false);
    _scheduler->schedule(recorder("keyed"), &ticker, 0.0f, false, "k");
    // Arms all three timers, then fires each once. After that only tock and the keyed timer run,
    // then tock alone, which makes 1 tick, 3 tocks and 2 keyed calls.
    advance(2);

    _scheduler->unschedule(scheduleSelector(&Ticker::tick), &ticker);
    advance(1);
    _scheduler->unschedule("k", &ticker);
    advance(1);

    EXPECT_EQ(ticker.ticks.size(), 1u);
    EXPECT_EQ(ticker.tocks.size(), 3u);
    EXPECT_EQ(_calls.size(), 2u);
    _scheduler->unscheduleAllForTarget(&ticker);
}

TEST_F(SchedulerTest, TargetsRunInTheOrderTheyGotTheirFirstTimer)
{
    _scheduler->schedule(recorder("b"), &_targets[1], 0.0f, false, "b");
    _scheduler->schedule(recorder("a"), &_targets[0], 0.0f, false, "a");
    _scheduler->schedule(recorder("c"), &_targets[2], 0.0f, false, "c");
    _scheduler->schedule(recorder("b2"), &_targets[1], 0.0f, false, "b2");
    advance(1);
    // b2 was scheduled last but runs second: timers are grouped under their target, and the target
    // of b was the first to get one.
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"b", "b2", "a", "c"}));

    // A target whose last timer went starts over at the end.
    _scheduler->unscheduleAllForTarget(&_targets[1]);
    _scheduler->schedule(recorder("b"), &_targets[1], 0.0f, false, "b");
    advance(1);
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"a", "c", "b"}));
}

// Timers changed from inside timers

TEST_F(SchedulerTest, TimerThatUnschedulesItselfLetsTheNextTimerRun)
{
    void* x = &_targets[0];
    _scheduler->schedule(
        [&](float) {
            _calls.push_back("self");
            // Removes the timer that is running; next, behind it on the same target, must still
            // get its turn in this frame.
            _scheduler->unschedule("self", x);
        },
        x, 0.0f, false, "self");
    _scheduler->schedule(recorder("next"), x, 0.0f, false, "next");
    advance(1);

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"self", "next"}));
    EXPECT_EQ(frameCalls(), std::vector<std::string>{"next"});
}

TEST_F(SchedulerTest, SelectorTimerThatUnschedulesItselfRunsOnce)
{
    Ticker ticker;
    ticker.scheduler = _scheduler;
    _scheduler->schedule(scheduleSelector(&Ticker::tickOnce), &ticker, 0.0f, false);
    _scheduler->schedule(scheduleSelector(&Ticker::tock), &ticker, 0.0f, false);
    advance(4);

    EXPECT_EQ(ticker.ticks.size(), 1u);
    EXPECT_EQ(ticker.tocks.size(), 3u);
    _scheduler->unscheduleAllForTarget(&ticker);
}

TEST_F(SchedulerTest, TimerThatUnschedulesAnEarlierTimerDoesNotSkipTheNextOne)
{
    void* x = &_targets[0];
    _scheduler->schedule(recorder("first"), x, 0.0f, false, "first");
    _scheduler->schedule(
        [&](float) {
            _calls.push_back("second");
            // With the timers at places 0, 1 and 2, taking out 0 while 1 runs shifts third to
            // place 1. A walk by index that simply went on to 2 would pass it over.
            _scheduler->unschedule("first", x);
        },
        x, 0.0f, false, "second");
    _scheduler->schedule(recorder("third"), x, 0.0f, false, "third");
    advance(1);

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"second", "third"}));
}

TEST_F(SchedulerTest, TimerThatUnschedulesALaterTimerStopsItThisFrame)
{
    void* x = &_targets[0];
    _scheduler->schedule(
        [&](float) {
            _calls.push_back("first");
            // The removed timer has not had its turn yet. It must be skipped in this frame, and
            // third behind it must still run.
            _scheduler->unschedule("second", x);
        },
        x, 0.0f, false, "first");
    _scheduler->schedule(recorder("second"), x, 0.0f, false, "second");
    _scheduler->schedule(recorder("third"), x, 0.0f, false, "third");
    advance(1);

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"first", "third"}));
}

TEST_F(SchedulerTest, TimerThatUnschedulesTargetsStopsTheirTimersAndUpdates)
{
    void* x = &_targets[0];
    void* y = &_targets[1];
    void* z = &_targets[2];
    Updater& u = updater("yUpdate");
    _scheduler->schedule(
        [&](float) {
            _calls.push_back("x1");
            // Clears the very target whose timer is running, then one the walk has not reached. x2
            // and y must not fire any more, and z must still be found after both.
            _scheduler->unscheduleAllForTarget(x);
            _scheduler->unscheduleAllForTarget(y);
        },
        x, 0.0f, false, "x1");
    _scheduler->schedule(recorder("x2"), x, 0.0f, false, "x2");
    _scheduler->schedule(recorder("y"), y, 0.0f, false, "y");
    _scheduler->schedule(recorder("z"), z, 0.0f, false, "z");
    _scheduler->schedulePerFrame([&](float dt) { u.update(dt); }, y, 0, false);
    advance(1);

    // yUpdate still appears because updates are walked before timers, so it ran before x1 cleared
    // y.
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"yUpdate", "x1", "z"}));
    EXPECT_EQ(frameCalls(), std::vector<std::string>{"z"});
}

TEST_F(SchedulerTest, TimerThatClearsItsTargetAndSchedulesAgainKeepsTheNewTimer)
{
    void* x = &_targets[0];
    _scheduler->schedule(
        [&](float) {
            _calls.push_back("old");
            _scheduler->unscheduleAllForTarget(x);
            // x loses its last timer and gets a new one before the callback returns. Cleaning up
            // the emptied target after the callback must not throw the new timer away.
            _scheduler->schedule(recorder("new"), x, 0.0f, false, "new");
        },
        x, 0.0f, false, "old");
    advance(1);

    EXPECT_EQ(frameCalls(), std::vector<std::string>{"old"});
    advance(1); // arms the new timer
    EXPECT_EQ(frameCalls(), std::vector<std::string>{"new"});
}

// A timer on its last firing that replaces itself under the same key: its
// own end-of-repeat removal must not take the replacement with it.
TEST_F(SchedulerTest, LastFiringThatReschedulesItsKeyKeepsTheReplacement)
{
    void* x = &_targets[0];
    _scheduler->schedule(
        [&](float) {
            _calls.push_back("once");
            // Has to come first: scheduling a key that still exists changes only its interval and
            // keeps the old callback.
            _scheduler->unschedule("t", x);
            _scheduler->schedule(recorder("again"), x, 0.0f, false, "t");
        },
        x, 0.0f, 0, 0.0f, false, "t");
    advance(4);

    // Frame 2 runs once, and the replacement is armed in that same frame, so it fires in 3 and 4.
    // Removal by key after the last firing would leave only "once".
    EXPECT_EQ(_calls, (std::vector<std::string>{"once", "again", "again"}));
}

TEST_F(SchedulerTest, UnscheduleAllFromInsideATimerStopsEverything)
{
    Updater& late = updater("late");
    _scheduler->scheduleUpdate(&late, 1, false);
    _scheduler->schedule(
        [&](float) {
            _calls.push_back("killer");
            // Called in the middle of the timer walk: same is on the running timer's target and
            // other is on a target still to come, and neither may fire.
            _scheduler->unscheduleAll();
        },
        &_targets[0], 0.0f, false, "killer");
    _scheduler->schedule(recorder("same"), &_targets[0], 0.0f, false, "same");
    _scheduler->schedule(recorder("other"), &_targets[1], 0.0f, false, "other");
    advance(1);

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"late", "killer"}));
    EXPECT_TRUE(frameCalls().empty());

    // The scheduler is still usable afterwards.
    _scheduler->schedule(recorder("fresh"), &_targets[0], 0.0f, false, "fresh");
    advance(1);
    EXPECT_EQ(frameCalls(), std::vector<std::string>{"fresh"});
}

// Pausing timers

TEST_F(SchedulerTest, PausedTimersDoNotAccumulateTimeAndDoNotCatchUp)
{
    void* x = &_targets[0];
    _scheduler->schedule(recorder("t"), x, 1.0f, false, "t");
    advance(2); // armed, 0.25 elapsed
    _scheduler->pauseTarget(x);
    // Twenty frames, or 5 seconds, pass without being counted. After the resume, frames 23, 24 and
    // 25 take the elapsed time from 0.25 to 1.0.
    advance(20);
    EXPECT_TRUE(_firings.empty());

    _scheduler->resumeTarget(x);
    advance(3);
    EXPECT_EQ(_firings, (std::vector<Firing>{{25, 1.0f}}));
}

TEST_F(SchedulerTest, FirstTimerOfATargetDecidesWhetherItStartsPaused)
{
    void* x = &_targets[0];
    _scheduler->schedule(recorder("a"), x, 0.0f, true, "a");
    // The paused state belongs to the target, not to the timer. x already has one and is paused,
    // so this timer waits as well.
    _scheduler->schedule(recorder("b"), x, 0.0f, false, "b"); // paused flag ignored
    advance(3);
    EXPECT_TRUE(_calls.empty());

    // Paused, they were not even armed: that happens now.
    _scheduler->resumeTarget(x);
    _scheduler->schedule(recorder("c"), x, 0.0f, true, "c"); // ignored again
    advance(2);
    EXPECT_EQ(_calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SchedulerTest, PausingATargetCoversItsUpdateAndItsTimers)
{
    Updater& u = updater("u");
    _scheduler->scheduleUpdate(&u, 0, false);
    _scheduler->schedule(recorder("t"), &u, 0.0f, false, "t");
    advance(1);

    _scheduler->pauseTarget(&u);
    EXPECT_TRUE(frameCalls().empty());
    _scheduler->resumeTarget(&u);
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"u", "t"}));
    _scheduler->unscheduleAllForTarget(&u);
    EXPECT_TRUE(frameCalls().empty());
}

// Removing many

struct MinPriorityCase {
    // Updates with this priority or a higher number are removed; the limit itself is included.
    int minPriority;
    std::vector<std::string> left;
};

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsOnlyLowerUpdates)
{
    // The updates stand at INT_MIN, -5, 0 and 3. A minimum of 4 touches none of them, 3 takes pos3
    // with it, and 1 gives the same result because nothing lies between 0 and 3. INT_MIN removes
    // everything.
    const MinPriorityCase cases[] = {
        {4, {"actions", "neg5", "zero", "pos3"}},
        {3, {"actions", "neg5", "zero"}},
        {1, {"actions", "neg5", "zero"}},
        {0, {"actions", "neg5"}},
        {-5, {"actions"}},
        {INT_MIN, {}},
    };
    for (const MinPriorityCase& c : cases) {
        SCOPED_TRACE(c.minPriority);
        Scheduler* scheduler = new Scheduler;
        std::vector<std::string> calls;
        Updater updaters[] = {{"actions", &calls, nullptr},
                              {"neg5", &calls, nullptr},
                              {"zero", &calls, nullptr},
                              {"pos3", &calls, nullptr}};
        const int priorities[] = {INT_MIN, -5, 0, 3};
        for (int i = 0; i < 4; ++i)
            scheduler->scheduleUpdate(&updaters[i], priorities[i], false);
        int timerTarget = 0;
        scheduler->schedule([&](float) { calls.push_back("timer"); }, &timerTarget, 0.0f, false,
                            "t");
        // Arms the timer, so it would fire in both frames below if it were still there.
        scheduler->update(kDt);

        scheduler->unscheduleAllWithMinPriority(c.minPriority);
        calls.clear();
        scheduler->update(kDt);
        scheduler->update(kDt);
        std::vector<std::string> expected = c.left;
        expected.insert(expected.end(), c.left.begin(), c.left.end());
        EXPECT_EQ(calls, expected); // timers go whatever the priority
        // Comes before updaters and timerTarget go out of scope at the end of the pass, because
        // the scheduler was given their addresses.
        scheduler->release();
    }
}

// Timers have no priority, so they all go; a target's update below the
// minimum stays even when that target also had timers.
TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowUpdatesOfTargetsWithTimers)
{
    Updater& low = updater("low");
    _scheduler->scheduleUpdate(&low, -5, false);
    _scheduler->schedule(recorder("t"), &low, 0.0f, false, "t");
    advance(1);

    _scheduler->unscheduleAllWithMinPriority(0);
    EXPECT_EQ(frameCalls(), std::vector<std::string>{"low"});
}

TEST_F(SchedulerTest, UnscheduleAllFromAnUpdateStopsTheRestOfTheFrame)
{
    Updater& killer = updater("killer");
    // INT_MIN makes killer the first entry of the frame, so the call leaves the rest of the update
    // walk and the timers with nothing to run.
    killer.onUpdate = [&] { _scheduler->unscheduleAll(); };
    _scheduler->scheduleUpdate(&killer, INT_MIN, false);
    _scheduler->scheduleUpdate(&updater("later"), 0, false);
    _scheduler->schedule(recorder("t"), &_targets[0], 0.0f, false, "t");

    EXPECT_EQ(frameCalls(), std::vector<std::string>{"killer"});
    EXPECT_TRUE(frameCalls().empty());
}

TEST_F(SchedulerTest, BadArgumentsAreIgnored)
{
    const std::function<void(float)> nothing;
    Ticker ticker;
    _scheduler->schedule(recorder("t"), nullptr, 0.0f, false, "t");
    _scheduler->schedule(recorder("t"), &_targets[0], 0.0f, false, "");
    _scheduler->schedule(SEL_SCHEDULE(nullptr), &ticker, 0.0f, false);
    _scheduler->schedule(scheduleSelector(&Ticker::tick), nullptr, 0.0f, false);
    _scheduler->schedulePerFrame(recorder("u"), nullptr, 0, false);
    _scheduler->schedulePerFrame(nothing, &_targets[1], 0, false);
    // Enough frames for a timer to arm and fire twice, so a call that was wrongly accepted would
    // leave a name or a tick.
    advance(3);
    EXPECT_TRUE(_calls.empty());
    EXPECT_TRUE(ticker.ticks.empty());

    // Removing or pausing what is not there does nothing.
    _scheduler->schedule(recorder("kept"), &_targets[0], 0.0f, false, "kept");
    _scheduler->unschedule("other", &_targets[0]);
    _scheduler->unschedule("kept", nullptr);
    _scheduler->unschedule("", &_targets[0]);
    _scheduler->unschedule(SEL_SCHEDULE(nullptr), &ticker);
    _scheduler->unschedule(scheduleSelector(&Ticker::tick), &ticker);
    _scheduler->unscheduleUpdate(&_targets[0]);
    _scheduler->unscheduleUpdate(nullptr);
    _scheduler->unscheduleAllForTarget(nullptr);
    _scheduler->unscheduleAllForTarget(&_targets[5]);
    _scheduler->pauseTarget(&_targets[5]);
    _scheduler->resumeTarget(nullptr);
    advance(2);
    EXPECT_EQ(_calls, std::vector<std::string>{"kept"});
}

TEST_F(SchedulerTest, DestroyingTheSchedulerDropsEverythingUnrun)
{
    auto token = std::make_shared<int>(0);
    Scheduler* scheduler = new Scheduler;
    bool ran = false;
    scheduler->schedule([token](float) {}, &_targets[0], 0.0f, false, "t");
    scheduler->schedulePerFrame([token](float) {}, &_targets[1], 0, false);
    scheduler->performFunctionInKilnThread([token, &ran] { ran = true; });
    // The local variable and the three captured copies, one in each callback.
    EXPECT_EQ(token.use_count(), 4);

    scheduler->release();
    // Back to one owner: all three callbacks were destroyed with the scheduler. ran then shows
    // that the queued function was dropped, not run on the way out.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(ran);
}

// Functions from other threads

TEST_F(SchedulerTest, FunctionsFromManyThreadsRunOnTheNextUpdateInOrderPerThread)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, int>> ran; // (thread, sequence), touched on the main thread only
    bool allOnMainThread = true;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are captured by value because the loop has moved on when the function
                // runs; the rest is captured by reference and outlives the update that runs it.
                _scheduler->performFunctionInKilnThread([&, t, i] {
                    allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Queueing by itself runs nothing, and joining first means that all 4 * 200 = 800 functions
    // are waiting for a single update.
    EXPECT_TRUE(ran.empty());

    _scheduler->update(kDt);
    ASSERT_EQ(ran.size(), size_t(kThreads * kPerThread));
    EXPECT_TRUE(allOnMainThread);
    // The next sequence number expected from each thread. Threads may interleave in any way, but
    // each must count 0, 1, 2 up to 199 without a gap.
    std::vector<int> next(kThreads, 0);
    for (const auto& [thread, sequence] : ran)
        ASSERT_EQ(sequence, next[thread]++) << "thread " << thread;

    _scheduler->update(kDt);
    EXPECT_EQ(ran.size(), size_t(kThreads * kPerThread)); // each ran once
}

TEST_F(SchedulerTest, FunctionQueuedByAQueuedFunctionWaitsForTheNextUpdate)
{
    _scheduler->performFunctionInKilnThread([&] {
        _calls.push_back("first");
        // Runs while the queue is being worked off. The new function goes into the following
        // round, so a function that queues itself again cannot keep one update going for ever.
        _scheduler->performFunctionInKilnThread([&] { _calls.push_back("second"); });
    });
    _scheduler->performFunctionInKilnThread([&] { _calls.push_back("queued earlier"); });

    _scheduler->update(kDt);
    EXPECT_EQ(_calls, (std::vector<std::string>{"first", "queued earlier"}));
    _scheduler->update(kDt);
    EXPECT_EQ(_calls, (std::vector<std::string>{"first", "queued earlier", "second"}));
}

TEST_F(SchedulerTest, QueuedFunctionsRunAfterUpdatesAndTimers)
{
    _scheduler->scheduleUpdate(&updater("update"), 0, false);
    _scheduler->schedule(recorder("timer"), &_targets[0], 0.0f, false, "t");
    advance(1);
    _scheduler->performFunctionInKilnThread([&] { _calls.push_back("queued"); });

    EXPECT_EQ(frameCalls(), (std::vector<std::string>{"update", "timer", "queued"}));
}

// Threads keep queueing while the main thread runs frames: nothing is lost,
// nothing runs twice, and each thread's functions keep their order.
TEST_F(SchedulerTest, QueueingWhileFramesRunLosesNothing)
{
    constexpr int kThreads = 3;
    constexpr int kPerThread = 2000;
    // next, inOrder and total need no lock: they are changed only by queued functions, and those
    // run inside update on this thread.
    std::vector<int> next(kThreads, 0);
    bool inOrder = true;
    int total = 0;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                _scheduler->performFunctionInKilnThread([&, t, i] {
                    inOrder = inOrder && next[t] == i;
                    next[t] = i + 1;
                    ++total;
                });
            }
        });
    }
    // Bounds the loop, so a lost function makes the count check fail instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (total < kThreads * kPerThread && std::chrono::steady_clock::now() < deadline)
        _scheduler->update(kDt);
    for (std::thread& thread : threads)
        thread.join();
    // With all threads finished, this takes whatever is still queued. A function run twice would
    // push the count past 3 * 2000 = 6000 or break the order.
    _scheduler->update(kDt);

    EXPECT_EQ(total, kThreads * kPerThread);
    EXPECT_TRUE(inOrder);
}

} // namespace
