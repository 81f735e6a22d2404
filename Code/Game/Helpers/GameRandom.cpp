#include "Helpers/GameRandom.h"

#include <ctime>
#include <random>

namespace {

std::mt19937& engine()
{
    // Seeded with a fixed value until the launch seeds it, so that nothing
    // drawn before then differs between runs.
    static std::mt19937 generator(1u);
    return generator;
}

// The looks' stream, seeded from the same seed, apart from the rules'.
constexpr uint32_t kCosmeticSalt = 0x9E3779B9u;

std::mt19937& cosmeticEngine()
{
    static std::mt19937 generator(1u ^ kCosmeticSalt);
    return generator;
}

} // namespace

void GameRandom::Seed(uint32_t seed)
{
    engine().seed(seed);
    cosmeticEngine().seed(seed ^ kCosmeticSalt);
}

uint32_t GameRandom::SeedAtLaunch(std::optional<uint32_t> seed)
{
    const uint32_t used = seed ? *seed : static_cast<uint32_t>(std::time(nullptr));
    Seed(used);
    return used;
}

int GameRandom::Next()
{
    return static_cast<int>(engine()() & static_cast<uint32_t>(kMax));
}

int GameRandom::NextBelow(int n)
{
    if (n < 1)
        return 0;
    // Plain modulo, as the game's rules draw, and the same on every standard
    // library (the library's distributions are not).
    return Next() % n;
}

int GameRandom::NextCosmetic()
{
    return static_cast<int>(cosmeticEngine()() & static_cast<uint32_t>(kMax));
}

double GameRandom::NextUnit()
{
    return Next() / (static_cast<double>(kMax) + 1.0);
}
