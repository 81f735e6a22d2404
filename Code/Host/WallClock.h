#pragma once
// The wall clock the game's timed events run against: seconds since 1970.
// Tests (and a debugging player) can set it to any time, also backwards, and
// move it; unset, it reads the system clock.
#include <cstdint>
#include <optional>

namespace host {

class WallClock {
public:
    // Seconds since 1970: the set time, else the system clock.
    static int64_t now();

    // From now on the clock reads this time until it is moved or cleared.
    static void set(int64_t secondsSince1970);
    // Moves a set clock (a running system clock is first frozen at its
    // current reading); negative moves go back.
    static void advance(int64_t seconds);
    // Back to the system clock.
    static void clear();
    static bool isSet();
};

} // namespace host
