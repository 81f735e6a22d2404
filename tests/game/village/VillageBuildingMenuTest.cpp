// The building menu as the village scene opens it over a tapped building:
// made at the point, added to the scene, popped in, handed the scene's
// touches.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEvents.h"
#include "Time/TimeManager.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"
#include "Village/VillageTimerTag.h"
#include "kiln/base/Touch.h"
#include "VillagePopupFixture.h"

namespace villagepopuptest {
namespace {


// The tests drive a menu in one of two ways. openMenu places one straight into the scene at a
// chosen point, without the scene tracking it, while the last test taps a building and lets the
// scene open its own. A closed menu takes itself out of the scene, which held it alive, so a test
// that reads a menu after closing it retains it first and releases it at the end.
class VillageBuildingMenuTest : public VillagePopupFixture {
protected:
    // Opens the village only if the test has not done so already. A test that needs the village
    // beforehand, to start a timer or listen for events, calls openVillage itself and the same
    // scene is used here. Returns null when the village or the menu cannot be made, so callers
    // check before use.
    VillageBuildingMenu* openMenu(kiln::Vec2 at, int entityId = kTownHall)
    {
        if (!_villageScene && !openVillage())
            return nullptr;
        EntityDefinition* entity = DefinitionsManager::getInstance()->GetEntityDefinition(entityId);
        VillageBuildingMenu* menu = VillageBuildingMenu::create(at, entity, _village);
        if (!menu)
            return nullptr;
        menu->setPosition(at);
        _villageScene->addChild(menu, 35);
        menu->fadeIn();
        menu->setPaintButtonVisible(true);
        menu->setSwapButtonVisible(true);
        // Half a second lets the pop-in finish, so positions and sizes are read from a menu at
        // rest.
        advance(0.5);
        return menu;
    }

    // A touch at a point of the window, as the scene receives it.
    kiln::Touch* touchAt(kiln::Vec2 at)
    {
        auto* touch = new kiln::Touch();
        touch->autorelease();
        // Touch info counts y downwards from the top of the window, while the tests give points
        // counted upwards from the bottom, hence the flip: in a window 640 high, y 600 is passed
        // as 40.
        touch->setTouchInfo(0, at.x, static_cast<float>(_windowHeight) - at.y);
        return touch;
    }

    // The tooltip's box in window coordinates.
    static kiln::Rect worldBox(kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        // Both corners are converted from the node's own space, so the scales and offsets of its
        // parents are included and its anchor point does not matter. The result is a true box only
        // for a node that is not rotated.
        const kiln::Vec2 a = node->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Vec2 b = node->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        return kiln::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
};

TEST_F(VillageBuildingMenuTest, WithoutProductionTheTooltipHoldsTitleAndDescriptionWrappedAt217)
{
    VillageBuildingMenu* menu = openMenu(kiln::Vec2(480, 300));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTitleText(), KitText("town_hall"));
    EXPECT_EQ(menu->getDescriptionText(), KitText("town_hall_desc"));
    // With no production timer running, the time left is -1 and no bonus row is made at all.
    EXPECT_EQ(menu->getBonusTimeLeft(), -1);
    EXPECT_EQ(menu->getBonusRow(), nullptr);
    EXPECT_LE(menu->getDescriptionLabel()->getContentSize().width, 217.5f);
    EXPECT_GT(menu->getDescriptionLabel()->getContentSize().height, 30) << "the description wraps";
    EXPECT_EQ(menu->getChildByTag(VillageBuildingMenu::kTooltipTag), menu->getTooltip());
    kiln::Image image;
    ASSERT_TRUE(screenshot("building_menu.png", image));
}

TEST_F(VillageBuildingMenuTest, WhileProductionRunsTheRewardsAndTimeLeftShow)
{
    ASSERT_NE(openVillage(), nullptr);
    // A building of the village that gives something.
    EntityDefinition* producer = nullptr;
    // Takes the first building with at least one reward, so the test depends on no particular id.
    for (const auto& [id, building] : DefinitionsManager::getInstance()->GetBuildings())
        if (!building->triples.empty()) {
            producer = building;
            break;
        }
    ASSERT_NE(producer, nullptr);
    const auto tag = VillageTimerTag::Make(VillageTimerTag::kProduction, _village->GetId(), producer->id);
    ASSERT_TRUE(tag.has_value());
    // The timer has to run before the menu is opened under the same village and building ids,
    // since the tag made from them is what ties it to this building.
    TimeManager::getInstance()->StartEvent(3600, *tag, false);
    VillageBuildingMenu* menu = openMenu(kiln::Vec2(480, 300), producer->id);
    ASSERT_NE(menu, nullptr);
    // The menu has already been open for half a second, so the countdown may have moved on a
    // little from 3600.
    EXPECT_NEAR(menu->getBonusTimeLeft(), 3600, 2);
    ASSERT_NE(menu->getBonusRow(), nullptr);
    // One item per reward, then the bonus text and the countdown.
    EXPECT_EQ(menu->getBonusRow()->getChildrenCount(), producer->triples.size() + 2);
    // The description may grow as wide as the bonus row, but its limit never drops below 217: a
    // row 300 wide allows 300, a row 150 wide still allows 217.
    const float wrap = std::max(menu->getBonusRow()->getContentSize().width, 217.0f);
    EXPECT_LE(menu->getDescriptionLabel()->getContentSize().width, wrap + 0.5f);
    kiln::Image image;
    ASSERT_TRUE(screenshot("building_menu_bonus.png", image));
}

TEST_F(VillageBuildingMenuTest, TheTooltipTurnsAwayFromTheEdgesAndStaysInTheBand)
{
    struct Case {
        const char* where;
        kiln::Vec2 point;
        kiln::Vec2 anchor;
        float arrowRotation;
        bool stacked;
    };
    // The anchor tells which way the tooltip lies from the point: {0.5, 0} puts it above, {0.5, 1}
    // below, {0, 0.5} to the right and {1, 0.5} to the left.
    const Case cases[] = {
        {"middle", {480, 300}, {0.5f, 0}, 0, false},
        {"top edge", {480, 560}, {0.5f, 1}, 180, false},
        {"left edge", {30, 330}, {0, 0.5f}, 90, true},
        {"right edge", {930, 330}, {1, 0.5f}, -90, true},
        // Stacked, the buttons would leave the band at the bottom: side by
        // side under the tooltip instead.
        {"low on the left", {30, 150}, {0, 0.5f}, 90, false},
    };
    ASSERT_NE(openVillage(), nullptr);
    // The band runs from y 90 to 592 (90 + 502) over the full width of 960. The top edge case at y
    // 560 therefore has only 32 units above it, and its tooltip must hang below the point.
    const kiln::Rect band(0, 90, 960, 640 - 138);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        VillageBuildingMenu* menu = openMenu(c.point);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getTooltip()->getAnchorPoint(), c.anchor);
        EXPECT_EQ(menu->getArrow()->getRotation(), c.arrowRotation);
        EXPECT_EQ(menu->areButtonsStacked(), c.stacked);
        for (kiln::Node* part : {menu->getTooltip(), menu->getButtonRow()}) {
            const kiln::Rect box = worldBox(part);
            EXPECT_GE(box.getMinX(), band.getMinX() - 0.5f);
            EXPECT_LE(box.getMaxX(), band.getMaxX() + 0.5f);
            EXPECT_GE(box.getMinY(), band.getMinY() - 0.5f);
            EXPECT_LE(box.getMaxY(), band.getMaxY() + 0.5f);
        }
        // openMenu does not close an earlier menu, so each case clears its own away before the
        // next one is added.
        menu->close();
        advance(0.5);
    }
}

TEST_F(VillageBuildingMenuTest, AButtonRunsItsCallbackAndEveryTouchClosesTheMenu)
{
    VillageBuildingMenu* menu = openMenu(kiln::Vec2(480, 300));
    ASSERT_NE(menu, nullptr);
    int painted = 0, swapped = 0;
    menu->setPaintCallback([&painted] { ++painted; });
    menu->setSwapCallback([&swapped] { ++swapped; });
    menu->retain();
    const kiln::Vec2 paint = worldCentre(menu->getPaintButton());
    // The return value says whether a button was hit. The callback runs on the touch's end, before
    // onTouchEnded returns, so the count is checked without advancing time.
    EXPECT_TRUE(menu->onTouchBegan(touchAt(paint)));
    EXPECT_TRUE(menu->getPaintButton()->IsPressed());
    EXPECT_TRUE(menu->onTouchEnded(touchAt(paint)));
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(swapped, 0);
    advance(0.5);
    EXPECT_EQ(menu->getParent(), nullptr) << "the menu removes itself";
    menu->release();

    // A touch beside the buttons: nothing runs, the scene takes the tap.
    menu = openMenu(kiln::Vec2(480, 300));
    // Callbacks belong to one menu and are set again on each new one. The counter is shared, so it
    // must still be 0 after all three menus.
    menu->setSwapCallback([&swapped] { ++swapped; });
    menu->retain();
    const kiln::Vec2 beside(20, 600);
    EXPECT_FALSE(menu->onTouchBegan(touchAt(beside)));
    EXPECT_FALSE(menu->onTouchEnded(touchAt(beside)));
    advance(0.5);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(swapped, 0);
    menu->release();

    // A hidden button is never hit.
    menu = openMenu(kiln::Vec2(480, 300));
    menu->setSwapCallback([&swapped] { ++swapped; });
    menu->setSwapButtonVisible(false);
    // The hidden button still has a position, so the touch lands exactly where it would be hit if
    // it were visible.
    const kiln::Vec2 swap = worldCentre(menu->getSwapButton());
    EXPECT_FALSE(menu->onTouchBegan(touchAt(swap)));
    EXPECT_FALSE(menu->onTouchEnded(touchAt(swap)));
    EXPECT_EQ(swapped, 0);
}

TEST_F(VillageBuildingMenuTest, FadingInTwiceAnnouncesOnceAndFadingAHiddenMenuOnlyRemovesIt)
{
    ASSERT_NE(openVillage(), nullptr);
    // The log starts before the menu is opened, so it also catches the announcement of the fade-in
    // inside openMenu; the second fadeIn must add none.
    EventLog events({kORVEventVillageBuildingMenuFadedIn});
    VillageBuildingMenu* menu = openMenu(kiln::Vec2(480, 300));
    ASSERT_NE(menu, nullptr);
    menu->fadeIn();
    advance(0.5);
    EXPECT_EQ(events.count(kORVEventVillageBuildingMenuFadedIn), 1);
    EXPECT_EQ(menu->getScale(), 1.0f);

    menu->retain();
    // With false the menu is hidden but stays a child of the scene; with true it is removed as
    // well.
    menu->fadeOutAndCleanup(false);
    advance(0.5);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_NE(menu->getParent(), nullptr);
    menu->fadeOutAndCleanup(false);
    EXPECT_EQ(menu->getNumberOfRunningActions(), 0u) << "nothing to do for a hidden menu";
    menu->fadeOutAndCleanup(true);
    // A tenth of a second is enough here, because a menu already hidden has no fade to wait for.
    advance(0.1);
    EXPECT_EQ(menu->getParent(), nullptr);
    menu->release();
}

TEST_F(VillageBuildingMenuTest, TheTutorialPointsAtThePaintButton)
{
    VillageBuildingMenu* menu = openMenu(kiln::Vec2(480, 300));
    ASSERT_NE(menu, nullptr);
    menu->showPaintButtonPointer();
    advance(0.5);
    ASSERT_NE(menu->getTutorialPointer(), nullptr);
    EXPECT_EQ(menu->getTutorialPointer()->getOpacity(), 255);
    // The pointer's position is in its parent's space, so it is converted through the parent
    // before being compared with the button's centre in the world.
    const kiln::Vec2 at = menu->getTutorialPointer()->getParent()->convertToWorldSpace(menu->getTutorialPointer()->getPosition());
    EXPECT_LT(at.distance(worldCentre(menu->getPaintButton())), 2.0f);
}


// The village opens the menu over a building that has nothing ready: its
// tooltip names the building, the paint button shows for a building with
// paint parts in a village that lets it be painted. A second tap on the
// same building only closes the menu; a third opens it again; a touch on
// the ground closes it.
TEST_F(VillageBuildingMenuTest, TheVillageOpensTheMenuOverATappedBuildingAndASecondTapOnlyClosesIt)
{
    ASSERT_NE(openVillage(), nullptr);
    ASSERT_TRUE(_village->paintingAllowed) << "the village allows painting from the start";
    VillageScene* scene = tapBuilding(0);
    ASSERT_NE(scene, nullptr);
    VillageBuildingMenu* menu = scene->GetBuildingMenu();
    ASSERT_NE(menu, nullptr) << "the town hall produces nothing: its menu opens";
    EXPECT_EQ(menu->getParent(), scene);
    EXPECT_EQ(menu->getTitleText(), KitText("town_hall"));
    // The scene keeps the slot together with the menu: both are set when it opens, and both are
    // null again after the second tap.
    EXPECT_EQ(scene->GetContextMenuSlot(), scene->GetLayout().GetSlot(0));
    ASSERT_NE(menu->getPaintButton(), nullptr);
    EXPECT_TRUE(menu->getPaintButton()->isVisible());
    EXPECT_TRUE(menu->isVisible());
    menu->retain();

    tapBuilding(0);
    EXPECT_EQ(scene->GetBuildingMenu(), nullptr) << "the second tap closed it";
    EXPECT_EQ(scene->GetContextMenuSlot(), nullptr);
    advance(0.5);
    EXPECT_EQ(menu->getParent(), nullptr) << "gone from the scene";
    menu->release();

    tapBuilding(0);
    // The menu is asked from the scene anew, as the earlier pointer was released and must not be
    // used any more.
    ASSERT_NE(scene->GetBuildingMenu(), nullptr) << "the third opens it again";
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    tap(kiln::Vec2(40, win.height / 2));
    advance(0.5);
    EXPECT_EQ(scene->GetBuildingMenu(), nullptr) << "a touch elsewhere closes it";
}

} // namespace
} // namespace villagepopuptest
