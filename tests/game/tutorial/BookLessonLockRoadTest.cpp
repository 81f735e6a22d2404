// The book's lesson (the story challenges, type 42) locks every touch but
// the bar's book button. A new player who opens the shop while the
// influence counter's lesson waits (any popup ends that lesson) hears the
// book's lines over the shop and may buy the carved signpost there: the
// build mode slides the bar and its book button away, and the lock must
// not hold while the button is gone. Played by touches on both phone
// screens, from the main menu to the village's end of the session.
#include <gtest/gtest.h>

#include <string>

#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "game/tutorial/FirstSessionPlay.h"
#include "kiln/base/EventListenerTouch.h"

namespace {

constexpr int kInfluenceLesson = 46;
constexpr int kBookLesson = 42;
constexpr int kCarvedSignpost = 169;

class BookLessonLockRoadTest : public gametest::FirstSessionPlay, public ::testing::WithParamInterface<kiln::Size> {
protected:
    void SetUp() override
    {
        screenSize_ = GetParam();
        FirstSessionPlay::SetUp();
    }

    static kiln::EventListenerTouchOneByOne* lockOf(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? bar->GetForcingListener() : nullptr;
    }
};

TEST_P(BookLessonLockRoadTest, ASignpostBoughtWhileTheBookLessonWaitsIsPlacedAndTheLessonGoesOn)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    // The lessons lead the player from the ship to the camp; the camp's
    // herald has spoken, and the influence counter's lesson is current.
    ASSERT_TRUE(stepUntil(90, [] {
        return currentTutorial() == kInfluenceLesson && !gametest::dialogLineWaiting();
    })) << "the lessons led to the influence counter's; " << seen();

    // The player opens the buildings shop instead: the influence lesson
    // ends, and the book's lesson speaks over the shop.
    ShopPopup* shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr);
    runFor(1.0);
    EXPECT_EQ(currentTutorial(), kBookLesson) << seen();
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_NE(lockOf(village), nullptr) << "the book's lesson locks the touches to the book";
    EXPECT_FALSE(lockOf(village)->isEnabled()) << "not while the shop is open";

    // The carved signpost bought in the open shop: the build mode slides the
    // bar away, and the lock with it.
    ASSERT_TRUE(selectEntity(shop, kCarvedSignpost)) << "the shop offers the carved signpost";
    tap(shop->GetInfoPanel()->GetBuyButton());
    runFor(1.0);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_FALSE(lockOf(village)->isEnabled()) << "no lock while the book's button is slid away";
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr);
    placeOn(village, slot);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode) << "the taps on the spot placed it";
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kCarvedSignpost), 1);

    // The bar back, the lock holds again and leads into the book.
    runFor(1.0);
    ASSERT_NE(lockOf(village), nullptr);
    EXPECT_TRUE(lockOf(village)->isEnabled()) << "the book's button shows again";
    EXPECT_EQ(currentTutorial(), kBookLesson);

    // The bot plays the rest of the session: the book, the farm, the village.
    ASSERT_TRUE(playOn());
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(kBookLesson)) << seen();
}

std::string screenName(const ::testing::TestParamInfo<kiln::Size>& info)
{
    return std::to_string(static_cast<int>(info.param.width)) + "x" + std::to_string(static_cast<int>(info.param.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, BookLessonLockRoadTest,
                         ::testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)), screenName);

} // namespace
