// The fields' lesson (type 5, the chains' message popup) as a new player
// meets it on entering the first farm, played by touches from the main
// menu: it comes before the player's first chain, and when a popup is in
// front (the leave question of a quick back key) it waits behind it and
// shows once the way is clear, once.
#include <gtest/gtest.h>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "UI/ConfirmationPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/MessagePopup.h"
#include "Village/VillageScene.h"
#include "game/tutorial/FirstSessionPlay.h"

namespace fields_lesson_road {

constexpr int kFieldsLesson = 5;
constexpr int kFieldsLessonPopup = 26;
constexpr int kEnterFieldsLesson = 3;

class FieldsLessonRoadTest : public gametest::FirstSessionPlay {
protected:
    // The first village's lessons played up to the way into the fields.
    VillageScene* upToTheFields()
    {
        if (!reachTheFirstVillage())
            return nullptr;
        if (!stepUntil(120, [] { return currentTutorial() == kEnterFieldsLesson; })) {
            ADD_FAILURE() << "the lessons led to the fields; " << seen();
            return nullptr;
        }
        return dynamic_cast<VillageScene*>(runningScene());
    }
};

TEST_F(FieldsLessonRoadTest, TheFieldsLessonComesBeforeTheFirstChain)
{
    VillageScene* village = upToTheFields();
    ASSERT_NE(village, nullptr);
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr);
    runFor(3.0);
    EXPECT_NE(farm->FindPopup(kFieldsLessonPopup), nullptr) << "the chains' lesson shows on arrival";
    EXPECT_EQ(currentTutorial(), kFieldsLesson);
    closeLessonPopup(farm);
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(kFieldsLesson));
}

// The back key pressed as the farm comes in (the calendar still flying in):
// the leave question is in front when the lesson comes, so its popup waits
// behind the question, and shows once the player stays, before any chain.
TEST_F(FieldsLessonRoadTest, BehindTheLeaveQuestionTheFieldsLessonWaitsAndShowsOnceThePlayerStays)
{
    VillageScene* village = upToTheFields();
    ASSERT_NE(village, nullptr);
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr);
    ASSERT_FALSE(TutorialManager::getInstance()->wasTutorialPlayed(kFieldsLesson));
    ASSERT_EQ(farm->FindPopup(kFieldsLessonPopup), nullptr) << "the lesson has not come yet";
    farm->OnBackButton(nullptr);
    runFor(0.5);
    auto* question = dynamic_cast<ConfirmationPopup*>(farm->FindPopup(20));
    ASSERT_NE(question, nullptr) << "the back key asks whether to leave";
    runFor(3.0);
    EXPECT_EQ(farm->FindPopup(kFieldsLessonPopup), nullptr) << "not over the question";
    EXPECT_EQ(currentTutorial(), kFieldsLesson) << "the lesson waits behind the question";
    ASSERT_NE(question->GetCancelButton(), nullptr);
    tap(question->GetCancelButton());
    runFor(1.0);
    ASSERT_NE(farm->FindPopup(kFieldsLessonPopup), nullptr) << "the chains' lesson follows the question";
    EXPECT_FALSE(farm->IsPopupTypeQueued(kFieldsLessonPopup)) << "one copy";
    EXPECT_EQ(chainsPlayed(), 0) << "before the first chain";
    closeLessonPopup(farm);
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(kFieldsLesson));
    EXPECT_EQ(farm->FindPopup(kFieldsLessonPopup), nullptr);
    EXPECT_FALSE(farm->IsPopupTypeQueued(kFieldsLessonPopup));
}

} // namespace fields_lesson_road
