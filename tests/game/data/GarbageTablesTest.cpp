// Every loader over tables of seeded noise: rows of random cells (numbers,
// words, lists, stray bytes, bad UTF-8) never crash a loader, never read past
// a row (the sanitizer build watches) and never throw.
#include <gtest/gtest.h>

#include <random>

#include "DataTestSupport.h"

namespace {

// Fills the listed tables with seeded noise, then runs the store's static and dynamic loads, a
// clear and a reload over them. noiseTable builds each file from noiseCell's cells, and tables,
// cells and village actions all draw on one generator per seed, so each draw shifts the ones after
// it. Most of the check is reaching the end without a crash; the one explicit expectation is that
// the dynamic load counts as done.
std::string noiseCell(std::mt19937& random)
{
    static const char* pieces[] = {"-1", "0", "1", "7", "269", "2147483648", "-2147483649", "nan", "inf",
                                   "1e40", "3.5", "c12", "x", "", ";", "1;2;3", "-1;4;5;6", "\xC3\x28",
                                   "\xE2\x82", "\"", "+", "-", " 12abc", "999999999999", "a;b;c;d;e"};
    std::string cell;
    // Gluing one to three pieces makes cells that are nearly right: "1;2;3" then "7" gives
    // "1;2;37".
    const int parts = static_cast<int>(random() % 3) + 1;
    for (int i = 0; i < parts; ++i)
        cell += pieces[random() % std::size(pieces)];
    return cell;
}

std::string noiseTable(std::mt19937& random)
{
    std::string text = "header\n";
    // Zero rows leaves only the header, and zero cells leaves a bare line break.
    const int rows = static_cast<int>(random() % 12);
    for (int r = 0; r < rows; ++r) {
        const int cells = static_cast<int>(random() % 50);
        for (int c = 0; c < cells; ++c)
            text += (c ? "," : "") + noiseCell(random);
        text += (random() % 3 == 0) ? "\r\n" : "\n";
    }
    return text;
}

TEST(GarbageTables, NoLoaderCrashesOnNoise)
{
    static const char* tables[] = {
        "var_data.csv", "colors.csv", "boosters.csv", "land.csv", "land_slots.csv", "dialogs.csv",
        "coat_colors.csv", "kingdom_levels.csv", "levels.csv", "chests.csv", "treasures.csv", "collections.csv",
        "castle.csv", "inapps.csv", "promos.csv", "ad_reward.csv", "updatepopup.csv", "trade_port.csv",
        "credits.csv", "blacklist_ENG.csv", "lights.csv", "daily_rewards.csv", "coat_of_arms.csv",
        "puzzle_def.csv", "minerals.csv", "resource_def.csv", "entities.csv", "farm.csv", "mine.csv", "sea.csv",
        "village.csv", "finished_villages.csv", "villages_def.csv", "social_quests.csv", "challenges.csv",
        "achievements_def.csv", "caravan.csv",
    };
    datatest::ScratchBundle bundle;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        for (const char* table : tables)
            bundle.table(table, noiseTable(random));
        // Opened after the tables are written, so the loads read this seed's noise.
        datatest::StoreScope scope;
        testing::internal::CaptureStdout();
        scope.store().LoadStaticDefinitions();
        scope.store().LoadDynamicDefinitions();
        scope.store().ClearDynamicDefinitions();
        scope.store().LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
        for (const auto& [id, village] : scope.store().GetVillages())
            for (int code = 0; code <= 90; ++code)
                village->HandleAction(code, static_cast<float>(random() % 300) - 20, static_cast<float>(random() % 9));
        EXPECT_TRUE(scope.store().IsDynamicLoaded()) << seed;
    }
}

} // namespace
