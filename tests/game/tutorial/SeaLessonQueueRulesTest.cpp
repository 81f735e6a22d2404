// The rules the tutorial manager and the boards' popup queue keep for the
// sea's two lessons, with the lesson state set by hand: every other lesson
// counted as seen (so that none speaks first) and the lesson under test put
// in the queue, as the game leaves it when another lesson held the tutorial
// as the sea asked. What it claims: a sea lesson waiting in the queue is
// declined by the farm (its popup would speak of islands and a ship the farm
// does not have) and stays queued, and the next sea tells it; the sea never
// asks for the fields' tool lesson. The boards are reached by touches: the
// first village's farm and mine bring the ship's cargo, its popup sails.
// SeaLessonsWaitForTheSeaRoadTest plays the road on which the game itself
// hands the ship's lesson back to the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/SeaLoadBar.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/GameRoad.h"
#include "game/village/ShopRoad.h"
#include "game/support/TutorialState.h"
#include "game/support/VillageMapIcons.h"
#include "kiln/2d/MenuItem.h"

namespace sea_lesson_queue_rules {

constexpr int kIslandMoves = 23;
constexpr int kShipMoves = 24;
constexpr int kToolDescription = 30;
constexpr int kIslandMovesPopup = 40;
constexpr int kShipMovesPopup = 41;

class SeaLessonQueueRulesTest : public gametest::ShopRoad {
protected:
    // The first village, every lesson but the one under test seen (so that
    // no other speaks first), with barley and an ore in store for the ship,
    // brought home from its farm and its mine by chains.
    VillageScene* villageWithCargo(int unseenLesson)
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village || !village->GetVillageDefinition()->Sea())
            return nullptr;
        gametest::markTutorialsPlayedBut(unseenLesson);
        mOre = bringCargo(village);
        if (!village || !mOre)
            return nullptr;
        letNoticesPass();
        return village;
    }

    // The ship loaded with barley and the ore, then sailed.
    BoardScene* sail(VillageScene* village)
    {
        BoardScene* sea = GameRoad::sail(village, {{1, gametest::kBarleyCrop}, {2, mOre}});
        if (sea)
            runFor(3.0);
        return sea && sea->GetBoardType() == 3 ? sea : nullptr;
    }

    static TutorialManager* manager() { return TutorialManager::getInstance(); }
    static bool queued(int type)
    {
        const std::vector<int>& queue = manager()->GetQueue();
        return std::find(queue.begin(), queue.end(), type) != queue.end();
    }

    int mOre = -1;
};

// Each sea lesson, left in the queue: the farm does not tell it (its popup
// would speak of islands and a ship the farm does not have); the next sea
// does.
TEST_F(SeaLessonQueueRulesTest, AQueuedSeaLessonIsNotToldOnTheFarmButOnTheNextSea)
{
    const struct {
        int type;
        int popup;
    } cases[] = {{kIslandMoves, kIslandMovesPopup}, {kShipMoves, kShipMovesPopup}};
    for (const auto& c : cases) {
        SCOPED_TRACE("lesson " + std::to_string(c.type));
        VillageScene* village = villageWithCargo(c.type);
        ASSERT_NE(village, nullptr) << "the first village, with cargo for the ship";
        // This lesson waits in the queue, as the sea leaves it when another
        // lesson holds the tutorial (put there by hand: the rule under test).
        ASSERT_FALSE(manager()->wasTutorialPlayed(c.type));
        ASSERT_TRUE(manager()->addToQueue(c.type));

        BoardScene* farm = enterTheFarm(village);
        ASSERT_NE(farm, nullptr) << "the fields icon leads onto the farm";
        runFor(3.0);
        waitForInput(farm->GetBoard());
        const std::vector<std::pair<int, int>> chain = gametest::findChain(farm->GetBoard());
        if (!chain.empty()) {
            playChain(farm->GetBoard(), chain);
            runFor(2.0);
        }
        EXPECT_EQ(farm->FindPopup(c.popup), nullptr) << "no sea lesson on the farm";
        EXPECT_FALSE(farm->IsPopupTypeQueued(c.popup));
        EXPECT_NE(manager()->GetCurrentTutorial(), c.type);
        EXPECT_FALSE(manager()->wasTutorialPlayed(c.type));
        EXPECT_TRUE(queued(c.type)) << "it waits for the sea";

        village = leaveTheBoard(farm);
        ASSERT_NE(village, nullptr);
        letNoticesPass();
        BoardScene* sea = sail(village);
        ASSERT_NE(sea, nullptr) << "the ship's popup sails";
        waitForInput(sea->GetBoard());
        runFor(1.0);
        EXPECT_EQ(manager()->GetCurrentTutorial(), c.type) << "told at sea";
        ASSERT_NE(sea->FindPopup(c.popup), nullptr) << "its popup on the sea";
        // A line the sea says meanwhile takes the first touch.
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        closeLessonPopup(sea);
        EXPECT_EQ(sea->FindPopup(c.popup), nullptr) << "closed by its OK";
        EXPECT_TRUE(manager()->wasTutorialPlayed(c.type)) << manager()->GetCurrentTutorial();
        quit();
        gametest::forgetTheSaves();
    }
}

// The fields' tool lesson unseen: the sea, at its start and after a move,
// never asks for it (it can only be told on a farm).
TEST_F(SeaLessonQueueRulesTest, TheSeaNeverAsksForTheFieldsToolLesson)
{
    VillageScene* village = villageWithCargo(kToolDescription);
    ASSERT_NE(village, nullptr);
    ASSERT_FALSE(manager()->wasTutorialPlayed(kToolDescription)) << "the fields' tool lesson is still unseen";
    ASSERT_NE(manager()->GetCurrentTutorial(), kToolDescription);
    manager()->ClearRequestLog();
    BoardScene* sea = sail(village);
    ASSERT_NE(sea, nullptr) << "the ship's popup sails";
    // Chains drawn until the moves' counter shows one used (a chain the
    // ship does not sail through may leave it where it was).
    const int used = sea->GetTimeFlowBar()->GetMovesUsed() + sea->GetTimeFlowBar()->GetSecondaryUsed();
    for (int attempt = 0; attempt < 4 && sea->GetTimeFlowBar()->GetMovesUsed() +
                                                 sea->GetTimeFlowBar()->GetSecondaryUsed() == used;
         ++attempt) {
        waitForInput(sea->GetBoard());
        const std::vector<std::pair<int, int>> chain = gametest::findChain(sea->GetBoard());
        ASSERT_FALSE(chain.empty()) << "the sea offers a chain";
        playChain(sea->GetBoard(), chain);
        runFor(2.0);
    }
    waitForInput(sea->GetBoard());
    EXPECT_GT(sea->GetTimeFlowBar()->GetMovesUsed() + sea->GetTimeFlowBar()->GetSecondaryUsed(), used)
        << "a move was made";
    const std::vector<int> asked = gametest::tutorialRequests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), kToolDescription), 0);
    EXPECT_NE(manager()->GetCurrentTutorial(), kToolDescription);
}

} // namespace sea_lesson_queue_rules
