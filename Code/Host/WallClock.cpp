/*
 * Keeps one process-wide optional time that, while it holds a value, replaces the system clock's
 * whole seconds in each reading.
 */
#include "Host/WallClock.h"

#include <chrono>

namespace host {

namespace {

std::optional<int64_t>& setTime()
{
    static std::optional<int64_t> time;
    return time;
}

int64_t systemNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

int64_t WallClock::now()
{
    return setTime() ? *setTime() : systemNow();
}

void WallClock::set(int64_t secondsSince1970)
{
    setTime() = secondsSince1970;
}

void WallClock::advance(int64_t seconds)
{
    // The current reading is taken before the store: with 100 set, advance(-30) leaves 70.
    setTime() = now() + seconds;
}

void WallClock::clear()
{
    setTime().reset();
}

bool WallClock::isSet()
{
    return setTime().has_value();
}

} // namespace host
