// The village's tutorial suggestions on the first village reached from the
// main menu: each one's hand, the game event that means done, the ones that
// do not, and the scene's change that ends every wait.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Tutorial/FingerPointer.h"
#include "UI/BottomMenuBar.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/TutorialState.h"
#include "kiln/2d/Sprite.h"

namespace {

// Runs the village's tutorial suggestions directly on a live village scene and checks when their
// callbacks fire and what they leave behind. Each test first reaches a village with no lesson of
// its own pointing, then starts suggestions and lets frames run. What ends a wait is a posted
// event, a tap, a missing building or a change of scene. The outcome is read from the callback's
// local state, the village's listener count and the hands found in the node tree.
class VillageSuggestionsRoadTest : public gametest::GameRoad {
protected:
    // The first village with every first lesson counted as played, so that
    // only the suggestion under test points.
    VillageScene* quietVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        // Arrival notices and dialog lines are cleared first, so that they do not stand over the
        // map when a suggestion starts.
        letNoticesPass();
        tapAwayDialogLines();
        runFor(0.5);
        return village;
    }

    // Set at the menu, before the village is entered: the ship's lesson (1) starts on the first
    // visit, and its hand and listener would upset the counts below.
    void onMenuShown() override { gametest::resetTutorials({1, 2, 3, 4, 33, 55, 56}); }

    static int shownHands(kiln::Node* node)
    {
        // Walks the whole subtree below the node, not counting the node itself. A finger at
        // opacity 0 adds nothing, though its children are still searched. The node must not be
        // null.
        int count = 0;
        for (kiln::Node* child : node->getChildren()) {
            if (dynamic_cast<FingerPointer*>(child) && child->getOpacity() > 0)
                ++count;
            count += shownHands(child);
        }
        return count;
    }

    // What the game posts when a build mode placed the entity, and when the
    // shop changes its mode.
    static ORVEvent* placed(int id)
    {
        return new ORVEvent("BuildModeEnded", kORVEventBuildModeEnded,
                            new ORVEventData<EntityDefinition*>(DefinitionsManager::getInstance()->GetEntityDefinition(id)));
    }
    static ORVEvent* shopMode(int mode)
    {
        return new ORVEvent("ChangedShopMode", kORVEventChangedShopMode, new ORVEventData<int>(mode));
    }
};

// Each suggestion, the events it ignores and the one that ends it.
TEST_F(VillageSuggestionsRoadTest, EachSuggestionEndsOnItsOwnEventOnly)
{
    VillageScene* village = quietVillage();
    ASSERT_NE(village, nullptr);
    // Held by shared pointer and copied into the callback, so the counter lives as long as any
    // callback the village still keeps.
    auto calls = std::make_shared<int>(0);
    const auto count = [calls] { ++*calls; };
    const struct Row {
        const char* what;
        std::function<void()> start;
        // Factories rather than ready events: each event is made only at the moment it is
        // dispatched.
        std::function<ORVEvent*()> ignored;
        std::function<ORVEvent*()> ending;
    } rows[] = {
        {"buying the camp", [&] { village->TutorialSuggestBuyingEntity(96, count); },
         [&] { return placed(1001); }, [&] { return placed(96); }},
        {"hiring a farmhand", [&] { village->TutorialSuggestBuyingEntity(2130, count); },
         [&] { return placed(96); }, [&] { return placed(2130); }},
        {"opening the market", [&] { village->TutorialSuggestOpeningMarket(count); },
         [&] { return shopMode(1); }, [&] { return shopMode(4); }},
        {"swiping", [&] { village->TutorialSuggestSwipe(count); },
         [&] { return shopMode(1); }, [&] { return new ORVEvent("s", kORVEventVillageScrollStarted); }},
    };
    // The rows share one village, so each must leave no listener or the next would not count
    // exactly 1. Placing 96 ends the first row, yet the second, waiting for 2130, must ignore the
    // same event.
    for (const Row& row : rows) {
        *calls = 0;
        row.start();
        runFor(0.5);
        EXPECT_EQ(village->GetTutorialListenerCount(), 1u) << row.what;
        dispatchEvent(row.ignored());
        EXPECT_EQ(*calls, 0) << row.what;
        dispatchEvent(row.ending());
        // No frame runs between dispatch and check, so the callback has to come from within the
        // dispatch.
        EXPECT_EQ(*calls, 1) << row.what;
        EXPECT_EQ(village->GetTutorialListenerCount(), 0u) << row.what << ": its wait is gone";
        // The listener must be gone at once, but the hand is given half a second to disappear.
        runFor(0.5);
        EXPECT_EQ(village->GetBottomMenuBar()->GetFinger(), nullptr) << row.what;
        EXPECT_EQ(shownHands(village), 0) << row.what << ": no hand is left";
    }
}

TEST_F(VillageSuggestionsRoadTest, TappingABuildingThatStandsNowhereReportsFalseAtOnce)
{
    VillageScene* village = quietVillage();
    ASSERT_NE(village, nullptr);
    // Starting at "none" tells a callback that never came from one that reported false.
    std::string reported = "none";
    testing::internal::CaptureStdout();
    village->TutorialSuggestClickingOnEntity(4242, [&reported](bool clicked) { reported = clicked ? "true" : "false"; });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reported, "false");
    EXPECT_NE(log.find("VillageScene::TutorialSuggestCollectingBonusDrop no entity with id 4242 found"), std::string::npos);
    EXPECT_EQ(village->GetTutorialTouchListener(), nullptr);
    EXPECT_EQ(shownHands(village), 0);
}

// The map icons' suggestions show their hand while no popup is open, and
// the fields' suggestion opens the popup that points at its enter button.
TEST_F(VillageSuggestionsRoadTest, TheFieldsHandHidesBehindPopupsAndItsIconOpensThePointingPopup)
{
    VillageScene* village = quietVillage();
    ASSERT_NE(village, nullptr);
    bool done = false;
    village->TutorialSuggestEnteringFields([&done] { done = true; });
    runFor(0.5);
    // Used as the expected number of hands: 0 entities available gives 1, 3 available give 0, so
    // the check holds whatever the player can afford.
    const int nothingToBuild = village->GetVillageDefinition()->CountAllAvailableEntities() == 0;
    EXPECT_EQ(shownHands(village->GetMapNode()), nothingToBuild) << "the hand shows once nothing is left to buy";
    kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
    ASSERT_NE(fields, nullptr);
    dragUntilShown(fields);
    tap(fields);
    runFor(1.0);
    MWPopup* popup = village->FindPopup(3);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shownHands(village->GetMapNode()), 0) << "the map's hand hides behind the popup";
    EXPECT_EQ(shownHands(popup), 1) << "the popup points at its enter button";
    // Opening the popup is only halfway; the suggestion's callback has not run yet.
    EXPECT_FALSE(done);
}

TEST_F(VillageSuggestionsRoadTest, LeavingTheVillageEndsEveryWait)
{
    VillageScene* village = quietVillage();
    ASSERT_NE(village, nullptr);
    // A count rather than a flag, so that a callback run twice would show.
    int fields = 0;
    std::string ship = "none";
    village->TutorialSuggestEnteringFields([&fields] { ++fields; });
    village->TutorialSuggestClickingOnEntity(118, [&ship](bool clicked) { ship = clicked ? "true" : "false"; });
    village->TutorialSuggestOpeningEnterSeaPopup();
    village->TutorialSuggestOpeningEnterMinePopup(true);
    runFor(0.5);
    // One listener for each of the four suggestions: they wait side by side, and none replaces
    // another.
    EXPECT_EQ(village->GetTutorialListenerCount(), 4u);
    EXPECT_NE(village->GetTutorialTouchListener(), nullptr);
    // From here on only the locals are read, since the village scene has been left.
    ASSERT_NE(enterTheFarm(village), nullptr);
    EXPECT_EQ(fields, 1) << "the fields' suggestion ends with the scene";
    EXPECT_EQ(ship, "false") << "the building was never tapped";
}

} // namespace
