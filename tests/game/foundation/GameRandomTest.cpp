// The game's one random source: seeded runs repeat, and --seed reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Helpers/GameRandom.h"
#include "Host/RunOptions.h"

namespace {

// Checks that a seed fixes the sequence of random draws, that draws for looks come from a separate
// stream of that seed, and that bounded draws keep their ranges. The generator is process-wide
// state, so each test that draws seeds it first and does not depend on what ran before. draws()
// collects values of the rules' stream, so whole sequences can be compared at once. The last two
// tests cover the run options, among them the seed that a launch takes.
std::vector<int> draws(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(GameRandom::Next());
    return values;
}

TEST(GameRandomTest, SameSeedSameDraws)
{
    GameRandom::Seed(1234);
    const std::vector<int> first = draws(20);
    GameRandom::Seed(1234);
    EXPECT_EQ(draws(20), first);
    GameRandom::Seed(1235);
    // Equal sequences alone would also pass with a generator that ignores its seed, so the
    // neighbouring seed has to give another one.
    EXPECT_NE(draws(20), first);
}

// What is drawn for looks (particles, a shader's input) follows the seed
// too, but never moves what the rules draw: a run that draws more frames, or
// fewer, deals the same.
TEST(GameRandomTest, LooksDrawFromAStreamOfTheirOwnOfTheSameSeed)
{
    GameRandom::Seed(1234);
    const std::vector<int> rules = draws(20);
    GameRandom::Seed(1234);
    std::vector<int> looks, interleaved;
    for (int i = 0; i < 20; ++i) {
        // Two looks' draws before each of the rules' would shift the interleaved sequence from its
        // first value on if both shared one stream.
        looks.push_back(GameRandom::NextCosmetic());
        looks.push_back(GameRandom::NextCosmetic());
        interleaved.push_back(GameRandom::Next());
    }
    EXPECT_EQ(interleaved, rules) << "the looks' draws leave the rules' sequence alone";
    // Cut to twenty values, since vectors of different lengths are unequal whatever they hold.
    EXPECT_NE(std::vector<int>(looks.begin(), looks.begin() + 20), rules) << "a stream apart from the rules'";
    GameRandom::Seed(1234);
    std::vector<int> again;
    for (int i = 0; i < 40; ++i)
        again.push_back(GameRandom::NextCosmetic());
    EXPECT_EQ(again, looks) << "the same seed, the same looks";
    for (int value : looks) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, GameRandom::kMax);
    }
}

TEST(GameRandomTest, RangesHold)
{
    GameRandom::Seed(7);
    for (int i = 0; i < 1000; ++i) {
        const int below = GameRandom::NextBelow(3);
        EXPECT_GE(below, 0);
        EXPECT_LT(below, 3);
        const double unit = GameRandom::NextUnit();
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
        EXPECT_GE(GameRandom::Next(), 0);
    }
    // A bound of zero or below leaves nothing to choose from, and the answer is 0.
    EXPECT_EQ(GameRandom::NextBelow(0), 0);
    EXPECT_EQ(GameRandom::NextBelow(-5), 0);
}

TEST(GameRandomTest, SeedRunOptionSeedsTheLaunch)
{
    std::string error;
    auto options = host::RunOptions::parse({"--seed", "42"}, error);
    ASSERT_TRUE(options) << error;
    ASSERT_TRUE(options->seed);
    EXPECT_EQ(GameRandom::SeedAtLaunch(options->seed), 42u);
    // Drawn before the seeding by hand below, so a match shows that SeedAtLaunch() applied the
    // seed and did not just return it.
    const std::vector<int> launched = draws(5);
    GameRandom::Seed(42);
    EXPECT_EQ(draws(5), launched);

    // 4294967296 is 2^32, one more than an unsigned 32-bit seed can hold.
    for (const char* bad : {"-1", "x", "4294967296", "1.5"}) {
        EXPECT_FALSE(host::RunOptions::parse({"--seed", bad}, error)) << bad;
        EXPECT_NE(error.find("--seed"), std::string::npos);
    }
    EXPECT_FALSE(host::RunOptions::parse({"--seed"}, error));
}

TEST(GameRandomTest, DeviceRunOptions)
{
    std::string error;
    auto options = host::RunOptions::parse({"--device-machine", "iPhone7,2", "--device-scale", "2", "--device-idiom",
                                            "pad", "--device-screen", "1024x768"},
                                           error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(*options->deviceMachine, "iPhone7,2");
    EXPECT_FLOAT_EQ(*options->deviceScale, 2.f);
    EXPECT_EQ(*options->deviceIdiom, "pad");
    EXPECT_FLOAT_EQ(options->deviceScreen->first, 1024.f);
    EXPECT_FLOAT_EQ(options->deviceScreen->second, 768.f);
    // The first element spells out its type because the loop's list takes its element type from
    // it; the bare braces after it could not supply one.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--device-scale", "0"},
                                         {"--device-idiom", "watch"},
                                         {"--device-screen", "1024"},
                                         {"--device-screen", "0x5"}}) {
        EXPECT_FALSE(host::RunOptions::parse(bad, error)) << bad[0] << " " << bad[1];
    }
}

} // namespace
