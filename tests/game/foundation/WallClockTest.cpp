// The game's wall clock: set, moved both ways, and back to the system clock.
#include <gtest/gtest.h>

#include <chrono>

#include "Host/WallClock.h"
#include "Time/TimeManager.h"

namespace {

int64_t systemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(WallClockTest, SetMovedAndCleared)
{
    host::WallClock::set(1000);
    EXPECT_TRUE(host::WallClock::isSet());
    EXPECT_EQ(host::WallClock::now(), 1000);
    EXPECT_EQ(TimeManager::GetCurrentTime(), 1000);
    host::WallClock::advance(-400);
    EXPECT_EQ(host::WallClock::now(), 600);
    host::WallClock::advance(50);
    EXPECT_EQ(host::WallClock::now(), 650);
    host::WallClock::clear();
    EXPECT_FALSE(host::WallClock::isSet());
    EXPECT_NEAR(static_cast<double>(host::WallClock::now()), static_cast<double>(systemSeconds()), 2.0);
    // Moving the system clock freezes it at its reading first.
    host::WallClock::advance(-60);
    EXPECT_NEAR(static_cast<double>(host::WallClock::now()), static_cast<double>(systemSeconds() - 60), 2.0);
    host::WallClock::clear();
}

} // namespace
