/*
 * Registers callbacks that record times or count calls, steps a clock through a number of
 * refreshes, and compares what was heard with what now() reports. The clock makes no refreshes
 * until start() is called, so the order is build, add callbacks, start, step. In virtual time
 * step() returns after its callbacks have run and refresh n has the time n/60 exactly, which lets
 * most checks use plain equality. The last test runs against real time and so compares within
 * bounds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Host/RefreshClock.h"

namespace {

using host::RefreshClock;

// Each call builds a clock of its own, so two recordings share no state and can be compared to
// show that a run repeats.
std::vector<double> stepAndRecord(int frames)
{
    RefreshClock clock(RefreshClock::Mode::virtualTime);
    std::vector<double> times;
    clock.addCallback([&](double time) { times.push_back(time); });
    clock.start();
    clock.step(frames);
    return times;
}

TEST(RefreshClock, VirtualFramesCostNoWallTimeAndComeAtExactTimes)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const std::vector<double> times = stepAndRecord(600);
    const auto wall = std::chrono::steady_clock::now() - wallStart;

    // Ten seconds of frames in well under one.
    EXPECT_LT(std::chrono::duration<double>(wall).count(), 0.5);
    ASSERT_EQ(times.size(), 600u);
    // Exact equality asks for a time worked out from the refresh count, since adding 1/60 over and
    // over could drift by rounding. Index 0 is 1/60 and index 599 is 600/60, which is 10.0.
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_EQ(times[i], static_cast<double>(i + 1) / 60.0) << "refresh " << i;
    EXPECT_EQ(times.back(), 10.0);
    EXPECT_EQ(stepAndRecord(600), times) << "every run is the same";
}

TEST(RefreshClock, NowFollowsTheRefreshes)
{
    RefreshClock clock(RefreshClock::Mode::virtualTime);
    EXPECT_EQ(clock.now(), 0.0);
    clock.start();
    clock.step(3);
    EXPECT_EQ(clock.now(), 3.0 / 60.0);
    std::vector<double> seen;
    // Added after three refreshes, this callback hears only the fourth and fifth. A difference of
    // zero needs the clock to move its time on before it calls anybody.
    clock.addCallback([&](double time) { seen.push_back(clock.now() - time); });
    clock.step(2);
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.0})) << "a callback's time is the clock's now";
}

TEST(RefreshClock, StoppedClockMakesNoRefreshesAndKeepsItsTime)
{
    RefreshClock clock(RefreshClock::Mode::virtualTime);
    int calls = 0;
    clock.addCallback([&](double) { ++calls; });
    clock.step(5);
    EXPECT_EQ(calls, 0) << "a new clock is stopped";
    EXPECT_FALSE(clock.running());

    clock.start();
    clock.step(2);
    clock.stop();
    clock.step(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(clock.now(), 2.0 / 60.0);

    // The five steps made while stopped are not caught up: time goes on from 2/60 to 3/60.
    clock.start();
    clock.step();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(clock.now(), 3.0 / 60.0);
}

TEST(RefreshClock, PausedClockKeepsTimeButCallsNobody)
{
    RefreshClock clock(RefreshClock::Mode::virtualTime);
    std::vector<double> times;
    clock.addCallback([&](double time) { times.push_back(time); });
    clock.start();
    clock.step();
    clock.setPaused(true);
    EXPECT_TRUE(clock.paused());
    // Paused refreshes still count, so the next one heard is number 1 + 3 + 1 = 5, at 5/60.
    clock.step(3);
    clock.setPaused(false);
    clock.step();
    EXPECT_EQ(times, (std::vector<double>{1.0 / 60.0, 5.0 / 60.0}));
}

TEST(RefreshClock, CallbackStoppingTheClockEndsTheSteps)
{
    RefreshClock clock(RefreshClock::Mode::virtualTime);
    int calls = 0;
    clock.addCallback([&](double) {
        // The stop comes from inside step(10), which gives up its six remaining refreshes and
        // leaves the time at 4/60.
        if (++calls == 4)
            clock.stop();
    });
    clock.start();
    clock.step(10);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(clock.now(), 4.0 / 60.0);
}

TEST(RefreshClock, CallbacksMayComeAndGoWhileRefreshing)
{
    RefreshClock clock(RefreshClock::Mode::virtualTime);
    std::vector<std::string> calls;
    // Declared ahead of the first callback because that one captures it by reference; it holds the
    // real id before any refresh runs.
    RefreshClock::CallbackId second = 0;
    const RefreshClock::CallbackId first = clock.addCallback([&](double) {
        calls.push_back("first");
        if (calls.size() == 1) {
            // Removes the next callback before its turn, adds one for later.
            clock.removeCallback(second);
            clock.addCallback([&](double) { calls.push_back("added"); });
        }
    });
    second = clock.addCallback([&](double) { calls.push_back("second"); });
    // The lambda refers to the variable it initialises, which works because self is read only when
    // a refresh calls it, after the id is stored.
    const RefreshClock::CallbackId self = clock.addCallback([&](double) {
        calls.push_back("once");
        clock.removeCallback(self);
    });
    clock.start();
    clock.step(2);
    // Refresh one calls first, skips the removed second and calls once; the callback added during
    // it must wait. Refresh two calls first and added.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once", "first", "added"}));

    clock.removeCallback(first);
    // Removing an id that was never handed out does nothing.
    clock.removeCallback(12345);
    calls.clear();
    clock.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(RefreshClock, RealClockPacesAtSixtyPerSecond)
{
    RefreshClock clock(RefreshClock::Mode::real);
    std::vector<double> times;
    clock.addCallback([&](double time) { times.push_back(time); });
    // Real time need not begin at zero, so the checks measure from this reading.
    const double started = clock.now();
    clock.start();
    clock.step(6);
    ASSERT_EQ(times.size(), 6u);
    // Six refreshes take at least a tenth of a second; generous upper bound for
    // a loaded machine.
    EXPECT_GE(times.back() - started, 6.0 / 60.0 - 0.002);
    EXPECT_LT(times.back() - started, 1.0);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]);
}

} // namespace
