// The signpost's lesson belongs to the first village: a player who moved on
// to the second, carved signpost or not, is never sent to buy one there.
#include <gtest/gtest.h>

#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "Village/VillageScene.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/TutorialState.h"

namespace {

class SignpostLessonRoadTest : public gametest::SecondVillageRoad {};

TEST_F(SignpostLessonRoadTest, TheLessonDeclinesInTheSecondVillageAndLeavesItsCaravanAlone)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kSecondVillage);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    gametest::resetTutorials();
    const size_t listening = village->GetTutorialListenerCount();
    EXPECT_FALSE(manager->playTutorial(village, 9));
    EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_TRUE(village->IsCaravanAllowed()) << "the caravan is not held back";
    EXPECT_EQ(village->GetTutorialListenerCount(), listening) << "nothing left waiting";
    EXPECT_EQ(village->GetBottomMenuBar() ? village->GetBottomMenuBar()->GetFinger() : nullptr, nullptr);
}

} // namespace
