// A rune pack bought from marlwick2 itself, run headless with a touch script
// (touch-scripts/): the player continues into the second village, closes
// what a returning player is shown, taps the top bar's runes "+" and the
// pack's price; the store (the player's account, its settings file)
// charges the pack but the game is killed before it hears of it. The
// restart credits the pack, once; a second restart pays nothing more. The
// same pack bought on a board, the game killed where that purchase is most
// at risk, and the board resumed. What each run left is read back from its
// save by a launch of this process's game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RunesShopRoad.h"
#include "Tutorial/TutorialManager.h"
#include "game/support/TutorialState.h"
#include "Scenes/MainMenuScene.h"
#include "game/support/ForgetTheStore.h"
#include "game/support/RunTheGame.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "support/SourcePaths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class RunePackHeadlessRunTest : public gametest::RunesShopRoad {
protected:
    static fs::path documents() { return kiln::FileUtilsApple::fileLocations().documentsFolder(); }

    // The player's store account as this process's game left it (its
    // journal, which numbers the account's transactions on from those the
    // road's purchases had), carried to the run's folder with the settings
    // of the store's answer to the next payment.
    static void bringTheStoreAccount(const fs::path& to, const std::string& outcome)
    {
        const fs::path account = kiln::FileUtilsApple::fileLocations().homeFolder() / "Store";
        fs::create_directories(to / "Store");
        if (fs::exists(account / "journal.txt"))
            fs::copy_file(account / "journal.txt", to / "Store" / "journal.txt", fs::copy_options::overwrite_existing);
        std::ofstream(to / "Store" / "settings.txt") << outcome << "\n";
    }

    static void copyFiles(const fs::path& from, const fs::path& to)
    {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    }

    // The runes the save of the run's folder holds, as a launch of this
    // process's game on a copy of it finds them; -1 when it finds no menu.
    int runesSavedIn(const fs::path& folder)
    {
        quit();
        copyFiles(folder / "Documents", documents());
        if (!start())
            return -1;
        const int runes = Profile::getInstance()->Runes;
        quit();
        return runes;
    }

    // The transactions the store still holds for the game (its journal).
    static int unfinishedInJournal(const fs::path& folder)
    {
        std::ifstream in(folder / "Store" / "journal.txt");
        std::string line;
        int count = 0;
        while (std::getline(in, line))
            count += line.rfind("transaction\t", 0) == 0;
        return count;
    }

    static int occurrences(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(RunePackHeadlessRunTest, APackChargedBeforeTheGameIsKilledIsCreditedOnceAtTheRestartAndNeverAgain)
{
    testsupport::TempDir folder("marlwick-rune-pack");
    // The player, as this process's game saved them: in the second village,
    // able to buy, with a few runes.
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    const int runes = Profile::getInstance()->Runes;
    const int pack = runesInThePack();
    ASSERT_GT(pack, 0);
    const std::string product = runePack()->productIdentifier;
    quit();
    copyFiles(documents(), folder.path() / "Documents");
    gametest::setLocale(folder.path(), "en_US");
    // The store charges the pack, and the game is gone before it hears.
    bringTheStoreAccount(folder.path(), "outcome " + product + " interrupted");

    const fs::path script = testsupport::testsFolder() / "game/shop/touch-scripts/rune-pack-charged.txt";
    ASSERT_TRUE(gametest::runGameAndKillAt(folder.path(),
                                           {"--headless", "--terms-age", "30", "--seed", "7", "--touch-script",
                                            script.string()},
                                           "screenshot saved to charged.png"))
        << "killed once the pack is charged:\n" << gametest::logOf(folder.path());
    std::string log = gametest::logOf(folder.path());
    EXPECT_NE(log.find("screenshot saved to shop.png"), std::string::npos) << log;
    EXPECT_NE(log.find("IAP Helper buying - " + product + "."), std::string::npos) << "the pack's price tapped:\n" << log;
    EXPECT_EQ(log.find("IAP Helper transaction completed"), std::string::npos) << log;
    EXPECT_EQ(unfinishedInJournal(folder.path()), 1) << "charged, not finished";
    EXPECT_EQ(runesSavedIn(folder.path()), runes) << "nothing credited before the kill";

    // The restart: the store hands the charge over again at launch, and the
    // credit is on the disk before the store hears it is finished: killed
    // at the main menu, after the loading steps that follow, the game left
    // it saved.
    ASSERT_TRUE(gametest::runGameAndKillAt(folder.path(),
                                           {"--headless", "--frames", "600", "--terms-age", "30", "--seed", "8"},
                                           "Loading::InitializeDynamicConfig"))
        << gametest::logOf(folder.path());
    log = gametest::logOf(folder.path());
    EXPECT_EQ(occurrences(log, "IAP Helper transaction completed - " + product + "!"), 1) << log;
    EXPECT_EQ(unfinishedInJournal(folder.path()), 0) << "finished with the store";
    EXPECT_EQ(runesSavedIn(folder.path()), runes + pack) << "credited once";

    // Another restart, to its end: nothing is handed over, nothing paid
    // again.
    ASSERT_EQ(gametest::runGame(folder.path(), {"--headless", "--frames", "600", "--terms-age", "30", "--seed", "9"}), 0)
        << gametest::logOf(folder.path());
    log = gametest::logOf(folder.path());
    EXPECT_EQ(log.find("IAP Helper transaction completed"), std::string::npos) << log;
    EXPECT_EQ(runesSavedIn(folder.path()), runes + pack) << "not credited twice";
}

// The pack bought on the second village's farm, which --board farm enters
// as Continue does: the board's runes "+", the pack's price. The game
// is killed at the two moments named: charged but not yet heard of, and
// credited while the player is thanked. The next run resumes the board
// (its snapshot older than the purchase; the store hands the charge over at
// its launch) and is closed as the window closes it: the saved profile holds
// the pack once, and another resumed run pays nothing more.
TEST_F(RunePackHeadlessRunTest, APackBoughtOnABoardIsCreditedOnceWhateverMomentTheGameIsKilledAt)
{
    // The player, as this process's game saved them: in the second village,
    // able to buy, with the runes the first village brought.
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    const int runes = Profile::getInstance()->Runes;
    const int pack = runesInThePack();
    ASSERT_GT(pack, 0);
    const std::string product = runePack()->productIdentifier;
    quit();
    testsupport::TempDir player("marlwick-board-player");
    copyFiles(documents(), player.path());
    bringTheStoreAccount(player.path(), "");

    struct Case {
        const char* moment;
        const char* outcome; // the store's answer to the payment, from its settings file
        bool heardOf;
    };
    const Case cases[] = {
        {"charged, the game killed before it hears of it", "interrupted", false},
        {"credited, the game killed while the player is thanked", "purchased", true},
    };
    const fs::path scripts = testsupport::testsFolder() / "game/shop/touch-scripts";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        testsupport::TempDir folder("marlwick-rune-pack-board");
        copyFiles(player.path(), folder.path() / "Documents");
        gametest::setLocale(folder.path(), "en_US");
        copyFiles(player.path() / "Store", folder.path() / "Store");
        std::ofstream(folder.path() / "Store" / "settings.txt") << "outcome " << product << " " << c.outcome << "\n";

        ASSERT_TRUE(gametest::runGameAndKillAt(folder.path(),
                                               {"--headless", "--terms-age", "30", "--seed", "7", "--board", "farm",
                                                "--touch-script", (scripts / "rune-pack-on-the-board.txt").string()},
                                               "screenshot saved to bought.png"))
            << gametest::logOf(folder.path());
        std::string log = gametest::logOf(folder.path());
        EXPECT_NE(log.find("IAP Helper buying - " + product + "."), std::string::npos) << "the pack's price tapped:\n"
                                                                                      << log;
        EXPECT_EQ(occurrences(log, "IAP Helper transaction completed - " + product + "!"), c.heardOf ? 1 : 0) << log;

        for (int resume = 1; resume <= 2; ++resume) {
            SCOPED_TRACE("resume " + std::to_string(resume));
            ASSERT_EQ(gametest::runGame(folder.path(), {"--headless", "--terms-age", "30", "--seed", "8", "--board",
                                                        "farm", "--touch-script",
                                                        (scripts / "resume-the-board.txt").string()}),
                      0)
                << gametest::logOf(folder.path());
            log = gametest::logOf(folder.path());
            EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
            EXPECT_EQ(occurrences(log, "IAP Helper transaction completed - " + product + "!"),
                      !c.heardOf && resume == 1 ? 1 : 0)
                << "the charge handed over once, at the first restart:\n" << log;
            EXPECT_EQ(unfinishedInJournal(folder.path()), 0) << "finished with the store";
            EXPECT_EQ(runesSavedIn(folder.path()), runes + pack) << "the pack, once";
        }
    }
}

} // namespace
