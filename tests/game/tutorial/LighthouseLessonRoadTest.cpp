// The island village's lighthouse lesson (57: "watch the horizon"), played
// by touches from the launch: the player who has come on to the island (the
// fifth village, over Greenvale's ford) buys the lighthouse in the shop and
// puts it up; its line comes at the end of the build. A player who quits
// before reading it hears it as the village is entered again, and once read
// it is never said again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Data/VillageDefinition.h"
#include "Tutorial/TutorialManager.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/TutorialState.h"
#include "game/support/SecondVillageRoad.h"

namespace lighthouse_lesson_road {

constexpr int kIslandVillage = 5;
constexpr int kLighthouse = 95;
constexpr int kLighthouseLesson = 57;
constexpr int kLighthouseLine = 222;

class LighthouseLessonRoadTest : public gametest::SecondVillageRoad {
protected:
    static bool said(const std::vector<int>& lines)
    {
        return std::find(lines.begin(), lines.end(), kLighthouseLine) != lines.end();
    }

    // The island entered again after a restart, the offers a returning
    // player is shown closed: the lines said meanwhile, heard.
    std::vector<int> backOnTheIsland()
    {
        VillageScene* village = continueIntoTheVillage();
        if (!village) {
            ADD_FAILURE() << "Continue leads back onto the island";
            return {};
        }
        std::vector<int> lines;
        for (int round = 0; round < 3; ++round) {
            closeTheOffers(village);
            const std::vector<int> heard = hearTheLines(4.0);
            lines.insert(lines.end(), heard.begin(), heard.end());
        }
        return lines;
    }

    // The island reached as a player who finished the villages before it;
    // what it shows on arrival answered.
    VillageScene* onTheIsland()
    {
        VillageScene* village = reachALaterVillage(kIslandVillage);
        if (!village)
            return nullptr;
        letNoticesPass();
        tapAwayDialogLines();
        return village;
    }

    // The lighthouse bought in the shop and put up on the slot the build
    // mode marks; false (a failure added) when it does not stand.
    bool putUpTheLighthouse(VillageScene* village)
    {
        if (!haveThePriceOf(village, DefinitionsManager::getInstance()->GetEntityDefinition(kLighthouse)))
            return false;
        buyBuilding(village, kLighthouse);
        if (village->GetInteractionMode() != VillageScene::kBuildMode) {
            ADD_FAILURE() << "the shop's lighthouse puts the village in build mode (" << noticeState(village) << ")";
            return false;
        }
        MapSlotDefinition* slot = markedSlot(village);
        if (!slot) {
            ADD_FAILURE() << "the build mode marks a slot for the lighthouse";
            return false;
        }
        placeOn(village, slot);
        return village->GetInteractionMode() == VillageScene::kNormalMode &&
               village->GetVillageDefinition()->GetEntityCount(kLighthouse) == 1;
    }
};

TEST_F(LighthouseLessonRoadTest, TheLighthousePutUpTellsTheIslandersToWatchTheHorizon)
{
    VillageScene* village = onTheIsland();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kIslandVillage);
    EXPECT_FALSE(gametest::tutorials()->wasTutorialPlayed(kLighthouseLesson)) << "no lighthouse yet, no word of it";

    ASSERT_TRUE(putUpTheLighthouse(village));
    EXPECT_TRUE(said(hearTheLines())) << "the lighthouse's line at the end of its build; " << noticeState(village);
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kLighthouseLesson));

    // Said once: the island entered again says nothing of it.
    EXPECT_FALSE(said(backOnTheIsland())) << "the line is said once";
    EXPECT_EQ(gametest::tutorials()->GetPlayCount(kLighthouseLesson), 1);
}

TEST_F(LighthouseLessonRoadTest, AGameQuitBeforeTheLineIsReadHearsItAtTheNextEntry)
{
    VillageScene* village = onTheIsland();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(putUpTheLighthouse(village));
    // The player quits with the line still on screen.
    runFor(2.0);
    ASSERT_FALSE(gametest::tutorials()->wasTutorialPlayed(kLighthouseLesson));

    EXPECT_TRUE(said(backOnTheIsland())) << "the standing lighthouse's line as the island is entered";
    EXPECT_EQ(gametest::tutorials()->GetPlayCount(kLighthouseLesson), 1);
}

} // namespace lighthouse_lesson_road
