// A start, the first one and one after the player's first village, writes
// the tutorial's document only into a save that is there to take it: the
// start's log tells of no tutorial document that was not stored.
#include <gtest/gtest.h>

#include <string>

#include "Scenes/MainMenuScene.h"
#include "game/support/GameRoad.h"

namespace tutorial_start_log {

class TutorialStartLogTest : public gametest::GameRoad {};

TEST_F(TutorialStartLogTest, NoStartTellsOfATutorialDocumentNotStored)
{
    const std::string refused = "tutorialManager.orv was not stored";
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(startLog_.find(refused), std::string::npos) << "the first start";
    quit();
    ASSERT_NE(backAtTheMenuAfterTheFirstVillage(), nullptr);
    EXPECT_EQ(startLog_.find(refused), std::string::npos) << "a start after the first village:\n" << startLog_.substr(0, 4000);
}

} // namespace tutorial_start_log
