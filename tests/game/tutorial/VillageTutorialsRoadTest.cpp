// The first village's lessons as a new player meets them from the main
// menu: the hand over the ship, the camp bought through the shop, then the
// hand on the fields; the carved signpost the camp's herald asks for, put up
// and tapped to name the village; and the lessons that wait when their
// village, popup or building is not there.
#include <gtest/gtest.h>

#include "BoardScene/EnterFieldPopup.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "kiln/2d/Label.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/TutorialState.h"
#include "game/village/ShopRoad.h"

namespace {

constexpr int kShip = 120;
constexpr int kCamp = 96;
constexpr int kSignpost = 121;
constexpr int kCarvedSignpost = 169;
constexpr int kHandTag = 310;

class VillageTutorialsRoadTest : public gametest::ShopRoad {
protected:
    // The tutorial's hand over the map, shown (faded in), or null.
    static FingerPointer* mapHand(VillageScene* village)
    {
        kiln::Node* map = village ? village->GetMapNode() : nullptr;
        if (!map)
            return nullptr;
        for (kiln::Node* child : map->getChildren())
            if (auto* hand = dynamic_cast<FingerPointer*>(child); hand && child->getTag() == kHandTag &&
                child->getOpacity() > 0)
                return hand;
        return nullptr;
    }

    static MapSlotDefinition* slotOf(VillageScene* village, int entity)
    {
        for (auto& [id, slot] : village->GetLayout().slots)
            if (slot->GetCurrentEntityId() == entity)
                return slot.get();
        return nullptr;
    }

    // Where the building is drawn (a pixel of its picture), in the world.
    static kiln::Vec2 drawnPointOf(MapSlotDefinition* slot)
    {
        kiln::Node* graphics = slot->graphics;
        const kiln::Rect box = graphics->getBoundingBox();
        for (int row = 5; row >= 1; --row)
            for (int column = 1; column <= 5; ++column) {
                const kiln::Vec2 inParent(box.origin.x + box.size.width * column / 6,
                                          box.origin.y + box.size.height * row / 6);
                const kiln::Vec2 world = graphics->getParent()->convertToWorldSpace(inParent);
                if (isNodePixelDrawnAt(graphics, graphics->convertToNodeSpace(world)))
                    return world;
            }
        ADD_FAILURE() << "no drawn pixel on slot " << slot->id;
        return graphics->convertToWorldSpace(kiln::Vec2::ZERO);
    }

    // A new player in the first village with its welcome said.
    VillageScene* newPlayersVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        letNoticesPass();
        tapAwayDialogLines();
        runFor(1.0);
        return village;
    }

    // The building bought in build mode placed on a slot: the marker tapped
    // once to preview, once more to build, and the building's time run.
    void placeOn(VillageScene* village, MapSlotDefinition* slot)
    {
        tapSlot(village, slot);
        runFor(0.5);
        tapSlot(village, slot);
        runFor(4.0);
    }

    // A new player's road up to the camp: the ship's drop collected, a
    // return with gold from the fields, the camp bought and placed.
    VillageScene* villageWithTheCamp()
    {
        VillageScene* village = newPlayersVillage();
        if (!village || !slotOf(village, kShip))
            return nullptr;
        letTheRewardPass(village);
        tapAt(drawnPointOf(slotOf(village, kShip)));
        runFor(2.0);
        Profile::getInstance()->AddCurrency(CurrencyGold, 100, "test");
        Profile::getInstance()->SaveWithAchievements();
        runFor(1.0);
        village = continueIntoTheVillage();
        if (!village)
            return nullptr;
        letNoticesPass();
        tapAwayDialogLines();
        runFor(1.0);
        buyBuilding(village, kCamp);
        MapSlotDefinition* free = nullptr;
        for (auto& [id, slot] : village->GetLayout().slots)
            if (!free && village->GetSlotMarker(slot.get()))
                free = slot.get();
        if (!free || testing::Test::HasFatalFailure())
            return nullptr;
        placeOn(village, free);
        return village->GetVillageDefinition()->GetEntityCount(kCamp) == 1 ? village : nullptr;
    }
};

TEST_F(VillageTutorialsRoadTest, TheShipsHandThenTheCampThenTheFieldsLeadTheNewPlayerOn)
{
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCurrentTutorial(), 1) << "the ship's lesson starts on the first visit";

    // The hand stands over the ship; a drag of the map is no tap.
    MapSlotDefinition* ship = slotOf(village, kShip);
    ASSERT_NE(ship, nullptr) << "the first village's ship lies at its jetty";
    FingerPointer* hand = mapHand(village);
    ASSERT_NE(hand, nullptr) << "the hand shows over the ship";
    const kiln::Vec2 onShip = ship->graphics->convertToWorldSpace(
        kiln::Vec2(ship->graphics->getContentSize().width / 2, ship->graphics->getContentSize().height / 2));
    EXPECT_LT(hand->getParent()->convertToWorldSpace(hand->getPosition()).distance(onShip), 1.0f);
    dragUntilShown(ship->graphics);
    EXPECT_EQ(manager->GetCurrentTutorial(), 1) << "dragging the map over the ship is not tapping it";
    EXPECT_NE(mapHand(village), nullptr);

    letTheRewardPass(village);
    tapAt(drawnPointOf(ship));
    runFor(2.0);
    EXPECT_TRUE(manager->wasTutorialPlayed(1)) << "tapping the ship collects its drop and ends the lesson";
    EXPECT_EQ(mapHand(village), nullptr) << "the ship's hand is gone";
    EXPECT_EQ(village->GetTutorialTouchListener(), nullptr);

    // A new player has no gold yet: the camp's lesson waits for a visit
    // with enough of it (back from the fields), then points at the shop.
    EXPECT_NE(manager->GetCurrentTutorial(), 2);
    Profile::getInstance()->AddCurrency(CurrencyGold, 100, "test");
    Profile::getInstance()->SaveWithAchievements();
    runFor(1.0);
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    tapAwayDialogLines();
    runFor(1.0);
    manager = gametest::tutorials();
    EXPECT_EQ(manager->GetCurrentTutorial(), 2)
        << "gold " << Profile::getInstance()->GetCurrencyAmount(CurrencyGold) << ", buildings to buy "
        << village->GetVillageDefinition()->CountAvailableEntities(VillageDefinition::kBuilding, nullptr, true);
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->GetFinger(), nullptr) << "the bottom bar points at the buildings";
    buyBuilding(village, kCamp);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_EQ(manager->GetCurrentTutorial(), 2) << "bought is not yet built";
    MapSlotDefinition* free = nullptr;
    for (auto& [id, slot] : village->GetLayout().slots)
        if (!free && village->GetSlotMarker(slot.get()))
            free = slot.get();
    ASSERT_NE(free, nullptr);
    tapSlot(village, free);
    runFor(0.5);
    tapSlot(village, free);
    runFor(4.0);
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kCamp), 1);
    EXPECT_TRUE(manager->wasTutorialPlayed(2)) << "the camp placed ends its lesson";
    EXPECT_EQ(bar->GetFinger(), nullptr);

    // The camp's herald asks for the carved signpost; the player taps the
    // line away.
    letTheRewardPass(village);
    EXPECT_TRUE(gametest::dialogLineWaiting()) << "the camp's herald speaks";
    tapAwayDialogLines();
    runFor(1.0);

    // The influence counter's lesson follows, its finger on the counter:
    // the player taps the counter and reads what influence is.
    if (manager->GetCurrentTutorial() == 46) {
        letTheRewardPass(village);
        tapAt(TopBar::GetCurrent()->GetInfluenceIconWorldPosition());
        runFor(1.0);
        EXPECT_TRUE(manager->wasTutorialPlayed(46)) << "the counter's tooltip ends the influence lesson";
    }
    // The signpost's lesson comes next (its own test plays it); set aside
    // here, it waits in the queue while the fields' lesson is played.
    EXPECT_EQ(manager->GetCurrentTutorial(), 9);
    manager->cancelTutorial(9);

    // The fields' lesson: the hand on the fields icon, whose popup points
    // at its own enter button; entering the farm ends it.
    letTheRewardPass(village);
    ASSERT_TRUE(manager->playTutorial(village, 3));
    runFor(1.0);
    kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
    ASSERT_NE(fields, nullptr);
    dragUntilShown(fields);
    tap(fields);
    runFor(1.0);
    auto* popup = dynamic_cast<EnterFieldPopup*>(village->FindPopup(3));
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->GetFinger(), nullptr) << "the popup points at its enter button";
    tap(popup->GetEnterButton());
    ASSERT_NE(runUntil<BoardScene>(10.0), nullptr);
    EXPECT_TRUE(manager->wasTutorialPlayed(3));
}

TEST_F(VillageTutorialsRoadTest, TheCampsHeraldLeadsTheNewPlayerToPutUpTheCarvedSignpostAndNameTheVillage)
{
    VillageScene* village = villageWithTheCamp();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    // The herald's line on the camp; once tapped away, the signpost's lesson
    // (after the influence counter's, when that one came first).
    letTheRewardPass(village);
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the camp's herald speaks";
    tapAwayDialogLines();
    runFor(1.0);
    if (manager->GetCurrentTutorial() == 46) {
        letTheRewardPass(village);
        tapAt(TopBar::GetCurrent()->GetInfluenceIconWorldPosition());
        runFor(1.0);
    }
    ASSERT_EQ(manager->GetCurrentTutorial(), 9);
    EXPECT_FALSE(village->IsCaravanAllowed()) << "no caravan until the village has its name";
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->GetFinger(), nullptr) << "the bottom bar points at the buildings";

    // The carved signpost, bought in the shop, goes up over the plain one.
    MapSlotDefinition* signpost = slotOf(village, kSignpost);
    ASSERT_NE(signpost, nullptr) << "the village starts with its plain signpost";
    buyBuilding(village, kCarvedSignpost);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_EQ(manager->GetCurrentTutorial(), 9) << "bought is not yet put up";
    placeOn(village, signpost);
    EXPECT_EQ(signpost->GetCurrentEntityId(), kCarvedSignpost);
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kCarvedSignpost), 1);
    EXPECT_EQ(bar->GetFinger(), nullptr);
    ASSERT_NE(village->GetSignpostLabel(), nullptr) << "the carved signpost carries the name";
    EXPECT_EQ(village->GetSignpostLabel()->getParent(), signpost->graphics);

    // The hand on the new signpost; a tap opens the naming popup.
    letTheRewardPass(village);
    FingerPointer* hand = mapHand(village);
    ASSERT_NE(hand, nullptr) << "the hand shows over the signpost";
    EXPECT_EQ(manager->GetCurrentTutorial(), 9) << "the name is still to come";
    tapAt(drawnPointOf(signpost));
    runFor(1.0);
    auto* naming = dynamic_cast<EnterVillageNamePopup*>(village->FindPopup(EnterVillageNamePopup::kPopupType));
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(mapHand(village), nullptr);
    EXPECT_EQ(manager->GetCurrentTutorial(), 9);
    tap(naming->GetEditBox());
    runFor(0.5);
    // The land's name for the place stands in the box; the player clears it
    // and types the village's own.
    EXPECT_EQ(naming->GetEditBox()->getText(), "Meadowbrook");
    for (size_t i = 0; i < std::string("Meadowbrook").size(); ++i)
        controller_->getView()->deleteBackward();
    controller_->getView()->insertText("Thornbury");
    runFor(0.5);
    tap(naming->GetContinueButton());
    runFor(1.0);
    EXPECT_TRUE(manager->wasTutorialPlayed(9)) << "the name ends the lesson";
    EXPECT_NE(manager->GetCurrentTutorial(), 9);
    EXPECT_TRUE(village->IsCaravanAllowed());
    EXPECT_EQ(Profile::getInstance()->GetVillageName(1), "Thornbury");
    EXPECT_EQ(village->GetSignpostLabel()->getString(), "Thornbury");
    // With the carved signpost standing the lesson declines, even unplayed.
    gametest::resetTutorials();
    EXPECT_FALSE(manager->playTutorial(village, 9));
}

TEST_F(VillageTutorialsRoadTest, LessonsWaitWhenTheirVillagePopupOrBuildingIsNotThere)
{
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    // Nothing current: each request stands on its own conditions.
    gametest::resetTutorials({1, 2});
    const struct {
        int type;
        const char* missing;
    } declined[] = {
        {4, "the first fields lesson played"},
        {10, "the enter-field popup on top"},
        {29, "the enter-field or cave popup on top"},
        {31, "the third village with its hall"},
        {32, "the second village with its hall"},
        {33, "the portal on the map"},
        {34, "the enter-mine popup"},
        {41, "the third village"},
        {56, "the book's first lessons played"},
    };
    // The ship's hand of the first visit waits on; nothing is added to it.
    const size_t waiting = village->GetTutorialListenerCount();
    for (const auto& row : declined) {
        EXPECT_FALSE(manager->playTutorial(village, row.type)) << row.type << " needs " << row.missing;
        EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial) << row.type;
        EXPECT_EQ(village->GetTutorialListenerCount(), waiting) << row.type << " left nothing behind";
    }
}

TEST_F(VillageTutorialsRoadTest, TheShipsLessonStaysCurrentWhenTheGameClosesUntappedAndComesBack)
{
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetCurrentTutorial(), 1);
    ASSERT_NE(mapHand(village), nullptr);

    // The game closed before the ship was tapped.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    tapAwayDialogLines();
    runFor(1.0);
    EXPECT_EQ(gametest::tutorials()->GetCurrentTutorial(), 1) << "back in the village the ship's lesson starts again";
    EXPECT_NE(mapHand(village), nullptr);
}

} // namespace
