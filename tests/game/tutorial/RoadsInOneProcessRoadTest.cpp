// Road tests share a process: each starts a new install (its saves gone)
// with the launch's own seed, so the farm a new player is dealt may not
// hang on which road ran before it. Two roads in one process, in both
// orders, from a process's first start: the first farm played on (its
// lessons sent away, a chain drawn, back to the village), and the first
// farm as it is dealt. The phone's notification centre had kept the device
// token of the first launch in the process, so only that launch drew it
// from the game's source and every later one was dealt other boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Host/NotificationCenterStandIn.h"
#include "game/support/ChainFinder.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/GameRoad.h"

namespace roads_in_one_process_road {

class RoadsInOneProcessRoadTest : public gametest::GameRoad {
protected:
    // The pieces of the farm, column by column, as the screen shows them.
    static std::vector<int> dealt(BoardScene* farm)
    {
        std::vector<int> pieces;
        Board* board = farm->GetBoard();
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r) {
                Puzzle* piece = board->GetPuzzle(c, r);
                pieces.push_back(piece ? piece->GetPuzzleId() : -1);
            }
        return pieces;
    }

    // A new player's first farm, as it is dealt; played on (its lessons
    // sent away, a chain drawn, back to the village) when asked.
    std::vector<int> theFirstFarm(bool playedOn)
    {
        VillageScene* village = reachTheFirstVillage();
        BoardScene* farm = village ? enterTheFarm(village) : nullptr;
        if (!farm) {
            ADD_FAILURE() << "the first farm was reached";
            return {};
        }
        runFor(1.0);
        const std::vector<int> pieces = dealt(farm);
        if (!playedOn)
            return pieces;
        for (int i = 0; i < 4; ++i) {
            closeLessonPopup(farm);
            if (gametest::dialogLineWaiting())
                tapAwayDialogLines();
        }
        waitForInput(farm->GetBoard());
        const std::vector<std::pair<int, int>> chain = gametest::findChain(farm->GetBoard());
        EXPECT_FALSE(chain.empty()) << "the farm shows a chain";
        if (!chain.empty())
            playChain(farm->GetBoard(), chain);
        EXPECT_NE(leaveTheBoard(farm), nullptr) << "back in the village";
        return pieces;
    }

    // The next road test: the game quit, a new install.
    void nextRoad()
    {
        quit();
        gametest::forgetTheSaves();
    }
};

TEST_F(RoadsInOneProcessRoadTest, EachRoadIsDealtTheSameFarmWhicheverRanBeforeIt)
{
    struct Order {
        const char* name;
        bool firstPlaysOn;
    };
    for (const Order& order : {Order{"dealt, then played on", false}, Order{"played on, then dealt", true}}) {
        SCOPED_TRACE(order.name);
        // The process's first start: the phone's centre as a process meets it.
        nextRoad();
        host::NotificationCenterStandIn::shared().reset();
        const std::vector<int> alone = theFirstFarm(order.firstPlaysOn);
        nextRoad();
        const std::vector<int> other = theFirstFarm(!order.firstPlaysOn);
        nextRoad();
        const std::vector<int> after = theFirstFarm(order.firstPlaysOn);
        ASSERT_FALSE(alone.empty());
        EXPECT_EQ(after, alone) << "the road's farm after another road in the process";
        // Both roads take the same way into the same first farm.
        EXPECT_EQ(other, alone) << "the other road's farm";
    }
}

} // namespace roads_in_one_process_road
