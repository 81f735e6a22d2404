// The notification bar, laid over the running game's menu as the village
// and the kingdom map lay theirs: it slides by its height once, ignores a
// hide while sliding in, hands its live content back free and at the
// origin, and a fade-in cut short never brings back content handed back.
#include <gtest/gtest.h>

#include "Notifications/NotificationBar.h"
#include "UI/MWButton.h"
#include "game/support/GameRoad.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"

namespace {

class NotificationBarTest : public gametest::GameRoad {
protected:
    NotificationBar* barOnTheMenu(int kind)
    {
        MainMenuScene* menu = start();
        if (!menu)
            return nullptr;
        NotificationBar* bar = NotificationBar::create(kind);
        if (!bar)
            return nullptr;
        bar->setAnchorPoint(kiln::Vec2(0.f, 1.f));
        bar->setPosition(kiln::Vec2(0.f, 0.f));
        bar->setHeight(87.f);
        menu->addChild(bar, 200);
        return bar;
    }

    static kiln::Node* contentNode()
    {
        kiln::Node* node = kiln::LayerColor::create(kiln::Color4B(200, 180, 40, 255), 120, 40);
        node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        return node;
    }
};

TEST_F(NotificationBarTest, ShowsOnceAndIgnoresAHideWhileSlidingIn)
{
    struct Case {
        int kind;
        float moved;
    };
    for (const Case& c : {Case{1, 87.f}, Case{0, -87.f}}) {
        SCOPED_TRACE(c.kind);
        NotificationBar* bar = barOnTheMenu(c.kind);
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isVisible());
        bar->show();
        bar->show();
        frame();
        bar->hide();
        EXPECT_EQ(bar->getState(), NotificationBar::kShowing);
        runFor(0.6);
        EXPECT_EQ(bar->getState(), NotificationBar::kShown);
        EXPECT_NEAR(bar->getPositionY(), c.moved, 0.01f) << "moved by its height once";
        bar->hide();
        runFor(0.6);
        EXPECT_EQ(bar->getState(), NotificationBar::kHidden);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_NEAR(bar->getPositionY(), 0.f, 0.01f);
        quit();
    }
}

TEST_F(NotificationBarTest, LiveContentTakesOverAfterItsFadeAndIsHandedBackFree)
{
    NotificationBar* bar = barOnTheMenu(1);
    ASSERT_NE(bar, nullptr);
    kiln::Node* panel = contentNode();
    panel->retain();
    bar->show();
    bar->setInteractiveContent(panel);
    ASSERT_NE(bar->getSnapshot(), nullptr);
    EXPECT_EQ(panel->getParent(), nullptr) << "a picture first";
    runFor(0.6);
    EXPECT_EQ(panel->getParent(), bar);
    EXPECT_FALSE(bar->getSnapshot()->isVisible());
    bar->hide();
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(panel->getPosition(), kiln::Vec2(0.f, 0.f));
    runFor(0.6);

    // Handed in again and taken back before its picture has faded in: the
    // late fade-in leaves it with its owner.
    bar->show();
    runFor(0.6);
    bar->setInteractiveContent(panel);
    runFor(0.1);
    bar->fadeOutContent();
    runFor(0.6);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(bar->getLiveContent(), nullptr);
    panel->release();
}

TEST_F(NotificationBarTest, ANewHeightKeepsTheCloseButtonCentred)
{
    NotificationBar* bar = barOnTheMenu(1);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getCloseButton(), nullptr);
    const kiln::Vec2 before = bar->getCloseButton()->getPosition();
    bar->setHeight(87.f);
    EXPECT_EQ(bar->getCloseButton()->getPosition(), before) << "the same height changes nothing";
    EXPECT_NEAR(before.y, 87.f / 2, 0.01f);
    bar->setHeight(120.f);
    EXPECT_NEAR(bar->getCloseButton()->getPositionY(), 60.f, 0.01f);
    EXPECT_NEAR(bar->getBackground()->getContentSize().height, 120.f, 0.01f);
    bar->setContent(contentNode());
    ASSERT_NE(bar->getSnapshot(), nullptr);
    EXPECT_NEAR(bar->getSnapshot()->getPositionY(), 60.f, 0.01f);
}

} // namespace
