// A new player's first session, played by the bot of FirstSessionPlay from
// the main menu: the tutorials complete in the order the content fixes,
// each once, none leaves the player alone, no listener is left behind by a
// scene that went, and once the lessons are done the village answers the
// player's taps again. On both phone screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/tutorial/FirstSessionPlay.h"

namespace {

class FirstSessionRoadTest : public gametest::FirstSessionPlay, public ::testing::WithParamInterface<kiln::Size> {
protected:
    void SetUp() override
    {
        launchScreen_ = GetParam();
        FirstSessionPlay::SetUp();
    }

    // In the farm, its lesson done: the lessons so far came in the content's
    // order (the ship's drop, the camp, the influence counter, the story
    // challenges, the carved signpost, the way to the fields, then the
    // farm's first lesson), and nothing waits for the player's tap.
    void onTheWayOutOfTheFarm(BoardScene* board) override
    {
        const std::vector<int> firstSteps = {1, 2, 46, 42, 9, 3, 5};
        ASSERT_GE(completed_.size(), firstSteps.size()) << seen();
        EXPECT_EQ(std::vector<int>(completed_.begin(), completed_.begin() + firstSteps.size()), firstSteps) << seen();
        EXPECT_FALSE(gametest::dialogLineWaiting()) << seen();
        EXPECT_EQ(board->FindPopup(26), nullptr) << "the fields' lesson was closed";
        farmSeen_ = true;
    }
    bool farmSeen_ = false;
};

TEST_P(FirstSessionRoadTest, TheFirstSessionsTutorialsCompleteInOrderAndNoneLeavesThePlayerAlone)
{
    ASSERT_NE(reachTheFirstVillage(), nullptr);
    ASSERT_TRUE(playOn());
    EXPECT_TRUE(farmSeen_);
    // Then the farm's long chains (its results are the village's from the
    // start, so that lesson comes at the entry and holds the first harvest's
    // moment), and the book's puzzlepedia opened by the first haycock, the
    // first badge and the first achievement, each led through the book:
    // their order is the order the farm completed them in (in a suite's
    // process, after other tests, it has been seen more than one way). The
    // first resource's lesson waits for its moment: it comes only when the
    // farm still has two moves left once the others let it, so a farm laid
    // out from the launch's clock may end without it; the haycocks' lesson
    // (13) comes at the first wait that shows three haycocks to chain, which
    // a farm may or may not grow before it ends. The second level, reached
    // on the way while other lessons hold the player, is told of (its line,
    // dialog 2) once they are done.
    const std::vector<int> order = {1, 2, 46, 42, 9, 3, 5, 12};
    ASSERT_GE(completed_.size(), order.size() + 4) << seen();
    EXPECT_EQ(std::vector<int>(completed_.begin(), completed_.begin() + order.size()), order) << seen();
    std::set<int> then(completed_.begin() + order.size(), completed_.end());
    then.erase(27);
    then.erase(13);
    EXPECT_EQ(then, std::set<int>({18, 19, 20, 44})) << seen();
    EXPECT_LE(completed_.size(), order.size() + 6) << seen();
    EXPECT_EQ(std::count(said_.begin(), said_.end(), std::make_pair(2, 0)), 1) << "the second level's line; " << seen();
    TutorialManager* manager = TutorialManager::getInstance();
    ASSERT_NE(manager, nullptr);
    for (int type : completed_)
        EXPECT_EQ(manager->GetPlayCount(type), 1) << type;
    // The queue holds each lesson once; those not played are what the first
    // village cannot teach yet: the fields' second chance (gold to build is
    // left), the book's unresearched puzzle and its coat of arms (asked for
    // by the book while other lessons held the way; they wait for the book
    // on their page, the coat of arms for the second village), the book's
    // puzzle in research (none is) and the portal's booster (no portal).
    const std::vector<int> queue = manager->GetQueue();
    EXPECT_EQ(std::set<int>(queue.begin(), queue.end()).size(), queue.size()) << "each once; " << seen();
    std::set<int> waiting;
    for (int type : queue)
        if (!manager->wasTutorialPlayed(type))
            waiting.insert(type);
    EXPECT_EQ(waiting, std::set<int>({4, 21, 22, 33, 45})) << seen();
    EXPECT_GE(sceneChanges_, 3) << "the village, the farm and the village again";

    // Once the lessons are done, nothing holds the touches: a tap on a
    // button the village shows opens what it opens, and its close closes it.
    auto* village = dynamic_cast<VillageScene*>(runningScene());
    ASSERT_NE(village, nullptr);
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetForcedButton(), -1) << "no button of the bar is forced";

    struct Case {
        const char* what;
        std::function<kiln::Node*()> button;
        int popup;
        std::function<kiln::Node*(MWPopup*)> close;
    };
    const std::vector<Case> cases = {
        {"the bar's buildings button", [&] { return bar->GetBuildingsButton(); }, 1,
         [](MWPopup* popup) { return static_cast<kiln::Node*>(static_cast<ShopPopup*>(popup)->GetCloseButton()); }},
        {"the bar's book button", [&] { return bar->GetAlmanacButton(); }, 17,
         [](MWPopup* popup) { return static_cast<Almanac*>(popup)->GetCloseButton(); }},
        {"the fields on the map", [&] { return village->GetMapIcon(VillageScene::kFieldsIconTag); }, 3,
         [](MWPopup* popup) {
             return static_cast<kiln::Node*>(static_cast<EnterFieldPopup*>(popup)->GetCloseButton());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kiln::Node* button = c.button();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        dragUntilShown(button);
        tap(button);
        runFor(1.0);
        MWPopup* popup = village->FindPopup(c.popup);
        ASSERT_NE(popup, nullptr) << "the tap opened popup " << c.popup << " (" << noticeState(village) << ")";
        EXPECT_EQ(village->GetTopPopup(), popup);
        tap(c.close(popup));
        runFor(1.0);
        EXPECT_EQ(village->FindPopup(c.popup), nullptr) << "its close closed it";
        EXPECT_FALSE(village->HasOpenPopups());
        EXPECT_EQ(currentTutorial(), TutorialManager::kNoTutorial) << "the tap asked for no lesson";
    }

    // A played lesson still queued (asked for again before it ended) leaves
    // the queue at the next scene's entry: after a restart none is left.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    manager = TutorialManager::getInstance();
    for (int type : manager->GetQueue())
        EXPECT_FALSE(manager->wasTutorialPlayed(type)) << type << " played, still queued";
}

std::string firstSessionScreen(const ::testing::TestParamInfo<kiln::Size>& info)
{
    return std::to_string(static_cast<int>(info.param.width)) + "x" + std::to_string(static_cast<int>(info.param.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstSessionRoadTest, ::testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)),
                         firstSessionScreen);

} // namespace
