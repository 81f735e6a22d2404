// The sea's tutorial popups on a village's sea as the main menu's Continue
// enters it: the island moves' popup over a dimmed board on the first
// visit, and the ship moves' popup once the current move and the notices it
// queued are over.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Board/SeaBoard.h"
#include "Board/Ship.h"
#include "Data/DialogDefinition.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "game/boardscene/BoardSceneFixture.h"
#include "game/support/TutorialState.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace boardscenetest {
namespace {

constexpr int kIslandMovesPopup = 40;
constexpr int kShipMovesPopup = 41;

class SeaTutorialsRoadTest : public BoardSceneFixture {
protected:
    // The tutorial manager lives as long as a run of the game: the loading
    // makes it (a manager kept from an earlier test would listen to that
    // test's event dispatcher) and the quit takes it away.
    void SetUp() override
    {
        TutorialManager::destroy();
        BoardSceneFixture::SetUp();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    }
    void TearDown() override
    {
        BoardSceneFixture::TearDown();
        TutorialManager::destroy();
    }

    // The sea with the types counted as played.
    SeaBoard* sea(std::initializer_list<int> played)
    {
        gametest::resetTutorials(played);
        BoardScene* scene = enterFromMenu(3);
        // A pirate on the board is told of first.
        if (scene && gametest::dialogLineWaiting())
            tapAwayDialogLines();
        return scene ? dynamic_cast<SeaBoard*>(scene->GetBoard()) : nullptr;
    }

    // Starts a voyage of the ship over a run of one kind beside it; the
    // finger is lifted, the move still running. False without such a run.
    bool startAVoyage(Board* board)
    {
        Ship* ship = board->GetShip();
        const int c = ship->GetColumn(), r = ship->GetRow();
        const int used = _scene->GetTimeFlowBar()->GetMovesUsed();
        for (const auto& [dc, dr] : std::vector<std::pair<int, int>>{
                 {1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}}) {
            Puzzle* a = board->GetPuzzle(c + dc, r + dr);
            Puzzle* b = board->GetPuzzle(c + 2 * dc, r + 2 * dr);
            if (!a || !b || a->GetPuzzleId() != b->GetPuzzleId() || !a->IsOrdinaryPiece())
                continue;
            drag({{c, r}, {c + dc, r + dr}, {c + 2 * dc, r + 2 * dr}});
            if (_scene->GetTimeFlowBar()->GetMovesUsed() != used ||
                board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
                return true;
        }
        return false;
    }

    void waitForInput(Board* board)
    {
        for (int i = 0; i < 100 && board->GetState() != BOARD_STATE_WAITING_FOR_INPUT; ++i)
            advance(0.1);
    }

    static int current() { return TutorialManager::getInstance()->GetCurrentTutorial(); }
    static bool played(int type) { return TutorialManager::getInstance()->wasTutorialPlayed(type); }
};

TEST_F(SeaTutorialsRoadTest, TheFirstSeaShowsTheIslandMovesOverADimmedBoardUntilClosed)
{
    SeaBoard* board = sea({});
    ASSERT_NE(board, nullptr);
    ASSERT_NE(_scene->FindPopup(kIslandMovesPopup), nullptr) << "the first visit's lesson";
    advance(1.0);
    EXPECT_EQ(current(), 23);
    EXPECT_TRUE(board->IsMovesTutorialActive());
    ASSERT_NE(board->GetShip(), nullptr);
    EXPECT_EQ(board->GetShip()->GetVisualState(), Puzzle::Dimmed);
    EXPECT_TRUE(board->IsOverlayShaderOn());

    closeLessonPopup(_scene);
    EXPECT_EQ(_scene->FindPopup(kIslandMovesPopup), nullptr);
    EXPECT_TRUE(played(23));
    EXPECT_FALSE(board->IsMovesTutorialActive());
    EXPECT_EQ(board->GetShip()->GetVisualState(), Puzzle::Normal);
    EXPECT_FALSE(board->IsOverlayShaderOn());
}

// A popup that cannot open now waits behind the one in front, once: the
// lesson is current meanwhile, the board is dimmed only once its popup
// shows, and its OK ends it.
TEST_F(SeaTutorialsRoadTest, TheIslandMovesWaitBehindAnOpenPopupAndShowOnceTheWayIsClear)
{
    SeaBoard* board = sea({23, 24});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(_scene->FindPopup(kIslandMovesPopup), nullptr);
    ASSERT_TRUE(_scene->TryToAddPopup(20, new ConfirmationPopupData("", "", {}, {}, "", true, ""), false));
    gametest::resetTutorials({24});
    TutorialManager* manager = TutorialManager::getInstance();
    EXPECT_TRUE(manager->playTutorial(_scene, 23));
    EXPECT_EQ(_scene->FindPopup(kIslandMovesPopup), nullptr);
    EXPECT_TRUE(_scene->IsPopupTypeQueued(kIslandMovesPopup)) << "its popup waits behind the open one";
    EXPECT_FALSE(board->IsMovesTutorialActive()) << "no dimming before the popup shows";
    EXPECT_EQ(current(), 23);

    _scene->ClosePopup(20);
    advance(1.0);
    EXPECT_NE(_scene->FindPopup(kIslandMovesPopup), nullptr);
    EXPECT_FALSE(_scene->IsPopupTypeQueued(kIslandMovesPopup));
    EXPECT_TRUE(board->IsMovesTutorialActive());
    advance(1.0);
    closeLessonPopup(_scene);
    EXPECT_TRUE(played(23));
    EXPECT_FALSE(board->IsMovesTutorialActive());
    EXPECT_EQ(_scene->FindPopup(kIslandMovesPopup), nullptr);
}

// Asked for during a move, the ship moves' popup waits for the board to be
// cleaned after it.
TEST_F(SeaTutorialsRoadTest, TheShipMovesWaitForTheEndOfTheMove)
{
    SeaBoard* board = sea({23, 24});
    ASSERT_NE(board, nullptr);
    waitForInput(board);
    EventLog events({kORVEventBoardCleanedAfterMove});
    ASSERT_TRUE(startAVoyage(board)) << "the ship has a run of one kind beside it";
    ASSERT_NE(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << "the move still runs";
    gametest::resetTutorials({23});
    ASSERT_TRUE(TutorialManager::getInstance()->playTutorial(_scene, 24));
    EXPECT_EQ(current(), 24);
    frame();
    EXPECT_EQ(_scene->FindPopup(kShipMovesPopup), nullptr) << "not during the move";

    waitForInput(board);
    EXPECT_GE(events.count(kORVEventBoardCleanedAfterMove), 1);
    letNoticesPass();
    advance(0.5);
    ASSERT_NE(_scene->FindPopup(kShipMovesPopup), nullptr) << "shown after the move";
    EXPECT_EQ(current(), 24);
    closeLessonPopup(_scene);
    EXPECT_TRUE(played(24));
}

// With notices queued, the ship moves' popup waits until the last line of
// the dialog on screen is gone.
TEST_F(SeaTutorialsRoadTest, TheShipMovesWaitForTheQueuedNoticesToBeHidden)
{
    SeaBoard* board = sea({23, 24});
    ASSERT_NE(board, nullptr);
    waitForInput(board);
    letNoticesPass();
    gametest::resetTutorials({23});
    TutorialManager* manager = TutorialManager::getInstance();
    DialogDefinition* welcome = DefinitionsManager::getInstance()->GetDialogDefinition(5);
    ASSERT_NE(welcome, nullptr);
    ASSERT_EQ(welcome->GetLines().size(), 2u);
    ASSERT_TRUE(manager->displayDialog(welcome, -1, true, {}, {}));
    ASSERT_TRUE(manager->playTutorial(_scene, 24));
    advance(2.0);
    EXPECT_EQ(_scene->FindPopup(kShipMovesPopup), nullptr) << "the dialog's lines go first";
    EXPECT_EQ(current(), 24);

    tapAwayDialogLines();
    advance(0.5);
    ASSERT_NE(_scene->FindPopup(kShipMovesPopup), nullptr) << "shown once the last line is hidden";
    closeLessonPopup(_scene);
    EXPECT_TRUE(played(24));
}

// Leaving the sea before the popup shows hands the tutorial back to the
// queue instead of leaving it current with nothing to end it.
TEST_F(SeaTutorialsRoadTest, LeavingBeforeTheShipMovesShowHandsThemBack)
{
    SeaBoard* board = sea({23, 24});
    ASSERT_NE(board, nullptr);
    waitForInput(board);
    ASSERT_TRUE(startAVoyage(board));
    gametest::resetTutorials({23});
    ASSERT_TRUE(TutorialManager::getInstance()->playTutorial(_scene, 24));
    _scene->OnBackButton(nullptr);
    advance(0.5);
    auto* question = dynamic_cast<ConfirmationPopup*>(_scene->FindPopup(20));
    ASSERT_NE(question, nullptr) << "the back key asks before leaving";
    tap(centreOf(question->GetConfirmButton()));
    ASSERT_NE(sceneAfterTheBoard(), nullptr) << "back in the village";
    // The village may start a lesson of its own; the sea's is not left
    // current.
    EXPECT_NE(current(), 24);
    EXPECT_FALSE(played(24));
    const std::vector<int>& queue = TutorialManager::getInstance()->GetQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), 24), 1);
}

} // namespace
} // namespace boardscenetest
