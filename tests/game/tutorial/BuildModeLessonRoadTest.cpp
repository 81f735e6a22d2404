// The third village's swipe lesson (type 41) as a returning player meets it:
// a building bought in the shop puts the village in build mode, which holds
// the notices back; the lesson's line is one of the few that show all the
// same, and the swipe it asks for ends the lesson. Other notices stay back
// until the building is placed.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "kiln/base/Director.h"
#include "game/support/TutorialState.h"
#include "game/support/SecondVillageRoad.h"

namespace {

constexpr int kThirdVillage = 3;
constexpr int kSwipeLesson = 41;
constexpr int kSwipeLine = 127;

class BuildModeLessonRoadTest : public gametest::SecondVillageRoad {
protected:
    // The third village with gold to build, bought in the shop, every
    // lesson seen but the swipe's.
    VillageScene* thirdVillage()
    {
        VillageScene* village = reachALaterVillage(kThirdVillage);
        if (!village || !buyGold(village, 1000))
            return nullptr;
        letNoticesPass();
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        std::vector<int> played;
        for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
            if (type != kSwipeLesson)
                played.push_back(type);
        gametest::resetTutorials();
        gametest::markTutorialsPlayed(played);
        runFor(0.5);
        return village;
    }

    // The lesson's swipe hand on the scene, shown, or null.
    static FingerPointer* swipeHand(VillageScene* village)
    {
        for (kiln::Node* child : village->getChildren())
            if (auto* hand = dynamic_cast<FingerPointer*>(child); hand && hand->isVisible() && hand->getOpacity() > 0)
                return hand;
        return nullptr;
    }

    static int shownDialog()
    {
        auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
        return line && line->GetDialog() ? line->GetDialog()->GetId() : -1;
    }
};

TEST_F(BuildModeLessonRoadTest, TheSwipeLessonsLineShowsWhileBuildModeHoldsNoticesBack)
{
    VillageScene* village = thirdVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kThirdVillage);
    std::set<int> buildings;
    village->GetVillageDefinition()->CountBuyableEntities(VillageDefinition::kBuilding, &buildings, true);
    ASSERT_FALSE(buildings.empty()) << "the third village offers a building to a player with gold";

    buyBuilding(village, *buildings.begin());
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_FALSE(village->AreNotificationsEnabled()) << "build mode holds the notices back";
    // The herald comes with taxes meanwhile: his notice waits for the mode.
    dispatchEvent(new ORVEvent("taxes", kORVEventTaxesReady, new ORVEventData<int>(kThirdVillage)));
    runFor(1.0);
    EXPECT_EQ(gametest::tutorials()->GetCurrentTutorial(), kSwipeLesson);
    EXPECT_EQ(shownDialog(), kSwipeLine) << "the lesson's line shows although notices are held back";

    tapAwayDialogLines();
    EXPECT_NE(shownDialog(), kSwipeLine);
    EXPECT_EQ(PNManager::getInstance()->GetCurrentNotification(), nullptr) << "the herald still waits";
    EXPECT_FALSE(PNManager::getInstance()->QueuedKinds().empty());
    EXPECT_FALSE(gametest::tutorials()->wasTutorialPlayed(kSwipeLesson)) << "the swipe is still to come";

    // The building put up ends the mode: the herald has his turn, then the
    // hand shows the swipe, and a swipe of the map ends the lesson.
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr);
    placeOn(village, slot);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    runFor(2.0);
    EXPECT_NE(PNManager::getInstance()->GetCurrentNotification(), nullptr) << "the herald has his turn";
    // The player sends him away with the back key.
    for (int i = 0; i < 5 && !PNManager::getInstance()->AreNotificationsFinished(); ++i) {
        village->OnBackButton(nullptr);
        runFor(1.0);
    }
    ASSERT_TRUE(PNManager::getInstance()->AreNotificationsFinished()) << noticeState(village);
    ASSERT_NE(swipeHand(village), nullptr) << "the hand shows the swipe once the notices are done";
    EXPECT_EQ(gametest::tutorials()->GetCurrentTutorial(), kSwipeLesson);
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    dragMap(kiln::Vec2(win.width * 0.6f, win.height * 0.5f), kiln::Vec2(-200, 0));
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kSwipeLesson));
    runFor(1.0);
    EXPECT_EQ(swipeHand(village), nullptr);
}

} // namespace
