// The kingdom from marlwick2 itself, run headless with touch scripts kept
// in touch-scripts/: a player whose first village is finished continues
// into the kingdom, collects the village's tax, sends the caravan to the
// second village by touches on what the screen shows and quits while it
// walks; the next run finds the caravan at the stop it was heading for,
// where its arrival is heard once.
#include "KingdomFixture.h"

#include "game/support/RunTheGame.h"
#include "support/TempDir.h"
#include "kiln/platform/Image.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomHeadlessRunTest : public KingdomFixture {
protected:
    // The save of a player who finished the first village on the kingdom
    // map, as this process's game wrote it, put where the game's next launch
    // in the folder reads it.
    void prepareSave(const std::filesystem::path& folder)
    {
        ASSERT_NE(continueToKingdom(), nullptr);
        // Past the story that starts a new player's first launch.
        Profile::getInstance()->IsFreshStart = false;
        finishTheFirstVillage();
        // The finished village's tax timer starts on the map and is due.
        ASSERT_NE(continueToKingdom(), nullptr);
        TimeManager::getInstance()->FinishEventNow(LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxKind));
        TimeManager::getInstance()->Save(false);
        Profile::getInstance()->SaveWithAchievements();
        restart();
        ASSERT_TRUE(std::filesystem::exists(home() / "mw2.orvsave"));
        gametest::setLocale(folder, "en_US");
        for (const auto& entry : std::filesystem::directory_iterator(home()))
            std::filesystem::copy_file(entry.path(), folder / "Documents" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // The pixels of the wagon's pale cover in the box of side 2 * half
    // around (x, y) from the picture's top left.
    static int coverPixelsAround(const std::filesystem::path& picture, kiln::Vec2 at, int half)
    {
        kiln::Image image;
        if (!image.initWithImageFile(picture.string()))
            return -1;
        int count = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
                    continue;
                const unsigned char* p = image.getData() + 4 * (y * image.getWidth() + x);
                count += p[0] > 200 && p[1] > 200 && p[2] > 170;
            }
        return count;
    }
};

} // namespace

TEST_F(KingdomHeadlessRunTest, ATaxIsCollectedAndTheCaravanSentByTouchesIsFoundAtItsStopAfterQuittingMidWalk)
{
    testsupport::TempDir folder("marlwick-kingdom");
    prepareSave(folder.path());
    // Where the first stop of the road to spot 2 stands on the screen (the
    // map is laid out alike in both processes), a little above the foot of
    // the caravan standing there.
    ASSERT_NE(continueToKingdom(), nullptr);
    const kiln::Vec2 stop = onScreen(pathStart(1));
    const kiln::Vec2 cover(stop.x, static_cast<float>(_windowHeight) - stop.y - 18);
    restart();

    const std::filesystem::path scripts = std::filesystem::path(MARLWICK_TESTS_DIR) / "game/kingdom/touch-scripts";
    auto run = [&](const char* seed, const char* script) {
        return gametest::runGame(folder.path(), {"--headless", "--terms-age", "30", "--seed", seed, "--touch-script",
                                                 (scripts / script).string()});
    };
    ASSERT_EQ(run("7", "kingdom-sends-the-caravan.txt"), 0) << gametest::logOf(folder.path());
    std::string log = gametest::logOf(folder.path());
    for (const char* shot : {"menu.png", "kingdom.png", "taxes.png", "paid.png", "bubble.png", "go.png", "walking.png"})
        EXPECT_NE(log.find(std::string("screenshot saved to ") + shot), std::string::npos) << shot;
    EXPECT_NE(log.find("Currency gained: 50 of currency 1 from village taxes"), std::string::npos)
        << "the village's tax is collected:\n" << log;
    EXPECT_EQ(log.find("LandLayer::onCaravanArrivedToObstacle"), std::string::npos)
        << "the run quits before the caravan arrives:\n" << log;
    EXPECT_NE(log.find("dumping save from memory to disk. success=1"), std::string::npos) << log;
    EXPECT_LT(coverPixelsAround(folder.path() / "walking.png", cover, 15), 20) << "still on its way";

    ASSERT_EQ(run("8", "kingdom-caravan-waits-at-its-stop.txt"), 0) << gametest::logOf(folder.path());
    log = gametest::logOf(folder.path());
    const size_t arrived = log.find("LandLayer::onCaravanArrivedToObstacle 1");
    ASSERT_NE(arrived, std::string::npos) << "the arrival at the first stop is replayed:\n" << log;
    EXPECT_EQ(log.find("LandLayer::onCaravanArrivedToObstacle", arrived + 1), std::string::npos) << "once";
    EXPECT_GT(coverPixelsAround(folder.path() / "again.png", cover, 15), 200) << "the caravan stands at the stop";
}
