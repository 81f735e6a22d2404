// marlwick2 itself, run headless as the README runs it: an early frame's
// screenshot shows the splash, a later one the main menu; a first launch
// shows the terms' age gate, which the run option answers; a touch script
// plays the player's road.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "game/support/RunTheGame.h"
#include "game/support/SecondVillageRoad.h"
#include "support/TempDir.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

using gametest::logOf;
using gametest::runGame;
using gametest::setLocale;

struct Rgb {
    int r, g, b;
};

// The pixel at (x, y) from the picture's top left.
Rgb pixelAt(kiln::Image& image, int x, int y)
{
    const unsigned char* at = image.getData() + 4 * (y * image.getWidth() + x);
    return {at[0], at[1], at[2]};
}

TEST(HeadlessRunTest, AnEarlyFrameShowsTheSplashAndALaterOneTheMainMenu)
{
    struct Case {
        int frames;
        bool menu;
    };
    for (const Case& c : {Case{5, false}, Case{240, true}}) {
        testsupport::TempDir folder("marlwick-run");
        setLocale(folder.path(), "en_US");
        const std::filesystem::path shot = folder.path() / "shot.png";
        ASSERT_EQ(runGame(folder.path(), {"--headless", "--frames", std::to_string(c.frames), "--screenshot",
                                          shot.string(), "--terms-age", "30"}),
                  0)
            << c.frames << " frames";
        kiln::Image image;
        ASSERT_TRUE(image.initWithImageFile(shot.string())) << c.frames << " frames";
        ASSERT_EQ(image.getWidth(), 960);
        const Rgb corner = pixelAt(image, 20, 20);
        const Rgb seal = pixelAt(image, 480, 440); // below the seal's eye
        if (c.menu) {
            // The menu's red ribbon across the sky, left of its text.
            const Rgb ribbon = pixelAt(image, 230, 225);
            EXPECT_GT(ribbon.r, ribbon.g + 80) << ribbon.r << "," << ribbon.g << "," << ribbon.b;
            EXPECT_GT(ribbon.r, ribbon.b + 80);
        } else {
            // The splash: the studio's purple seal on white.
            EXPECT_GT(corner.r + corner.g + corner.b, 3 * 240) << corner.r << "," << corner.g << "," << corner.b;
            EXPECT_GT(seal.b, seal.g + 50) << seal.r << "," << seal.g << "," << seal.b;
            EXPECT_GT(seal.r, seal.g + 30);
        }
    }
}

TEST(HeadlessRunTest, AFirstLaunchShowsTheAgeGateWhichTheRunOptionAnswers)
{
    testsupport::TempDir folder("marlwick-run");
    setLocale(folder.path(), "de_DE");
    const std::filesystem::path shot = folder.path() / "shot.png";
    const std::vector<std::string> run = {"--headless", "--frames", "240", "--screenshot", shot.string()};

    // Nobody answers: the gate stays, the loading waits behind it.
    ASSERT_EQ(runGame(folder.path(), run), 0);
    std::string log = logOf(folder.path());
    EXPECT_NE(log.find("showUIUsingViewController"), std::string::npos) << log;
    EXPECT_EQ(log.find("Loading::InitializeTerms - age criteria"), std::string::npos);
    EXPECT_EQ(log.find("Loading::InitializeDynamicConfig"), std::string::npos) << "nothing after the terms step runs before the answer";
    kiln::Image gate;
    ASSERT_TRUE(gate.initWithImageFile(shot.string()));
    const Rgb background = pixelAt(gate, 20, 20);
    EXPECT_LT(background.r, 60) << "the gate's dark blue, not the menu's sky";
    EXPECT_GT(background.b, background.r);

    // The run option answers it with an adult's age: the loading goes on to
    // the menu, the answer stored, the later steps after it.
    std::vector<std::string> answered = run;
    answered.insert(answered.end(), {"--terms-age", "21"});
    ASSERT_EQ(runGame(folder.path(), answered), 0);
    log = logOf(folder.path());
    const size_t answer = log.find("answering the age gate with 21");
    const size_t met = log.find("Loading::InitializeTerms - age criteria met");
    const size_t tracking = log.find("Loading::InitializeDynamicConfig");
    ASSERT_NE(answer, std::string::npos) << log;
    ASSERT_NE(met, std::string::npos) << log;
    ASSERT_NE(tracking, std::string::npos) << log;
    EXPECT_LT(answer, met);
    EXPECT_LT(met, tracking);
    kiln::Image menu;
    ASSERT_TRUE(menu.initWithImageFile(shot.string()));
    const Rgb ribbon = pixelAt(menu, 230, 225);
    EXPECT_GT(ribbon.r, ribbon.g + 80) << ribbon.r << "," << ribbon.g << "," << ribbon.b;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Documents" / "Terms_DataStore"));

    // The next launch answers from what was stored, without the gate.
    ASSERT_EQ(runGame(folder.path(), run), 0);
    log = logOf(folder.path());
    EXPECT_EQ(log.find("showUIUsingViewController"), std::string::npos) << log;
    EXPECT_NE(log.find("Loading::InitializeTerms - age criteria met"), std::string::npos) << log;
}

// --board takes the main menu's own road: the board's save is written, and
// a second run in the same data folder resumes the board from it.
TEST(HeadlessRunTest, TheBoardOptionSavesTheBoardAndASecondRunResumesIt)
{
    testsupport::TempDir folder("marlwick-run");
    const std::filesystem::path shot = folder.path() / "farm.png";
    const std::vector<std::string> arguments = {"--headless", "--frames", "700", "--board", "farm", "--screenshot",
                                                shot.string(), "--terms-age", "30"};
    ASSERT_EQ(runGame(folder.path(), arguments), 0);
    std::string log = logOf(folder.path());
    EXPECT_NE(log.find("CloudSaveManager::enableSaveDumping"), std::string::npos) << log;
    EXPECT_NE(log.find("dumping save from memory to disk. success=1"), std::string::npos) << log;
    EXPECT_EQ(log.find("BoardScene: resumed the unfinished board"), std::string::npos) << "nothing to resume yet";
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "Documents" / "mw2.orvsave")) << "the save is written";

    ASSERT_EQ(runGame(folder.path(), arguments), 0);
    log = logOf(folder.path());
    EXPECT_EQ(log.find("Profile::init SaveLoadOperationStatus::FileNotFound"), std::string::npos) << log;
    EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
    // The farm is on screen: the wooden frame of its side panel at the left
    // (inside it the tool list may stand).
    kiln::Image image;
    ASSERT_TRUE(image.initWithImageFile(shot.string()));
    const Rgb panel = pixelAt(image, 8, 320);
    EXPECT_GT(panel.r, panel.b + 30) << panel.r << "," << panel.g << "," << panel.b;
}

// The average colour of the square of side 2 * half around (x, y).
Rgb averageAround(kiln::Image& image, int x, int y, int half)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const Rgb at = pixelAt(image, x + dx, y + dy);
            r += at.r;
            g += at.g;
            b += at.b;
            ++n;
        }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// Where a farm's grid stands in a screenshot: its cells' count and the
// centre of cell (0, 0) in pixels from the top left, the first farm's 7 x 7
// unless told otherwise.
struct FarmGrid {
    int columns = 7;
    int rows = 7;
    int left = 452;
    int bottom = 546;
    int step = 68;
};

// The cells of a farm's grid whose pictures look alike in the two
// screenshots.
int alikeFarmCells(kiln::Image& a, kiln::Image& b, const FarmGrid& grid = {})
{
    int alike = 0;
    for (int column = 0; column < grid.columns; ++column)
        for (int row = 0; row < grid.rows; ++row) {
            const int x = grid.left + grid.step * column;
            const int y = grid.bottom - grid.step * row;
            const Rgb one = averageAround(a, x, y, 18);
            const Rgb two = averageAround(b, x, y, 18);
            if (std::abs(one.r - two.r) < 12 && std::abs(one.g - two.g) < 12 && std::abs(one.b - two.b) < 12)
                ++alike;
        }
    return alike;
}

// The cells of a farm's grid drawn differently in the two screenshots,
// pixel by pixel: a piece drawn at another size on the same spot keeps a
// cell's average colour but not its pixels.
std::vector<std::string> unlikeFarmCells(kiln::Image& a, kiln::Image& b, const FarmGrid& grid = {})
{
    std::vector<std::string> unlike;
    for (int column = 0; column < grid.columns; ++column)
        for (int row = 0; row < grid.rows; ++row) {
            const int x = grid.left + grid.step * column;
            const int y = grid.bottom - grid.step * row;
            long difference = 0, pixels = 0;
            const int half = grid.step / 2 - 4;
            for (int dy = -half; dy <= half; ++dy)
                for (int dx = -half; dx <= half; ++dx) {
                    const Rgb one = pixelAt(a, x + dx, y + dy);
                    const Rgb two = pixelAt(b, x + dx, y + dy);
                    difference += std::abs(one.r - two.r) + std::abs(one.g - two.g) + std::abs(one.b - two.b);
                    ++pixels;
                }
            // Mean difference per channel; a piece resized on its cell gives several.
            if (difference > 3 * pixels)
                unlike.push_back("(" + std::to_string(column) + ", " + std::to_string(row) + ")");
        }
    return unlike;
}

// The player's road from marlwick2 itself, driven by touch scripts kept in
// touch-scripts/: a new player taps Play, the hero and Skip into the first
// village, drags its map to the fields, taps their icon and Enter, draws a
// chain and quits; the next run's Play (Continue) lands in the board as it
// was left. Where a screen moves, the scripts' taps move
// with it (the screenshots a frame before each tap show where they land).
TEST(HeadlessRunTest, ATouchScriptPlaysAFarmChainAndTheNextRunContinuesIntoTheBoard)
{
    testsupport::TempDir folder("marlwick-run");
    setLocale(folder.path(), "en_US");
    const std::filesystem::path scripts = std::filesystem::path(MARLWICK_TESTS_DIR) / "game/foundation/touch-scripts";
    const std::vector<std::string> run = {"--headless", "--terms-age", "30", "--seed", "7", "--touch-script"};
    std::vector<std::string> first = run;
    first.push_back((scripts / "new-player-plays-a-farm-chain.txt").string());
    ASSERT_EQ(runGame(folder.path(), first), 0) << logOf(folder.path());
    std::string log = logOf(folder.path());
    for (const char* shot : {"menu.png", "hero.png", "intro.png", "village.png", "fields.png", "enter.png", "board.png",
                             "played.png"})
        EXPECT_NE(log.find(std::string("screenshot saved to ") + shot), std::string::npos) << shot;
    // Play is a wooden button, the hero question a parchment popup over the sky.
    kiln::Image menu;
    ASSERT_TRUE(menu.initWithImageFile((folder.path() / "menu.png").string()));
    const Rgb play = averageAround(menu, 480, 340, 6);
    EXPECT_GT(play.r, play.b + 40) << "Play is drawn where the script taps: " << play.r << "," << play.g << "," << play.b;
    // The village's grass, and the fields' icon dragged to where the script taps it.
    kiln::Image village, fields;
    ASSERT_TRUE(village.initWithImageFile((folder.path() / "village.png").string()));
    ASSERT_TRUE(fields.initWithImageFile((folder.path() / "fields.png").string()));
    const Rgb grass = averageAround(village, 620, 190, 6);
    EXPECT_GT(grass.g, grass.r + 30) << "the village's ground: " << grass.r << "," << grass.g << "," << grass.b;
    const Rgb icon = averageAround(fields, 325, 438, 4);
    const Rgb before = averageAround(village, 325, 438, 4);
    EXPECT_GT(std::abs(icon.r - before.r) + std::abs(icon.g - before.g) + std::abs(icon.b - before.b), 30)
        << "the drag brings the fields' icon under the tap";
    const size_t entered = log.find("Changing board state to BOARD_STATE_STARTED");
    ASSERT_NE(entered, std::string::npos) << "the taps reach the farm:\n" << log;
    EXPECT_NE(log.find("Changing board state to BOARD_STATE_SPAWNING_NEW_PUZZLES", entered), std::string::npos)
        << "the drawn chain is collected";
    kiln::Image board, played;
    ASSERT_TRUE(board.initWithImageFile((folder.path() / "board.png").string()));
    ASSERT_TRUE(played.initWithImageFile((folder.path() / "played.png").string()));
    EXPECT_LE(alikeFarmCells(board, played), 46) << "the chain changed the board";
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "Documents" / "mw2.orvsave"));

    std::vector<std::string> second = run;
    second.back() = "--touch-script";
    second.push_back((scripts / "returning-player-continues.txt").string());
    second[4] = "8"; // another seed: the board comes from the save, not the draw
    ASSERT_EQ(runGame(folder.path(), second), 0) << logOf(folder.path());
    log = logOf(folder.path());
    EXPECT_EQ(log.find("Profile::init SaveLoadOperationStatus::FileNotFound"), std::string::npos);
    EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
    kiln::Image resumed;
    ASSERT_TRUE(resumed.initWithImageFile((folder.path() / "resumed.png").string()));
    // The scarecrow may stand elsewhere; everything else is as it was.
    EXPECT_GE(alikeFarmCells(played, resumed), 47) << "the resumed board shows the pieces left";
}

// The farm's tools from marlwick2 itself, on the player's road: a new
// player's first run taps Play, the hero and Skip into the first village,
// drags its map to the fields, taps their icon and Enter, and meets the
// clover that unlocks the tools that wait for a pick; the next run's Play
// (Continue) resumes the farm, buys each tool in the board's tool list (coins
// from runes, runes from the store, all by touches on the shop) and uses it
// on the board; the run after continues into the board as the tools left it.
TEST(HeadlessRunTest, ATouchScriptBuysAndUsesEachFarmToolAndTheNextRunResumesTheBoard)
{
    testsupport::TempDir folder("marlwick-run");
    setLocale(folder.path(), "en_US");
    auto run = [&](const char* seed, const char* script) {
        return gametest::runTouchScript(folder.path(), "foundation", seed, script);
    };
    ASSERT_EQ(run("7", "farm-tools-first-run.txt"), 0) << logOf(folder.path());
    std::string first = logOf(folder.path());
    for (const char* shot : {"menu.png", "hero.png", "intro.png", "village.png", "fields.png", "enter.png", "board.png"})
        EXPECT_NE(first.find(std::string("screenshot saved to ") + shot), std::string::npos) << shot;
    ASSERT_NE(first.find("Changing board state to BOARD_STATE_STARTED"), std::string::npos)
        << "the taps reach the farm through the village:\n" << first;
    EXPECT_EQ(first.find("BoardScene: resumed the unfinished board"), std::string::npos) << "a new board";

    ASSERT_EQ(run("8", "farm-tools-buys-and-uses-each.txt"), 0) << logOf(folder.path());
    std::string log = logOf(folder.path());
    EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
    for (int tool : {1042, 1043, 1044, 1045}) {
        const std::string used = "BoardScene: used tool " + std::to_string(tool) + ", 0 left";
        const size_t at = log.find(used);
        EXPECT_NE(at, std::string::npos) << "bought and spent: " << tool << "\n" << log;
        EXPECT_EQ(log.find(used, at + 1), std::string::npos) << "once: " << tool;
    }
    kiln::Image resumed, played;
    ASSERT_TRUE(resumed.initWithImageFile((folder.path() / "resumed.png").string()));
    ASSERT_TRUE(played.initWithImageFile((folder.path() / "played.png").string()));
    EXPECT_LE(alikeFarmCells(resumed, played), 40) << "the tools changed the board";

    ASSERT_EQ(run("9", "farm-tools-resumes.txt"), 0) << logOf(folder.path());
    log = logOf(folder.path());
    EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("BoardScene: used tool"), std::string::npos);
    kiln::Image again;
    ASSERT_TRUE(again.initWithImageFile((folder.path() / "again.png").string()));
    EXPECT_EQ(alikeFarmCells(played, again), 49) << "the board is as the tools left it";
    // Pieces standing on bales among them, drawn at the size they had.
    EXPECT_EQ(unlikeFarmCells(played, again), std::vector<std::string>{}) << "the board is drawn as it was left";
}

// The tools that act at once and the take-back, on the farm of the second
// village, the one whose tool list offers them (the first village allows no
// lantern). The player comes to the second village, buys gold and runes,
// enters its farm, where the field map the board deals opens the three
// tools, and quits there, all in this process; marlwick2 then continues
// into the board (whose list the save draws anew), buys and uses the
// scythe and the lantern, plays a chain, buys the take-back and takes the
// chain back, and quits; the next run resumes the board as the take-back
// left it.
class HeadlessRunFarmToolsTest : public gametest::SecondVillageRoad {
protected:
    static constexpr int kTakeBack = 1039;
    static constexpr int kScythe = 1040;
    static constexpr int kLantern = 1041;

    static std::filesystem::path documents() { return kiln::FileUtilsApple::fileLocations().documentsFolder(); }

    // What the take-back charges when the chain is taken back, as the log
    // tells it: its board price in its currency (gold or runes).
    static std::string takeBackPaid()
    {
        const EntityDefinition* tool = DefinitionsManager::getInstance()->GetEntityDefinition(kTakeBack);
        const int price = static_cast<int>(std::ceil(tool->GetPrice() * BoardScene::ToolPriceFactor()));
        const int gold = tool->priceCurrency == CurrencyGold ? price : 0;
        const int runes = tool->priceCurrency == CurrencyRunes ? price : 0;
        return "Board: took the last move back, " + std::to_string(gold) + " gold and " + std::to_string(runes) +
               " runes paid";
    }
};

TEST_F(HeadlessRunFarmToolsTest, TheInstantToolsAndTheTakeBackAreBoughtAndUsedOnceAndTheNextRunResumesTheBoard)
{
    testsupport::TempDir folder("marlwick-run");
    gametest::setLocale(folder.path(), "en_US");
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    // The tools' gold and runes, bought in the shop.
    ASSERT_TRUE(buyGold(village, 200));
    ASSERT_TRUE(buyRunes(village, 20));
    BoardScene* scene = enterTheFarm(village);
    ASSERT_NE(scene, nullptr);
    runFor(1.0);
    closeLessonPopup(scene);
    Board* board = scene->GetBoard();
    waitForInput(board);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    // Where the board and the tool list stand, in the screenshots' pixels.
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const kiln::Vec2 origin = cellPoint(board, {0, 0});
    FarmGrid grid;
    grid.columns = board->GetColumnCount();
    grid.rows = board->GetRowCount();
    const kiln::Vec2 last = cellPoint(board, {grid.columns - 1, 0});
    grid.step = static_cast<int>(std::lround((last.x - origin.x) / (grid.columns - 1)));
    grid.left = static_cast<int>(std::lround(origin.x));
    grid.bottom = static_cast<int>(std::lround(win.height - origin.y));
    // The three tools the field map opens head the list of the next board
    // (the one the script resumes), where the script touches them: this
    // board's list was drawn before the map was dealt.
    // And the board's cells: (c, r) at (442 + 62c, 524 - 62r).
    EXPECT_EQ(grid.columns, 8);
    EXPECT_EQ(grid.rows, 7);
    EXPECT_NEAR(grid.left, 442, 3);
    EXPECT_NEAR(grid.bottom, 524, 3);
    EXPECT_NEAR(grid.step, 62, 1);
    Profile* profile = Profile::getInstance();
    for (int tool : {kTakeBack, kScythe, kLantern})
        EXPECT_EQ(profile->GetToolCount(tool), 0) << "bought on the board: " << tool;
    // The second village's fields deal a treasure map, and this board holds
    // one: the lantern, which brings a map and its chest, is refused on it.
    bool mapDealt = false;
    for (int c = 0; c < grid.columns; ++c)
        for (int r = 0; r < grid.rows; ++r)
            if (Puzzle* piece = board->GetPuzzle(c, r))
                mapDealt = mapDealt || PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId());
    EXPECT_TRUE(mapDealt) << "the board the script is aimed at holds a map";
    // The field map met opened the farm's instant tools; the next board
    // (the one the script resumes) lists them at the head of its tools.
    for (int tool : {kTakeBack, kScythe, kLantern})
        EXPECT_TRUE(profile->IsToolUnlocked(tool)) << "the field map opens tool " << tool;
    const std::string paid = takeBackPaid();
    EXPECT_NE(paid.find("5 runes"), std::string::npos) << "our take-back: 3 runes on the board's price factor";
    quit();
    gametest::copySaveFiles(documents(), folder.path() / "Documents");

    auto run = [&](const char* seed, const char* script) {
        return gametest::runTouchScript(folder.path(), "foundation", seed, script);
    };
    ASSERT_EQ(run("8", "farm-instant-tools-and-take-back.txt"), 0) << gametest::logOf(folder.path());
    std::string log = gametest::logOf(folder.path());
    EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
    for (int tool : {kScythe, kTakeBack})
        EXPECT_EQ(gametest::countInLog(log, "BoardScene: used tool " + std::to_string(tool) + ", 0 left"), 1u)
            << "bought and spent once: " << tool << "\n" << log;
    EXPECT_EQ(gametest::countInLog(log, "BoardScene: used tool " + std::to_string(kLantern)), 0u)
        << "the lantern is refused while a map lies on the board\n" << log;
    // The take-back's price is paid once: the chain's snapshot's gold less
    // the price, nothing given back for the tool.
    EXPECT_EQ(gametest::countInLog(log, "Board: took the last move back"), 1u) << log;
    EXPECT_EQ(gametest::countInLog(log, paid), 1u) << log;
    kiln::Image lit, chained, undone;
    ASSERT_TRUE(lit.initWithImageFile((folder.path() / "lit.png").string()));
    ASSERT_TRUE(chained.initWithImageFile((folder.path() / "chained.png").string()));
    ASSERT_TRUE(undone.initWithImageFile((folder.path() / "undone.png").string()));
    EXPECT_LT(alikeFarmCells(lit, chained, grid), grid.columns * grid.rows - 2) << "the chain changed the board";
    EXPECT_EQ(unlikeFarmCells(lit, undone, grid), std::vector<std::string>{}) << "the take-back undid the chain";

    ASSERT_EQ(run("9", "farm-tools-resumes.txt"), 0) << gametest::logOf(folder.path());
    log = gametest::logOf(folder.path());
    EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("BoardScene: used tool"), std::string::npos);
    kiln::Image again;
    ASSERT_TRUE(again.initWithImageFile((folder.path() / "again.png").string()));
    EXPECT_EQ(unlikeFarmCells(undone, again, grid), std::vector<std::string>{}) << "the board is as the take-back left it";
    // The purse the take-back gave back was on show at once: the top bar's
    // coins and runes, drawn as the next run draws them from the save.
    auto unlikePixels = [&](int left, int top, int right, int bottom) {
        int unlike = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const Rgb one = pixelAt(undone, x, y);
                const Rgb two = pixelAt(again, x, y);
                unlike += std::abs(one.r - two.r) + std::abs(one.g - two.g) + std::abs(one.b - two.b) > 90 ? 1 : 0;
            }
        return unlike;
    };
    EXPECT_LT(unlikePixels(80, 12, 300, 48), 10) << "the top bar shows the purse the take-back left";
}

// A script with a fault is refused before anything starts, with the line
// that is wrong.
TEST(HeadlessRunTest, ABadTouchScriptIsRefusedWithItsLine)
{
    testsupport::TempDir folder("marlwick-run");
    const std::filesystem::path script = folder.path() / "bad.txt";
    std::ofstream(script) << "10 tap 480 340\n20 tap 480\n";
    ASSERT_EQ(runGame(folder.path(), {"--headless", "--touch-script", script.string()}), 2);
    const std::string log = logOf(folder.path());
    EXPECT_NE(log.find("marlwick2: touch script " + script.string() +
                       " line 2: tap needs one point X Y in points from the top left"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("LOADING"), std::string::npos) << "the game never starts";
}

} // namespace
