// The painter's lesson (40, "Village painter"), played by touches from the
// launch: on the moor (village 7) the town hall is not standing yet; the
// player buys it in the shop and puts it up, and at the end of the build
// the lesson's finger stands on the new town hall; a tap on it opens the
// building's menu, where the finger points at the paint button.
#include <gtest/gtest.h>

#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Tutorial/TutorialManager.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"
#include "game/support/TutorialState.h"
#include "game/support/SecondVillageRoad.h"

namespace painter_lesson_road {

constexpr int kMoor = 7;
constexpr int kTownHall = 118;
constexpr int kPainterLesson = 40;

class PainterLessonRoadTest : public gametest::SecondVillageRoad {};

TEST_F(PainterLessonRoadTest, TheTownHallPutUpOnTheMoorPointsThePlayerAtItsPaintButton)
{
    VillageScene* village = reachALaterVillage(kMoor);
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    tapAwayDialogLines();
    VillageDefinition* moor = village->GetVillageDefinition();
    ASSERT_EQ(moor->GetId(), kMoor);
    ASSERT_EQ(moor->GetEntityCount(kTownHall), 0) << "the moor's town hall is the player's to put up";
    EXPECT_FALSE(gametest::tutorials()->wasTutorialPlayed(kPainterLesson));

    ASSERT_TRUE(haveThePriceOf(village, DefinitionsManager::getInstance()->GetEntityDefinition(kTownHall)));
    buyBuilding(village, kTownHall);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode) << noticeState(village);
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr) << "the build mode marks the town hall's spot";
    placeOn(village, slot);
    ASSERT_EQ(moor->GetEntityCount(kTownHall), 1);
    runFor(1.0);
    EXPECT_EQ(gametest::tutorials()->GetCurrentTutorial(), kPainterLesson)
        << "the painter's lesson follows the build; " << noticeState(village);

    tapBuilding(village, slot);
    runFor(1.0);
    VillageBuildingMenu* menu = village->GetBuildingMenu();
    ASSERT_NE(menu, nullptr) << "a tap on the town hall opens its menu";
    EXPECT_NE(menu->getTutorialPointer(), nullptr) << "the finger points at the paint button";
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kPainterLesson));
}

} // namespace painter_lesson_road
