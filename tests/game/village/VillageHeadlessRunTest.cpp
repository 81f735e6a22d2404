// The first village from marlwick2 itself, run headless with touch scripts
// kept in touch-scripts/: a new player plays the first village's farm for
// the gold of its buildings and builds the granary, by touches on the road
// of this process, two hours before the host's clock; the run of the game
// that follows finds the granary's production ready (its hour passed while
// the game was closed), collects it with a tap, and builds the great granary
// and the bell tower that finish the village; the next ends the village with
// its caravan and the one after opens in the kingdom. Between the runs the
// test reads what each run saved as the game's next launch reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Challenges/ChallengeManager.h"
#include "Challenges/VillageChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Time/TimeManager.h"
#include "Host/WallClock.h"
#include "Village/VillageTimerTag.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/RunTheGame.h"
#include "game/village/ShopRoad.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunGranary = 1001;
constexpr int kRunGreatGranary = 1005;
constexpr int kRunBellTower = 1014;

class VillageHeadlessRunTest : public gametest::ShopRoad {
protected:
    static fs::path documents() { return kiln::FileUtilsApple::fileLocations().documentsFolder(); }

    // The player as this process's game saved them, handed to the next run
    // of marlwick2 in the folder.
    void handOver(const fs::path& folder)
    {
        quit();
        gametest::copySaveFiles(documents(), folder / "Documents");
    }

    // What the last run in the folder saved, loaded as the game's next
    // launch loads it, up to the main menu.
    MainMenuScene* readBack(const fs::path& folder)
    {
        quit();
        gametest::forgetTheSaves();
        gametest::copySaveFiles(folder / "Documents", documents());
        return start();
    }

    static int run(const fs::path& folder, const char* seed, const char* script)
    {
        return gametest::runTouchScript(folder, "village", seed, script);
    }

    static size_t count(const std::string& log, const std::string& line) { return gametest::countInLog(log, line); }

    static VillageDefinition* firstVillage() { return DefinitionsManager::getInstance()->GetVillageDefinition(1); }
    static int price(int entity) { return DefinitionsManager::getInstance()->GetEntityDefinition(entity)->GetPrice(); }
    static uint64_t granaryProduction()
    {
        return VillageTimerTag::Make(VillageTimerTag::kProduction, 1, kRunGranary).value_or(0);
    }

    // The gold the village's claimed challenges paid (their rewards are the
    // player's as soon as the village counts them).
    static int claimedChallengeGold()
    {
        int gold = 0;
        const ChallengeManager* hub = ChallengeManager::getInstance();
        if (hub && hub->GetVillageManager())
            for (const ChallengeDefinition* claimed : hub->GetVillageManager()->GetCompletedList())
                for (const auto& [kind, amount] : claimed->rewards)
                    gold += kind == CurrencyGold ? amount : 0;
        return gold;
    }

    // The gold the levels from `from` up to `to` gave as their rewards.
    static int levelGold(int from, int to)
    {
        int gold = 0;
        for (int level = from + 1; level <= to; ++level)
            if (DefinitionsManager::getInstance()->GetLevelRewardCurrency(level) == CurrencyGold)
                gold += DefinitionsManager::getInstance()->GetLevelRewardAmount(level);
        return gold;
    }

    // The pixels in the box of side 2 * half around (x, y), from the
    // picture's top left, that the test holds true.
    template <typename Test>
    static int pixelsAround(const fs::path& picture, int x, int y, int half, Test test)
    {
        kiln::Image image;
        if (!image.initWithImageFile(picture.string()))
            return -1;
        int found = 0;
        for (int row = y - half; row <= y + half; ++row)
            for (int column = x - half; column <= x + half; ++column) {
                if (column < 0 || row < 0 || column >= image.getWidth() || row >= image.getHeight())
                    continue;
                const unsigned char* p = image.getData() + 4 * (row * image.getWidth() + column);
                found += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return found;
    }
};

TEST_F(VillageHeadlessRunTest, BuildPlayCollectWhatFellDueWhileClosedAndEndTheVillageByTouches)
{
    testsupport::TempDir folder("marlwick-village");
    gametest::setLocale(folder.path(), "en_US");
    // The road played two hours before the host's clock: the hour of the
    // granary built on it has passed when the run starts.
    const int64_t hostNow = host::WallClock::now();
    followTheWallClockFrom(hostNow - 2 * 3600);
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    // The gold for the village's three buildings, earned on its farm by
    // touches, then the granary bought and built on the spot left of the
    // path (not the one that opens the trade port's group: whatever stands
    // there takes no taps).
    ASSERT_TRUE(earnTheGoldFor(village, price(kRunGranary) + price(kRunGreatGranary) + price(kRunBellTower)));
    Profile* profile = Profile::getInstance();
    const int earned = profile->Gold;
    const int runesEarned = profile->Runes;
    const int levelEarned = profile->Level;
    const int claimedEarned = claimedChallengeGold();
    letNoticesPass();
    ASSERT_NE(buildFromTheShop(village, kRunGranary, village->GetLayout().GetSlot(2)), nullptr);
    ASSERT_NE(dynamic_cast<VillageScene*>(answerTheVillage()), nullptr) << "the village stops asking for the player";
    EXPECT_EQ(firstVillage()->GetEntityCount(kRunGranary), 1);
    // The granary's price, paid once; the levels and challenges its
    // experience reached paid theirs.
    EXPECT_EQ(profile->Gold, earned - price(kRunGranary) + levelGold(levelEarned, profile->Level) +
                                 claimedChallengeGold() - claimedEarned);
    EXPECT_GE(profile->Runes, runesEarned + 3) << "the granary's own drop";
    TimeManager* time = TimeManager::getInstance();
    ASSERT_TRUE(time->IsEventRunning(granaryProduction())) << "the granary produces";
    EXPECT_NEAR(time->GetRemainingTime(granaryProduction()), 3600, 120);
    // Near midnight the run would open on a new day's calendar, which its
    // script does not answer.
    if (gametest::localDay(wallClockNow()) != gametest::localDay(hostNow))
        GTEST_SKIP() << "the road's day is not the run's: played again after two in the morning";
    const int goldBefore = profile->Gold;
    const int runesBefore = profile->Runes;
    const int levelBefore = profile->Level;
    const int claimed = claimedChallengeGold();
    handOver(folder.path());
    // Back on the host's clock: the runs of the game read it.
    host::WallClock::clear();
    followTheWallClockFrom(host::WallClock::now());

    // The next run collects what fell due, builds the great granary and the
    // bell tower.
    ASSERT_EQ(run(folder.path(), "8", "village-collects-and-finishes.txt"), 0) << gametest::logOf(folder.path());
    std::string log = gametest::logOf(folder.path());
    for (const char* shot : {"ready.png", "collected.png", "granary-menu.png", "great-granary.png", "upgrade.png",
                             "upgraded.png", "bell-tower.png", "tower-spots.png", "finished.png"})
        EXPECT_EQ(count(log, std::string("screenshot saved to ") + shot), 1u) << shot << "\n" << log;
    EXPECT_EQ(count(log, "VillageScene: collected the production of "), 1u) << "collected once:\n" << log;
    EXPECT_EQ(count(log, "VillageScene: collected the production of 1001 on slot 2"), 1u);
    EXPECT_EQ(count(log, "VillageScene: built "), 2u) << log;
    EXPECT_EQ(count(log, "VillageScene: built 1005 on slot 2, paid in gold"), 1u);
    EXPECT_EQ(count(log, "VillageScene: built 1014 on slot 6, paid in gold"), 1u);
    // The granary's mark over its roof while ready, gone once collected.
    auto mark = [](int r, int g, int b) { return r > 220 && g > 150 && b < 90; };
    EXPECT_GT(pixelsAround(folder.path() / "ready.png", 745, 265, 20, mark), 60) << "the ready mark";
    EXPECT_LT(pixelsAround(folder.path() / "collected.png", 745, 265, 20, mark), 10) << "collected";

    ASSERT_NE(readBack(folder.path()), nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->Runes, runesBefore + 3) << "the granary's 3 runes, once";
    // The great granary's own 20 gold drop, the levels its and the tower's
    // experience gave, the two prices paid once each.
    EXPECT_EQ(profile->Gold, goldBefore - price(kRunGreatGranary) - price(kRunBellTower) + 20 +
                                 levelGold(levelBefore, profile->Level) + claimedChallengeGold() - claimed);
    EXPECT_EQ(firstVillage()->GetEntityCount(kRunGreatGranary), 1);
    EXPECT_EQ(firstVillage()->GetEntityCount(kRunBellTower), 1);
    EXPECT_EQ(firstVillage()->GetVillageState(), 2) << "the bell tower finishes the village";
    time = TimeManager::getInstance();
    EXPECT_FALSE(time->IsEventFinished(granaryProduction())) << "collected, not waiting again";
    const uint32_t influence = profile->Influence;
    handOver(folder.path());

    // The run after ends the village with its caravan, which takes the
    // player to the kingdom.
    ASSERT_EQ(run(folder.path(), "9", "village-ends-with-its-caravan.txt"), 0) << gametest::logOf(folder.path());
    log = gametest::logOf(folder.path());
    for (const char* shot : {"caravan.png", "end.png", "counted.png", "leaving.png", "kingdom.png"})
        EXPECT_EQ(count(log, std::string("screenshot saved to ") + shot), 1u) << shot << "\n" << log;
    const std::string ended = "EndOfVillagePopup: village 1 ended, ";
    ASSERT_EQ(count(log, ended), 1u) << "granted once:\n" << log;
    const int granted = std::stoi(log.substr(log.find(ended) + ended.size()));
    EXPECT_GT(granted, 0);
    // The kingdom's river across the lower map, where the village has grass.
    auto river = [](int r, int g, int b) { return b > r + 60 && b > g + 20; };
    EXPECT_LT(pixelsAround(folder.path() / "caravan.png", 480, 500, 10, river), 20);
    EXPECT_GT(pixelsAround(folder.path() / "kingdom.png", 480, 500, 10, river), 300) << "the kingdom shows";

    ASSERT_NE(readBack(folder.path()), nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->Influence, influence + static_cast<uint32_t>(granted));
    EXPECT_EQ(profile->GetVillageStatus(1), 3) << "the village is completed";
    EXPECT_TRUE(profile->PlayerOnKingdom);
    EXPECT_EQ(profile->CurrentVillage, -1);
    handOver(folder.path());

    // Started again, Continue opens the kingdom where the caravan left the player.
    ASSERT_EQ(run(folder.path(), "10", "village-opens-in-the-kingdom.txt"), 0) << gametest::logOf(folder.path());
    EXPECT_GT(pixelsAround(folder.path() / "again.png", 480, 500, 10, river), 300) << "the kingdom shows";
}

} // namespace
