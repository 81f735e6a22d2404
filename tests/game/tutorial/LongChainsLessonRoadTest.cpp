// The long chains' lesson (13: "long chains of grain give more"), played
// by touches from the main menu. A board asks for it each time it waits for
// the player's next chain with no other lesson running, once it makes
// result pieces and shows haycocks a finger can chain into a haystack: so
// the lesson comes at the first such wait, never before, never a move late.
// A new player meets it on the first village's farm, the one the first
// lessons lead into.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/DialogDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/TutorialManager.h"
#include "game/support/ChainFinder.h"
#include "Village/VillageScene.h"
#include "game/support/KingdomRoad.h"

namespace long_chains_lesson_road {

constexpr int kLongChainsLesson = 13;
constexpr int kLongChainsDialog = 10;
constexpr int kClover = 1;
constexpr int kHaycock = 2;
constexpr int kMovesToTry = 45;

class LongChainsLessonRoadTest : public gametest::KingdomRoad {
protected:
    static TutorialManager* lessons() { return TutorialManager::getInstance(); }
    static int current() { return lessons() ? lessons()->GetCurrentTutorial() : TutorialManager::kNoTutorial; }
    static bool asked()
    {
        if (!lessons())
            return false;
        const std::vector<int>& queue = lessons()->GetQueue();
        return current() == kLongChainsLesson || lessons()->wasTutorialPlayed(kLongChainsLesson) ||
               std::find(queue.begin(), queue.end(), kLongChainsLesson) != queue.end();
    }

    // Haycocks a finger can chain into a haystack, as the board shows them.
    static bool haycocksToChain(Board* board)
    {
        return !gametest::findChain(board, [](Puzzle* piece) { return piece->GetPuzzleId() == kHaycock; }).empty();
    }

    // A chain drawn by one finger, and the frames run until the board waits
    // for the next: the lesson running in the frame before it waited (the
    // one the board's wait finds), or -2 when the board never waited.
    int drawAndWait(Board* board, const std::vector<std::pair<int, int>>& chain)
    {
        drawChain(board, chain);
        frame();
        int before = current();
        for (int i = 0; i < 60 * 30; ++i) {
            if (board->GetState() == BOARD_STATE_WAITING_FOR_INPUT)
                return before;
            before = current();
            frame();
        }
        return -2;
    }

    // What a player does with what shows: a lesson's popup closed, its
    // lines read.
    void sendAway(MWScene* scene)
    {
        for (int i = 0; i < 3; ++i) {
            closeLessonPopup(scene);
            if (gametest::dialogLineWaiting())
                tapAwayDialogLines(2.0);
        }
    }

    static std::string shown(Board* board)
    {
        std::ostringstream out;
        for (int r = board->GetRowCount() - 1; r >= 0; --r) {
            for (int c = 0; c < board->GetColumnCount(); ++c) {
                Puzzle* piece = board->GetPuzzle(c, r);
                out << (piece ? piece->GetPuzzleId() : -1) << ' ';
            }
            out << '\n';
        }
        return out.str();
    }
};

TEST_F(LongChainsLessonRoadTest, OnTheFirstFarmTheLessonComesAtTheFirstWaitThatShowsHaycocksToChain)
{
    ASSERT_NE(reachTheFirstVillage(), nullptr);
    // The village's lessons lead into its farm.
    MWScene* at = answerTheVillage();
    auto* farm = dynamic_cast<BoardScene*>(at);
    if (auto* village = dynamic_cast<VillageScene*>(at); !farm && village)
        farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr) << "the first village's farm";
    runFor(3.0);
    sendAway(farm);
    Board* board = farm->GetBoard();
    waitForInput(board);
    ASSERT_FALSE(asked()) << "no haycock stands on a farm as it is dealt:\n" << shown(board);

    int moves = 0;
    bool came = false;
    while (!came && moves < kMovesToTry) {
        // The farm's other lessons as the player follows them: a finger
        // that points at a tool, the tool it puts in hand.
        followTheBoardsLessons(farm);
        useTheToolInHand(farm);
        // Clovers first: their chains bring the haycocks.
        std::vector<std::pair<int, int>> chain =
            gametest::findChain(board, [](Puzzle* piece) { return piece->GetPuzzleId() == kClover; });
        if (chain.empty())
            chain = gametest::findChain(board);
        ASSERT_FALSE(chain.empty()) << "the farm shows a chain after " << moves << " moves";
        const int movesLeft = farm->GetTimeFlowBar()->GetMovesLeft();
        const int runningAtTheWait = drawAndWait(board, chain);
        ASSERT_NE(runningAtTheWait, -2) << "the board waited for the next chain";
        ++moves;
        const bool due = runningAtTheWait == TutorialManager::kNoTutorial && haycocksToChain(board) &&
                         farm->GetTimeFlowBar()->GetMovesLeft() != 1;
        SCOPED_TRACE("move " + std::to_string(moves) + ", lesson at the wait " + std::to_string(runningAtTheWait) +
                     "\n" + shown(board));
        if (due) {
            EXPECT_EQ(current(), kLongChainsLesson) << "the lesson at the first wait that shows haycocks to chain";
            came = true;
        } else {
            EXPECT_FALSE(asked()) << "the lesson before the board shows haycocks to chain (moves left "
                                  << movesLeft << ")";
            if (asked())
                came = true;
        }
        if (current() != kLongChainsLesson)
            sendAway(farm);
        waitForInput(board);
    }
    ASSERT_TRUE(came) << "haycocks to chain within " << kMovesToTry << " moves";

    // Its line is the long chains' word, and read, the lesson is done.
    runFor(1.0);
    auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
    ASSERT_NE(line, nullptr) << noticeState(farm);
    ASSERT_NE(line->GetDialog(), nullptr);
    EXPECT_EQ(line->GetDialog()->GetId(), kLongChainsDialog);
    tapAwayDialogLines();
    EXPECT_TRUE(lessons()->wasTutorialPlayed(kLongChainsLesson));
    // Done with (another lesson the board has waiting may follow it).
    EXPECT_NE(current(), kLongChainsLesson);
}

} // namespace long_chains_lesson_road
