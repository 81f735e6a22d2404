#pragma once
// The game's one source of chance. Every random draw of the game goes through
// it, so that a run (or a test) given the same seed plays out the same way.
// The launch seeds it from the clock unless the run was given --seed N.
// What is drawn for looks alone (particles, a popup's sparkle, a shader's
// random input) comes from a second stream of the same seed, so that the
// frames a run happens to draw never move what its rules deal.
// Main thread only.
#include <cstdint>
#include <optional>

class GameRandom {
public:
    static constexpr int kMax = 0x7FFFFFFF;

    static void Seed(uint32_t seed);
    // The launch's seeding: the given seed, else the current time in seconds.
    // Returns the seed used, for the log.
    static uint32_t SeedAtLaunch(std::optional<uint32_t> seed);

    // 0..kMax, where the game's rules say rand().
    static int Next();
    // 0..n-1 (0 when n < 1).
    static int NextBelow(int n);
    // 0 <= x < 1.
    static double NextUnit();

    // 0..kMax, for looks alone; the engine's draws for looks come here from
    // the launch on.
    static int NextCosmetic();
};
