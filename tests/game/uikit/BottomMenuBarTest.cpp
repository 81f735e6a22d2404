// The bottom menu bar: buttons per mode and their places, taps through the
// GL view that open and close the almanac, the mask and z orders kept per
// popup, and sliding out and back.
#include <gtest/gtest.h>

#include <memory>

#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Settings/Settings.h"
#include "UI/BottomMenuBar.h"
#include "game/foundation/GameSceneFixture.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/platform/GLView.h"

namespace {

// Puts a real bar into a running test scene, works it by touches, popups, events and direct calls,
// and reads the result back through its getters. The fixture keeps one scene for the popups and
// one layer in it for the bar, so popups and the bar's parts are compared by z order. makeBar
// builds the bar for a mode, tap sends a touch through the GL view, and advance lets animations
// run before a settled state is checked. Values read without an advance in between are ones that
// must change at once.
class BottomMenuBarTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        Profile::create();
        // Held by the fixture because the bar is given a bare pointer to it; the member outlives
        // TearDown, so it is still there while the scene is taken down.
        _village = std::make_unique<VillageDefinition>(2, 1, "", "", 1, 0, 0, 0, std::vector<int>{},
                                                       std::vector<int>{}, 0, std::vector<ActionData>{},
                                                       std::vector<ActionData>{}, std::vector<int>{}, 1);
        _scene = showTestScene();
        _layer = kiln::Layer::create();
        _scene->addChild(_layer, 10);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the base ends its work while the sprite frame cache still exists.
        gametest::GameSceneFixture::TearDown();
        kiln::SpriteFrameCache::destroyInstance();
    }

    BottomMenuBar* makeBar(int mode)
    {
        // Mode 0 is the one mode made without a village.
        BottomMenuBar* bar = BottomMenuBar::create(_scene, mode == 0 ? nullptr : _village.get(), nullptr, mode);
        // An ASSERT_ macro returns nothing from its function, so it cannot be used in one that
        // returns the bar.
        EXPECT_NE(bar, nullptr);
        bar->setPosition(0, 0);
        // The z order 30 is what the tests expect back, as {30, 30, 30}, once every popup has
        // gone.
        _layer->addChild(bar, 30);
        bar->RefreshButtons();
        return bar;
    }

    void tap(kiln::Vec2 at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        // Touches count y down from the top of the window while world points count up from the
        // bottom, so y is flipped: in a window 640 high, a point at y 50 is touched at 590.
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        _glView->handleTouchesBegin(1, ids, xs, ys);
        _glView->handleTouchesEnd(1, ids, xs, ys);
    }

    std::unique_ptr<VillageDefinition> _village;
    gametest::TestScene* _scene = nullptr;
    kiln::Layer* _layer = nullptr;
};

} // namespace

TEST_F(BottomMenuBarTest, EachModeHasItsButtonsInTheirPlaces)
{
    struct Case {
        int mode;
        int coppa;
        int buttons;
        bool store, share;
    };
    // In modes 0 and 1 the share button comes with value 1 of meCoppaMode and takes the count from
    // 3 to 4 and from 6 to 7. Mode 2 has its single button and no share button at that same value.
    for (const Case& c : {Case{2, 1, 1, false, false}, Case{1, 0, 6, true, false}, Case{1, 1, 7, true, true},
                          Case{0, 1, 4, true, true}, Case{0, 2, 3, true, false}}) {
        // Must be set before makeBar, since the counts are read with no refresh after it.
        Settings::getInstance()->meCoppaMode = c.coppa;
        BottomMenuBar* bar = makeBar(c.mode);
        EXPECT_EQ(BottomMenuBar::GetCurrent(), bar);
        EXPECT_EQ(bar->GetButtonCount(), c.buttons) << c.mode << "/" << c.coppa;
        EXPECT_EQ(bar->GetStoreButton() != nullptr, c.store);
        EXPECT_EQ(bar->GetShareButton() != nullptr, c.share);
        EXPECT_EQ(bar->GetAlmanacMenu()->getParent(), _layer) << "a sibling of the bar";
        if (c.mode == 1) {
            // Four buttons 120 apart, centred on a width of 960: 480 - 180 gives 300, then 420,
            // 540 and 660, whose middle is 480.
            const float start = 960 * 0.5f - 180;
            EXPECT_FLOAT_EQ(bar->GetBuildingsButton()->getPositionX(), start);
            EXPECT_FLOAT_EQ(bar->GetWorkersButton()->getPositionX(), start + 120);
            EXPECT_FLOAT_EQ(bar->GetToolsButton()->getPositionX(), start + 240);
            EXPECT_FLOAT_EQ(bar->GetMarketButton()->getPositionX(), start + 360);
        }
        bar->removeFromParentAndCleanup(true);
        // Removal drops the layer's reference; clearing the pool drops what creation left there,
        // so the bar dies here and not at the end of a frame.
        kiln::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(BottomMenuBar::GetCurrent(), nullptr) << "a dead bar is not current";
    }
}

TEST_F(BottomMenuBarTest, TheAlmanacButtonOpensItAboveThePopupAndClosesItAgain)
{
    BottomMenuBar* bar = makeBar(1);
    // The button's position is in its menu's space, so the menu converts it. The point is used for
    // both taps, which also needs the button to stay put while the popup is open.
    const kiln::Vec2 almanac = bar->GetAlmanacMenu()->convertToWorldSpace(bar->GetAlmanacButton()->getPosition());
    tap(almanac);
    MWPopup* popup = _scene->FindPopup(17);
    ASSERT_NE(popup, nullptr);
    // No time has passed since the tap: selection, scale, z order and mask change as the popup
    // starts to open, not when it has finished.
    EXPECT_TRUE(bar->IsButtonSelected(bar->GetAlmanacButton()));
    EXPECT_FLOAT_EQ(bar->GetAlmanacButton()->getScale(), 0.8f);
    EXPECT_EQ(bar->GetAlmanacMenu()->getLocalZOrder(), popup->getLocalZOrder() + 1);
    EXPECT_EQ(bar->GetAllowedButtons(), BottomMenuBar::kAlmanac);
    EXPECT_FALSE(bar->GetBuildingsButton()->isEnabled());
    advance(0.3);

    tap(almanac); // drawn above the popup: the same button closes it
    advance(0.5);
    EXPECT_EQ(_scene->FindPopup(17), nullptr);
    EXPECT_FALSE(bar->IsButtonSelected(bar->GetAlmanacButton()));
    EXPECT_FLOAT_EQ(bar->GetAlmanacButton()->getScale(), 1.0f);
    // -1 has every bit set, so no button is held back; with the popup open the mask was down to
    // kAlmanac.
    EXPECT_EQ(bar->GetAllowedButtons(), -1);
    EXPECT_EQ(bar->GetZOrders(), (BottomMenuBar::ZOrders{30, 30, 30}));
}

TEST_F(BottomMenuBarTest, APopupThatNeverOpenedRestoresNothingAndPopupsMayHideInAnyOrder)
{
    BottomMenuBar* bar = makeBar(1);
    ASSERT_TRUE(_scene->TryToAddPopup(17, nullptr, false));
    MWPopup* almanac = _scene->GetTopPopup();
    ASSERT_TRUE(_scene->TryToAddPopup(10, nullptr, false));
    MWPopup* store = _scene->GetTopPopup();
    // The almanac popup alone would leave kAlmanac allowed; with the store popup over it nothing
    // is left.
    EXPECT_EQ(bar->GetAllowedButtons(), 0);

    // A will-hide for a popup the bar never saw open (the board's level-up
    // popup is one) takes nothing away.
    auto* stray = new gametest::TestPopup(_scene, 6);
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventPopupWillHide", kORVEventPopupWillHide,
                               new ORVEventData<MWPopup*>(stray)));
    // A bar that undid its latest change on any will-hide would give up the store popup's mask
    // here.
    EXPECT_EQ(bar->GetAllowedButtons(), 0);
    // The menu keeps its place just above the almanac popup, though another popup opened after it.
    EXPECT_EQ(bar->GetAlmanacMenu()->getLocalZOrder(), almanac->getLocalZOrder() + 1);

    // The almanac hides first: the store popup's mask stays until it goes too.
    _scene->HidePopup(almanac);
    EXPECT_EQ(bar->GetAllowedButtons(), 0);
    _scene->HidePopup(store);
    // The mask is back as soon as the last popup is told to hide; the z orders are looked at half
    // a second later.
    EXPECT_EQ(bar->GetAllowedButtons(), -1);
    advance(0.5);
    EXPECT_EQ(bar->GetZOrders(), (BottomMenuBar::ZOrders{30, 30, 30}));
}

TEST_F(BottomMenuBarTest, HidingAndShowingQuicklyEndsWhereTheLastCallAsked)
{
    BottomMenuBar* bar = makeBar(1);
    bar->Hide();
    // Turns the bar round in mid-slide. The 0.6 seconds afterwards are long enough for a leftover
    // end of the first slide to show up as a hidden bar.
    advance(0.1);
    bar->Show();
    advance(0.6);
    EXPECT_EQ(bar->GetShowState(), BottomMenuBar::kShown);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getPositionY(), 0.0f);
    // The menu is the bar's sibling, so moving or hiding the bar does not carry it along; it has
    // to be slid and hidden by itself.
    EXPECT_FLOAT_EQ(bar->GetAlmanacMenu()->getPositionY(), 0.0f);

    bar->Hide();
    advance(0.6);
    EXPECT_EQ(bar->GetShowState(), BottomMenuBar::kHidden);
    EXPECT_FALSE(bar->GetAlmanacMenu()->isVisible());
    // Hidden means both 150 points down and invisible.
    EXPECT_FLOAT_EQ(bar->getPositionY(), -150.0f);
    bar->Show();
    advance(0.1);
    bar->Hide();
    advance(0.6);
    EXPECT_EQ(bar->GetShowState(), BottomMenuBar::kHidden);
    EXPECT_FLOAT_EQ(bar->getPositionY(), -150.0f);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(BottomMenuBarTest, APopupThatGoesWithoutAnnouncingItsHidingStillGivesBackWhatItChanged)
{
    // A popup that plays its own entrance announces its opening but never
    // reports its hiding.
    BottomMenuBar* bar = makeBar(1);
    auto* popup = new gametest::TestPopup(_scene, 17);
    _scene->addChild(popup, 40, MWScene::kPopupTag);
    _scene->PushPopup(popup);
    // The test makes the announcement itself, and this is what narrows the mask.
    _scene->OnPopupWillOpen(popup);
    EXPECT_EQ(bar->GetAllowedButtons(), BottomMenuBar::kAlmanac);
    _scene->HidePopup(popup);
    advance(0.5);
    EXPECT_EQ(_scene->GetPopupCount(), 0);
    // With no will-hide sent, the mask has to come back from the popup's going, so it is read
    // after the popup count has reached 0.
    EXPECT_EQ(bar->GetAllowedButtons(), -1);
}

TEST_F(BottomMenuBarTest, FlyingRewardsLandOnTheirButtonsAndNowhereWithoutThem)
{
    // The village's bar has the tools and the market; the board's has neither.
    BottomMenuBar* bar = makeBar(1);
    kiln::Node* tools = bar->GetToolsButton();
    kiln::Node* market = bar->GetMarketButton();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(market, nullptr);
    const kiln::Size t = tools->getContentSize();
    const kiln::Size m = market->getContentSize();
    // The expected points come from the button itself: on one of 100 by 80, the fractions (0.5, 0)
    // and (0.5, 0.5) mean (50, 0) and (50, 40) in its own space. The market's call takes no
    // fraction and gives the bottom middle.
    const kiln::Vec2 toolsBottom = tools->convertToWorldSpace(kiln::Vec2(t.width / 2, 0));
    const kiln::Vec2 toolsCentre = tools->convertToWorldSpace(kiln::Vec2(t.width / 2, t.height / 2));
    const kiln::Vec2 marketBottom = market->convertToWorldSpace(kiln::Vec2(m.width / 2, 0));
    const kiln::Vec2 gotBottom = bar->GetToolsButtonWorldPosition(kiln::Vec2(0.5f, 0.0f));
    const kiln::Vec2 gotCentre = bar->GetToolsButtonWorldPosition(kiln::Vec2(0.5f, 0.5f));
    const kiln::Vec2 gotMarket = bar->GetMarketButtonWorldPosition();
    EXPECT_NEAR(gotBottom.x, toolsBottom.x, 0.01f);
    EXPECT_NEAR(gotBottom.y, toolsBottom.y, 0.01f);
    EXPECT_NEAR(gotCentre.x, toolsCentre.x, 0.01f);
    EXPECT_NEAR(gotCentre.y, toolsCentre.y, 0.01f);
    EXPECT_NEAR(gotMarket.x, marketBottom.x, 0.01f);
    EXPECT_NEAR(gotMarket.y, marketBottom.y, 0.01f);
    // Zero is the answer for a missing button, so this shows that the matches above are not that
    // fallback.
    EXPECT_NE(gotBottom, kiln::Vec2::ZERO);
    bar->removeFromParentAndCleanup(true);

    BottomMenuBar* board = makeBar(2);
    ASSERT_EQ(board->GetToolsButton(), nullptr);
    EXPECT_EQ(board->GetToolsButtonWorldPosition(kiln::Vec2(0.5f, 0.5f)), kiln::Vec2::ZERO);
    EXPECT_EQ(board->GetMarketButtonWorldPosition(), kiln::Vec2::ZERO);
}

// When its scene goes, the bar is cleaned up with it but lives on while the
// transition holds the old scene. An event then must not start a fade on a
// button: the action would never run, and the action manager would keep the
// button (and the button the manager) for the rest of the game.
TEST_F(BottomMenuBarTest, ABarWhoseSceneHasGoneStartsNoFadeOnItsButtons)
{
    BottomMenuBar* bar = makeBar(1);
    kiln::Node* button = bar->GetBuildingsButton();
    ASSERT_NE(button, nullptr);
    button->retain();
    // Stands in for the transition's hold: the bar outlives the layer and can still hear the
    // event.
    bar->retain();
    _layer->removeFromParentAndCleanup(true);
    // The starting point: cleanup has left no action, so one counted after the event would be new.
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);

    dispatchEvent(new ORVEvent("ORVEventType::kORVEventRefreshBottomMenuBar", kORVEventRefreshBottomMenuBar, nullptr));
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);

    bar->release();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    // A fade kept by the action manager would show here as a second reference.
    EXPECT_EQ(button->getReferenceCount(), 1u) << "only the test holds the button once its bar has gone";
    button->release();
}
