// The sea's two lessons where a player meets them, started as marlwick2
// starts: in the third village the harbour master's hut's lesson leads onto
// the first sea, which tells the isles' lesson in its popup. A player who
// quits with the popup on the screen finds the sea and the lesson again
// after Continue. The farm played next tells neither sea lesson (their
// popups speak of islands and a ship the farm does not have); the next sea
// tells the ship's lesson. The second sea's cargo comes from the village's
// farm and mine, played by touches. SeaLessonQueueRulesTest holds the rules
// for a sea lesson left waiting in the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaPopup.h"
#include "Data/EntityDefinition.h"
#include "Tutorial/TutorialManager.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/TutorialState.h"
#include "game/village/SeaRoad.h"

namespace sea_lessons_wait_for_the_sea_road {

constexpr int kIslandMoves = 23;
constexpr int kShipMoves = 24;
constexpr int kIslandMovesPopup = 40;
constexpr int kShipMovesPopup = 41;

class SeaLessonsWaitForTheSeaRoadTest : public gametest::SeaRoad {
protected:
    static TutorialManager* manager() { return TutorialManager::getInstance(); }
    static bool played(int type) { return manager()->wasTutorialPlayed(type); }
    static bool queued(int type)
    {
        const std::vector<int>& queue = manager()->GetQueue();
        return std::find(queue.begin(), queue.end(), type) != queue.end();
    }
    static std::string state(BoardScene* board)
    {
        std::string queue;
        for (int type : manager()->GetQueue())
            queue += std::to_string(type) + " ";
        return "current " + std::to_string(manager()->GetCurrentTutorial()) + ", queue [" + queue + "], popup " +
               std::to_string(board && board->GetTopPopup() ? board->GetTopPopup()->GetPopupType() : -1) +
               ", board state " + std::to_string(board ? board->GetBoard()->GetState() : -1) + ", " +
               noticeState(board);
    }
};

TEST_F(SeaLessonsWaitForTheSeaRoadTest, TheIslesLessonOutlastsAQuitTheFarmTellsNoSeaLessonAndTheNextSeaTellsTheShips)
{
    VillageScene* village = theThirdVillageWithTheHarbourMastersHut();
    ASSERT_NE(village, nullptr);

    // The first sea: the isles' lesson, its popup shown.
    BoardScene* sea = sailAsTheLessonLeads(village);
    ASSERT_NE(sea, nullptr);
    runFor(1.0);
    ASSERT_EQ(manager()->GetCurrentTutorial(), kIslandMoves) << state(sea);
    ASSERT_NE(sea->FindPopup(kIslandMovesPopup), nullptr) << state(sea);
    // Quit there; Continue brings the sea back, and the lesson with it.
    sea = continueAfterARestart<BoardScene>();
    ASSERT_NE(sea, nullptr) << "Continue leads back onto the sea";
    ASSERT_EQ(sea->GetBoardType(), 3);
    runFor(1.0);
    EXPECT_FALSE(played(kIslandMoves)) << "not counted as seen before its popup closed";
    EXPECT_EQ(manager()->GetCurrentTutorial(), kIslandMoves) << state(sea);
    ASSERT_NE(sea->FindPopup(kIslandMovesPopup), nullptr) << "told again: " << state(sea);
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    closeLessonPopup(sea);
    EXPECT_EQ(sea->FindPopup(kIslandMovesPopup), nullptr) << "closed by its OK";
    EXPECT_TRUE(played(kIslandMoves));
    EXPECT_FALSE(played(kShipMoves)) << "one sea lesson a sea";

    // The farm between the seas tells neither. What the village shows on
    // the way (an offer) is answered as the player answers it.
    ASSERT_NE(leaveTheBoard(sea), nullptr);
    EXPECT_FALSE(queued(kIslandMoves)) << "seen, it has left the queue";
    village = dynamic_cast<VillageScene*>(answerTheVillage());
    ASSERT_NE(village, nullptr) << "the player stands in the village";
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr) << "the fields icon leads onto the farm";
    answerTheBoard(farm);
    const std::vector<std::pair<int, int>> chain = gametest::findChain(farm->GetBoard());
    if (!chain.empty()) {
        playChain(farm->GetBoard(), chain);
        runFor(2.0);
    }
    for (int popup : {kIslandMovesPopup, kShipMovesPopup}) {
        EXPECT_EQ(farm->FindPopup(popup), nullptr) << "no sea lesson's popup " << popup << " on the farm";
        EXPECT_FALSE(farm->IsPopupTypeQueued(popup));
    }
    EXPECT_NE(manager()->GetCurrentTutorial(), kShipMoves);
    EXPECT_FALSE(played(kShipMoves));

    // The next sea: the ship's lesson.
    ASSERT_NE(leaveTheBoard(farm), nullptr);
    village = dynamic_cast<VillageScene*>(answerTheVillage());
    ASSERT_NE(village, nullptr) << "the player stands in the village";
    const int ore = bringCargo(village);
    ASSERT_NE(ore, 0);
    letNoticesPass();
    sea = sail(village, {{1, gametest::kBarleyCrop}, {2, ore}});
    ASSERT_NE(sea, nullptr) << "the ship's popup sails";
    ASSERT_EQ(sea->GetBoardType(), 3);
    waitForInput(sea->GetBoard());
    runFor(1.0);
    EXPECT_EQ(manager()->GetCurrentTutorial(), kShipMoves) << state(sea);
    ASSERT_NE(sea->FindPopup(kShipMovesPopup), nullptr) << state(sea);
    EXPECT_EQ(sea->FindPopup(kIslandMovesPopup), nullptr) << "the isles' lesson is not told twice";
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    closeLessonPopup(sea);
    EXPECT_EQ(sea->FindPopup(kShipMovesPopup), nullptr) << "closed by its OK";
    EXPECT_TRUE(played(kShipMoves));
}

} // namespace sea_lessons_wait_for_the_sea_road
