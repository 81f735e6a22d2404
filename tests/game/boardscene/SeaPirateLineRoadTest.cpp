// The bosun's line a pirate brings on the first village's sea, entered from
// the main menu and played by touches: the line takes every touch while it
// shows (a chain drawn meanwhile is not a move), and once the player taps it
// away the next island chain is taken and the sea plays on.
#include <string>
#include <utility>
#include <vector>

#include "BoardSceneFixture.h"
#include "Village/VillageScene.h"
#include "Board/Ship.h"
#include "Data/PuzzleDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "game/support/ChainFinder.h"

namespace boardscenetest {
namespace sea_pirate_line_road {

class SeaPirateLineRoadTest : public BoardSceneFixture {
protected:
    // A voyage of the ship over the first two pieces it may take, as a
    // finger draws it from the ship; empty when it may take none.
    static std::vector<std::pair<int, int>> findVoyage(Board* board)
    {
        Ship* ship = board->GetShip();
        if (!ship)
            return {};
        std::vector<Puzzle*> chain = {ship};
        for (int step = 0; step < 2; ++step) {
            const std::vector<Puzzle*> next = board->GetChainCandidates(chain);
            if (next.empty())
                break;
            chain.push_back(next.front());
        }
        if (chain.size() < 2)
            return {};
        std::vector<std::pair<int, int>> cells;
        for (Puzzle* piece : chain)
            cells.emplace_back(piece->GetColumn(), piece->GetRow());
        return cells;
    }

    static int pirates(Board* board)
    {
        int count = 0;
        for (int kind : {251, 252, 253})
            count += board->CountPuzzlesOfKind(kind);
        return count;
    }

    static DialogNotification* shownLine()
    {
        PNManager* notices = PNManager::getInstance();
        auto* line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
        return line && !line->IsHidden() ? line : nullptr;
    }
};

TEST_F(SeaPirateLineRoadTest, AfterTheBosunsLineIsTappedAwayTheNextIslandChainIsTaken)
{
    // The sea entered from the menu as enterFromMenu enters it, but with
    // the lines said as it starts left showing: a pirate the deal brings
    // has the bosun speak at the first wait.
    BoardScene* scene = holdScene(dynamic_cast<BoardScene*>(VillageScene::createForMainMenu(1, 3)));
    ASSERT_NE(scene, nullptr);
    showBoardScene();
    advance(4.0);
    tapThroughDiscoveries();
    Board* board = scene->GetBoard();
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    advance(2.0);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    DialogNotification* line = shownLine();
    if (!line) {
        ASSERT_EQ(pirates(board), 0) << "the deal's pirate came in silently";
    }

    // Else voyages, then island chains while isles last, until a pirate
    // comes in and the bosun speaks of it.
    for (int move = 0; move < 40 && !line; ++move) {
        ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << "move " << move;
        const int piratesBefore = pirates(board);
        std::vector<std::pair<int, int>> chain = findVoyage(board);
        if (chain.empty() || bar->GetMovesLeft() <= 1)
            chain = gametest::findChain(board);
        ASSERT_FALSE(chain.empty()) << "the sea offers a chain at move " << move;
        drag(chain);
        for (int i = 0; i < 100 && !line && board->GetState() != BOARD_STATE_WAITING_FOR_INPUT; ++i) {
            advance(0.1);
            line = shownLine();
        }
        advance(1.5);
        line = shownLine();
        if (!line) {
            ASSERT_LE(pirates(board), piratesBefore) << "a pirate came in silently at move " << move;
        }
        ASSERT_NE(bar->GetMovesLeft(), 0) << "the sea ran out of voyages before a pirate came";
    }
    ASSERT_NE(line, nullptr) << "a pirate came in and the bosun spoke of it";
    ASSERT_GT(pirates(board), 0);

    // An island chain drawn over the line is not a move: the line holds it.
    const int isles = bar->GetSecondaryUsed();
    const int voyages = bar->GetMovesUsed();
    std::vector<std::pair<int, int>> chain = gametest::findChain(board);
    ASSERT_FALSE(chain.empty()) << "an island chain to draw";
    drag(chain);
    advance(3.0);
    EXPECT_EQ(bar->GetSecondaryUsed(), isles) << "no island chain is drawn through the bosun's line";

    // The player taps the line away, and draws the island chain again.
    tapAwayDialogLines();
    EXPECT_EQ(shownLine(), nullptr) << "the line went";
    advance(1.0);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_GT(bar->GetSecondaryLimit() - bar->GetSecondaryUsed(), 0) << "an isle left for the chain";
    chain = gametest::findChain(board);
    ASSERT_FALSE(chain.empty());
    drag(chain);
    advance(5.0);
    if (shownLine())
        tapAwayDialogLines();
    EXPECT_EQ(bar->GetSecondaryUsed() + bar->GetMovesUsed(), isles + voyages + 1)
        << "the island chain drawn after the line is a move";
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

} // namespace sea_pirate_line_road
} // namespace boardscenetest
