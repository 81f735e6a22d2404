// A new player's first farm, reached the way the game reaches it: a fresh
// profile initialised as the start-up does, the main menu, the village,
// the enter-field popup and the first village's farm, all with our real
// content tables. The farm must hold the village's kinds, fit its grid
// beside the side panel, and play chain after chain by touch.
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"
#include "game/support/ChainFinder.h"

#include <functional>
#include <set>
#include <typeinfo>

#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/VillageDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MainMenuScene.h"
#include "kiln/2d/MenuItem.h"

namespace boardscenetest {
namespace {

class FirstFarmRoadTest : public BoardSceneFixture {
protected:
    // The first village's farm, entered from the main menu through the
    // village and the enter-field popup.
    BoardScene* enterFirstFarm()
    {
        Profile* profile = Profile::getInstance();
        profile->InitializeAfterLoad();
        kiln::Director* director = kiln::Director::getInstance();
        director->runWithScene(MainMenuScene::create(false));
        advance(1.0);
        kiln::Scene* next = VillageScene::createForMainMenu(profile->CurrentVillage);
        auto* entry = dynamic_cast<VillageScene*>(next);
        EXPECT_NE(entry, nullptr) << "a new player has no board to resume";
        if (!entry)
            return nullptr;
        director->replaceScene(entry);
        advance(1.0);
        // A new player's first visit: the village's welcome lines are tapped
        // away before the map is dragged.
        gametest::dismissNotices([this](double seconds) { advance(seconds); });
        kiln::MenuItemSprite* fields = gametest::scrollToMapIcon(entry, VillageScene::kFieldsIconTag);
        advance(1.0);
        letNoticesPass();
        tap(centreOf(fields));
        advance(1.0);
        auto* popup = dynamic_cast<EnterFieldPopup*>(entry->FindPopup(3));
        EXPECT_NE(popup, nullptr) << "the fields icon opens the enter-field popup";
        if (!popup)
            return nullptr;
        profile->Gold = std::max(profile->Gold, popup->GetEnterPrice());
        tap(centreOf(popup->GetEnterButton()));
        advance(3.0);
        _scene = dynamic_cast<BoardScene*>(director->getRunningScene());
        EXPECT_NE(_scene, nullptr) << typeid(*director->getRunningScene()).name();
        return _scene;
    }

    std::vector<std::pair<int, int>> findChain(Board* board) { return gametest::findChain(board); }

    void waitForInput(Board* board)
    {
        for (int i = 0; i < 200 && board->GetState() != BOARD_STATE_WAITING_FOR_INPUT &&
                        board->GetState() != BOARD_STATE_FINISHED;
             ++i)
            advance(0.1);
    }
};

TEST_F(FirstFarmRoadTest, ANewPlayersFirstFarmPlaysChainsByTouch)
{
    BoardScene* scene = enterFirstFarm();
    ASSERT_NE(scene, nullptr);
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

    // A seasonal kind without season art shows its plain image, not the
    // error placeholder of a missing "_<season>.png" frame.
    if (PuzzleDefinition* barley = DefinitionsManager::getInstance()->GetPuzzleDefinition(4)) {
        ASSERT_TRUE(barley->hasSeasonImages);
        EXPECT_EQ(Puzzle::GetStartImageName(barley), barley->imageName);
    }

    VillageDefinition* village = scene->GetVillageDefinition();
    ASSERT_NE(village, nullptr);
    const std::map<int, int> collectiblesBefore = village->GetCollectibles();
    const std::map<int, int> resourcesBefore = village->resourceQuantities;
    const int movesBefore = scene->GetTimeFlowBar()->GetMovesUsed();
    for (int played = 0; played < 2; ++played) {
        // The tutorial's lesson and lines (the first harvest's among them)
        // go first, as a new player sends them away.
        letTheTutorialPass(scene);
        const std::vector<std::pair<int, int>> chain = findChain(board);
        ASSERT_FALSE(chain.empty()) << "chain " << played + 1 << ": the board offers a move";
        const int collected = scene->GetPuzzlesCollected();
        drag(chain);
        advance(0.5);
        waitForInput(board);
        EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), movesBefore + played + 1) << "chain " << played + 1;
        EXPECT_GE(scene->GetPuzzlesCollected(), collected + static_cast<int>(chain.size())) << "chain " << played + 1;
        EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << "chain " << played + 1;
    }
    EXPECT_EQ(scene->FindPopup(21), nullptr);

    // Clover only grows into other kinds; barley and the like go to the
    // village. A quit after such a chain loses nothing it collected: the
    // village's counts were saved with the move, as the store reads them
    // after a restart.
    letTheTutorialPass(scene);
    const std::vector<std::pair<int, int>> kept = gametest::findChain(board, [](Puzzle* piece) {
        return piece->GetDefinition() && piece->GetDefinition()->resourceId >= 0;
    });
    ASSERT_FALSE(kept.empty()) << "the farm offers a chain of a kind the village keeps";
    const std::map<int, int> collectiblesBeforeKept = village->GetCollectibles();
    const std::map<int, int> resourcesBeforeKept = village->resourceQuantities;
    drag(kept);
    advance(0.5);
    waitForInput(board);
    const std::map<int, int> collectibles = village->GetCollectibles();
    const std::map<int, int> resources = village->resourceQuantities;
    ASSERT_TRUE(collectibles != collectiblesBefore || resources != resourcesBefore)
        << "the chains counted towards the village";
    village->SetCollectibles({});
    village->SetResources({});
    restartStore();
    ASSERT_EQ(village->Load(), Success);
    EXPECT_EQ(village->GetCollectibles(), collectibles);
    EXPECT_EQ(village->resourceQuantities, resources);
    // The move's snapshot carries them too.
    EXPECT_EQ(board->GetCurrentSnapshot()->CollectiblesQuantities, collectibles);

    // Taking the move back takes back what it collected.
    ASSERT_TRUE(board->CanRestorePreviousMove());
    ASSERT_TRUE(board->RestorePreviousMove());
    advance(0.5);
    waitForInput(board);
    EXPECT_EQ(village->GetCollectibles(), collectiblesBeforeKept);
    EXPECT_EQ(village->resourceQuantities, resourcesBeforeKept);
}

TEST_F(FirstFarmRoadTest, TheFinishedPopupTitlesHaveTheirTexts)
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
