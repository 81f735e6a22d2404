// A new player's first farm, reached the way the game reaches it, started as
// marlwick2 starts: the main menu's Play, the hero, the village, the
// enter-field popup and the first village's farm, all with our real content
// tables. The farm must hold the village's kinds, fit its grid beside the
// side panel, and play chain after chain by touch; a quit after a chain of a
// kind the village keeps loses nothing it collected.
#include "BoardSceneFixture.h"
#include "game/support/ChainFinder.h"
#include "game/support/GameRoad.h"

#include <map>
#include <set>
#include <typeinfo>

#include "Data/VillageDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MainMenuScene.h"
#include "Village/VillageScene.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace boardscenetest {
namespace {

class FirstFarmRoadTest : public gametest::GameRoad {
protected:
    // The first village's farm, entered from the main menu through the
    // village and the enter-field popup.
    BoardScene* enterFirstFarm()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village) {
            ADD_FAILURE() << "Play leads a new player into the first village";
            return nullptr;
        }
        BoardScene* farm = enterTheFarm(village);
        if (farm)
            runFor(3.0);
        return farm;
    }

    // The tutorial's lesson and lines (the first harvest's among them) sent
    // away as a new player sends them.
    void letTheTutorialPass(MWScene* scene)
    {
        closeLessonPopup(scene);
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
    }
};

TEST_F(FirstFarmRoadTest, ANewPlayersFirstFarmPlaysChainsByTouchAndKeepsWhatTheyCollectedOverAQuit)
{
    BoardScene* scene = enterFirstFarm();
    ASSERT_NE(scene, nullptr) << "the enter-field popup leads onto the farm";
    ASSERT_EQ(scene->GetBoardType(), 1);
    Board* board = scene->GetBoard();
    waitForInput(board);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << "the new farm is waiting for the player";

    // The grid holds the village's own kinds, not only the spawned-in-place
    // present (245) of an empty piece set.
    std::set<int> kinds;
    for (int c = 0; c < board->GetColumnCount(); ++c)
        for (int r = 0; r < board->GetRowCount(); ++r)
            if (Puzzle* piece = board->GetPuzzle(c, r))
                kinds.insert(piece->GetPuzzleId());
    EXPECT_GE(kinds.size(), 3u);
    EXPECT_TRUE(kinds.count(1)) << "clover is the first farm's staple";

    // Every cell of the grid lies inside the window and right of the side
    // panel (351 points wide at x 4).
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const kiln::Size cell = Puzzle::GetPieceSize();
    const kiln::Vec2 low = board->convertToWorldSpace(board->GetCellPosition(0, 0) - kiln::Vec2(cell.width / 2, 0));
    const kiln::Vec2 high = board->convertToWorldSpace(
        board->GetCellPosition(board->GetColumnCount() - 1, board->GetRowCount() - 1) +
        kiln::Vec2(cell.width / 2, cell.height));
    EXPECT_GE(low.x, 355.0f);
    EXPECT_GE(low.y, 0.0f);
    EXPECT_LE(high.x, win.width);
    EXPECT_LE(high.y, win.height);

    // A seasonal kind starts on a picture the game's sheets hold, not the
    // error placeholder of a missing frame.
    if (PuzzleDefinition* barley = DefinitionsManager::getInstance()->GetPuzzleDefinition(4)) {
        ASSERT_TRUE(barley->hasSeasonImages);
        EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(Puzzle::GetStartImageName(barley)),
                  nullptr)
            << Puzzle::GetStartImageName(barley);
    }

    VillageDefinition* village = scene->GetVillageDefinition();
    ASSERT_NE(village, nullptr);
    const std::map<int, int> collectiblesBefore = village->GetCollectibles();
    const std::map<int, int> resourcesBefore = village->resourceQuantities;
    const int movesBefore = scene->GetTimeFlowBar()->GetMovesUsed();
    for (int played = 0; played < 2; ++played) {
        letTheTutorialPass(scene);
        waitForInput(board);
        const std::vector<std::pair<int, int>> chain = gametest::findChain(board);
        ASSERT_FALSE(chain.empty()) << "chain " << played + 1 << ": the board offers a move";
        const int collected = scene->GetPuzzlesCollected();
        playChain(board, chain);
        runFor(0.5);
        waitForInput(board);
        EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), movesBefore + played + 1) << "chain " << played + 1;
        EXPECT_GE(scene->GetPuzzlesCollected(), collected + static_cast<int>(chain.size())) << "chain " << played + 1;
        EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << "chain " << played + 1;
    }
    EXPECT_EQ(scene->FindPopup(21), nullptr);

    // Clover only grows into other kinds; barley and the like go to the
    // village. A quit after such a chain loses nothing it collected: the
    // village's counts were saved with the move, as the next launch reads
    // them.
    letTheTutorialPass(scene);
    waitForInput(board);
    const std::vector<std::pair<int, int>> kept = gametest::findChain(board, [](Puzzle* piece) {
        return piece->GetDefinition() && piece->GetDefinition()->resourceId >= 0;
    });
    ASSERT_FALSE(kept.empty()) << "the farm offers a chain of a kind the village keeps";
    playChain(board, kept);
    runFor(0.5);
    waitForInput(board);
    const std::map<int, int> collectibles = village->GetCollectibles();
    const std::map<int, int> resources = village->resourceQuantities;
    ASSERT_TRUE(collectibles != collectiblesBefore || resources != resourcesBefore)
        << "the chains counted towards the village";
    const std::vector<int> pieces = board->GetPuzzleIds();

    // Quit on the board and started again: Continue leads back onto it as
    // it was, with the village's counts and the move's snapshot of them.
    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    BoardScene* again = runUntil<BoardScene>(10.0);
    ASSERT_NE(again, nullptr) << "Continue leads back onto the farm the player quit";
    runFor(2.0);
    EXPECT_TRUE(again->IsResumed());
    EXPECT_EQ(again->GetBoard()->GetPuzzleIds(), pieces);
    VillageDefinition* reread = again->GetVillageDefinition();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetCollectibles(), collectibles);
    EXPECT_EQ(reread->resourceQuantities, resources);
    ASSERT_NE(again->GetBoard()->GetCurrentSnapshot(), nullptr);
    EXPECT_EQ(again->GetBoard()->GetCurrentSnapshot()->CollectiblesQuantities, collectibles);
}

// The first village's farm made by the fixture, without the game's road
// (a new player's first farm has no take-back: the tool comes with the
// second village's field map, and TakeBackRoadTest takes it there), nor the
// season sheets the loading brings.
class FirstFarmTest : public BoardSceneFixture {
protected:
    BoardScene* villageFarm()
    {
        _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        if (!_village)
            return nullptr;
        _village->ActivateBoardPuzzles();
        Profile::getInstance()->CurrentVillageDefinition = _village;
        BoardScene* scene = makeVillageScene(1, _village);
        if (!scene)
            return nullptr;
        showBoardScene();
        advance(3.0);
        gametest::dismissNotices([this](double seconds) { advance(seconds); });
        return scene;
    }

    void waitForInput(Board* board)
    {
        for (int i = 0; i < 200 && board->GetState() != BOARD_STATE_WAITING_FOR_INPUT &&
                        board->GetState() != BOARD_STATE_FINISHED;
             ++i)
            advance(0.1);
    }

    VillageDefinition* _village = nullptr;
};

// Taking a move back takes back what it collected for the village.
TEST_F(FirstFarmTest, TakingAMoveBackTakesBackWhatItCollected)
{
    BoardScene* scene = villageFarm();
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    waitForInput(board);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    const std::vector<std::pair<int, int>> kept = gametest::findChain(board, [](Puzzle* piece) {
        return piece->GetDefinition() && piece->GetDefinition()->resourceId >= 0;
    });
    ASSERT_FALSE(kept.empty()) << "the farm offers a chain of a kind the village keeps";
    const std::map<int, int> collectiblesBefore = _village->GetCollectibles();
    const std::map<int, int> resourcesBefore = _village->resourceQuantities;
    drag(kept);
    advance(0.5);
    waitForInput(board);
    ASSERT_TRUE(_village->GetCollectibles() != collectiblesBefore || _village->resourceQuantities != resourcesBefore)
        << "the chain counted towards the village";
    ASSERT_TRUE(board->CanRestorePreviousMove());
    ASSERT_TRUE(board->RestorePreviousMove());
    advance(0.5);
    waitForInput(board);
    EXPECT_EQ(_village->GetCollectibles(), collectiblesBefore);
    EXPECT_EQ(_village->resourceQuantities, resourcesBefore);
}

// A seasonal kind without season art shows its plain image, not the error
// placeholder of a missing "_<season>.png" frame.
TEST_F(FirstFarmTest, ASeasonalKindWithoutSeasonArtStartsOnItsPlainImage)
{
    PuzzleDefinition* barley = DefinitionsManager::getInstance()->GetPuzzleDefinition(4);
    ASSERT_NE(barley, nullptr);
    ASSERT_TRUE(barley->hasSeasonImages);
    EXPECT_EQ(Puzzle::GetStartImageName(barley), barley->imageName);
}

TEST_F(FirstFarmTest, TheFinishedPopupTitlesHaveTheirTexts)
{
    // Keys the board's finished popup shows; a missing key shows as itself.
    LocalisationManager::create();
    for (const char* key : {"FARM_FINISHED_H", "MINE_FINISHED_H", "SEA_FINISHED_H", "BOARD_FINISHED_HIGHSCORE",
                            "farm_finished_question", "mine_finished_question", "sea_finished_question"}) {
        std::string lower = key;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string text = LocalisationManager::getInstance()->GetText(key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_NE(text, key) << key;
        EXPECT_NE(text, lower) << key;
    }
    LocalisationManager::destroyForTests();
}

} // namespace
} // namespace boardscenetest
