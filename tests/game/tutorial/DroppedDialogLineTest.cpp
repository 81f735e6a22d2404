// A lesson's dialog line whose notice cannot be built when its turn comes
// (here its dialog row is gone from the loaded tables): the line is not
// counted as read, it may be queued again in this run, and its lesson is
// handed back to the queue instead of counting as played unseen. A unit
// test of the tutorial manager and the notice queue, in the first village
// of a real start; it claims nothing about the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Notifications/PNManager.h"
#include "Tutorial/TutorialManager.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/TutorialState.h"

namespace dropped_dialog_line {

constexpr int kClosedVillageLesson = 51;
constexpr int kClosedVillageLine = 195;

class DroppedDialogLineTest : public gametest::GameRoad {};

TEST_F(DroppedDialogLineTest, ALineThatCannotBeShownHandsItsLessonBackUnplayed)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    tapAwayDialogLines();
    gametest::resetTutorials({1, 2, 4, 22, 33, 46});
    TutorialManager* manager = gametest::tutorials();
    // The notices held back, the lesson's line waits in the queue.
    village->SetNotificationsEnabled(false);
    manager->playOrQueueTutorial(village, kClosedVillageLesson);
    ASSERT_EQ(manager->GetCurrentTutorial(), kClosedVillageLesson);
    ASSERT_TRUE(manager->IsDialogSectionQueued(kClosedVillageLine, 0));
    {
        gametest::DroppedDialog gone(kClosedVillageLine);
        ASSERT_TRUE(gone.Dropped());
        village->SetNotificationsEnabled(true);
        runFor(1.0);
        EXPECT_EQ(PNManager::getInstance()->GetCurrentNotification(), nullptr) << "nothing could be shown";
    }
    EXPECT_FALSE(manager->wasTutorialPlayed(kClosedVillageLesson)) << "not played unseen";
    EXPECT_EQ(manager->GetDialogDisplayedCount(kClosedVillageLine, 0), 0) << "the line not counted as read";
    EXPECT_FALSE(manager->IsDialogSectionQueued(kClosedVillageLine, 0)) << "the line may be queued again";
    EXPECT_NE(manager->GetCurrentTutorial(), kClosedVillageLesson);
    const std::vector<int>& queue = manager->GetQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), kClosedVillageLesson), queue.end()) << "handed back";

    // Asked for again with its dialog back, the lesson shows its line.
    manager->playOrQueueTutorial(village, kClosedVillageLesson);
    EXPECT_EQ(manager->GetCurrentTutorial(), kClosedVillageLesson);
    EXPECT_TRUE(manager->IsDialogSectionQueued(kClosedVillageLine, 0));
    tapAwayDialogLines();
    EXPECT_TRUE(manager->wasTutorialPlayed(kClosedVillageLesson));
}

} // namespace dropped_dialog_line
