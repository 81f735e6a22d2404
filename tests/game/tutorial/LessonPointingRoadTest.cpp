// Each lesson points at what it names, as a new player sees it from the
// main menu on: the camp's lesson opens the shop on the camp, its panel's
// purchase under the finger and its cell in view; the signpost's the same
// for the carved signpost; the influence counter's finger stands on the
// counter, whose tooltip then tells what influence is.
#include <gtest/gtest.h>

#include "Data/EntityDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopPopup.h"
#include "kiln/extensions/TableView.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "game/support/ShowsText.h"
#include "game/support/WorldBox.h"
#include "game/tutorial/FirstSessionPlay.h"

namespace lesson_pointing_road {

constexpr int kCampLesson = 2;
constexpr int kCamp = 96;
constexpr int kSignpostLesson = 9;
constexpr int kCarvedSignpost = 169;
constexpr int kInfluenceLesson = 46;

class LessonPointingRoadTest : public gametest::FirstSessionPlay {
protected:
    // The bot plays on until the lesson is current and the bar's finger
    // shows on a button, the lines said.
    bool upToTheBarsFinger(int lesson)
    {
        return stepUntil(120, [lesson] {
            MWScene* scene = runningScene();
            BottomMenuBar* bar = scene ? scene->GetBottomMenuBar() : nullptr;
            return currentTutorial() == lesson && bar && bar->GetFinger() && bar->GetFinger()->getOpacity() == 255 &&
                !gametest::dialogLineWaiting() && !scene->HasOpenPopups();
        });
    }

    // The button under the bar's finger tapped; the shop it opens shows the
    // entity: selected, in view, the finger on its purchase.
    void expectTheShopOpensOn(VillageScene* village, int entity)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        kiln::Node* button = bar->GetFinger()->getParent();
        ASSERT_NE(button, nullptr);
        tap(button);
        runFor(1.0);
        auto* shop = dynamic_cast<ShopPopup*>(village->FindPopup(1));
        ASSERT_NE(shop, nullptr) << "the pointed button opens the shop";
        ASSERT_NE(shop->GetSelectedEntity(), nullptr);
        EXPECT_EQ(shop->GetSelectedEntity()->id, entity) << "the shop opens on the lesson's entity";
        EntityTableCell* cell = entityCell(shop, entity);
        ASSERT_NE(cell, nullptr) << "its cell is in view";
        kiln::extension::TableView* table = shop->GetTable();
        const kiln::Vec2 low = table->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Vec2 high = table->convertToWorldSpace(kiln::Vec2(table->getViewSize().width, table->getViewSize().height));
        const kiln::Rect list(low.x, low.y, high.x - low.x, high.y - low.y);
        const kiln::Rect box = gametest::worldBox(cell);
        EXPECT_TRUE(list.containsPoint(kiln::Vec2(box.getMidX(), box.getMidY()))) << "inside the list's view";
        // A list that fits its view keeps its rows from the top.
        const kiln::Node* container = shop->GetTable()->getContainer();
        if (container->getContentSize().height <= shop->GetTable()->getViewSize().height) {
            EXPECT_NE(entityCell(shop, shop->GetDataSource()->GetEntities().front()->id), nullptr);
            EXPECT_GT(gametest::worldBox(entityCell(shop, shop->GetDataSource()->GetEntities().front()->id)).getMaxY(),
                      list.getMaxY() - ShopDataSource::kFirstRowHeight)
                << "the first row stands at the top";
        }
        auto* panel = dynamic_cast<VillageEntityInfoNode*>(shop->GetInfoPanel());
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(shownFinger(panel), nullptr) << "the finger stands on its purchase";
    }
};

TEST_F(LessonPointingRoadTest, TheCampsLessonOpensTheShopOnTheCamp)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(upToTheBarsFinger(kCampLesson)) << seen();
    expectTheShopOpensOn(village, kCamp);
}

TEST_F(LessonPointingRoadTest, TheSignpostsLessonOpensTheShopOnTheCarvedSignpost)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(upToTheBarsFinger(kSignpostLesson)) << seen();
    expectTheShopOpensOn(village, kCarvedSignpost);
}

TEST_F(LessonPointingRoadTest, TheInfluenceFingerStandsOnTheCounter)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(stepUntil(120, [] { return currentTutorial() == kInfluenceLesson && !gametest::dialogLineWaiting(); }))
        << seen();
    runFor(2.0);
    TopBar* bar = TopBar::GetCurrent();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->HasInfluenceFinger());
    FingerPointer* finger = shownFinger(village);
    ASSERT_NE(finger, nullptr) << "the finger shows";
    const kiln::Vec2 at = finger->getParent()->convertToWorldSpace(finger->getPosition());
    EXPECT_TRUE(insideTheWindow(finger)) << "at " << at.x << ", " << at.y;
    EXPECT_LT(at.distance(bar->GetInfluenceIconWorldPosition()), 40.0f) << "beside the counter";
    // Its tap shows the counter's tooltip, in words, and ends the lesson.
    tapAt(at);
    runFor(1.0);
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(kInfluenceLesson));
    LocalisationManager* texts = LocalisationManager::getInstance();
    ASSERT_NE(texts, nullptr);
    for (const char* key : {"tooltip_influence_h", "tooltip_influence_2_1", "tooltip_influence_2_2"}) {
        EXPECT_NE(texts->GetText(key), key) << "our texts have " << key;
        EXPECT_TRUE(gametest::showsText(village, texts->GetText(key))) << "the tooltip says " << key;
    }
}

} // namespace lesson_pointing_road
