// The press-and-hold menu item, driven by touches through the GL view.
#include <gtest/gtest.h>

#include "UI/MWLongPressMenuItemSprite.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/GLView.h"

namespace {

// Drives a press-and-hold item with touches and frames and counts what it reports. The item has
// three callbacks, for the press, for the frames of a hold and for the tap at release, and each
// adds to its own counter here. A test makes the item, sends a touch, runs frames and compares the
// counters.
class LongPressMenuItemTest : public uikittest::UikitFixture {
protected:
    // The handler is a member pointer, so one helper sends both the beginning and the end of a
    // touch, always with the same id.
    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }

    MWLongPressMenuItemSprite* makeItem(float delay)
    {
        MWLongPressMenuItemSprite* item = MWLongPressMenuItemSprite::create(
            kiln::Sprite::createWithSpriteFrameName("red_8x8.png"),
            kiln::Sprite::createWithSpriteFrameName("white_8x8.png"), [this](kiln::Ref*) { ++presses; },
            [this](kiln::Ref*) { ++holds; }, [this](kiln::Ref*) { ++taps; }, delay);
        // Eight times an 8 x 8 sprite gives 64 x 64 points. With the menu at the origin, a touch
        // at 200, 200 lands on the item.
        item->setScale(8);
        item->setPosition(200, 200);
        kiln::Menu* menu = kiln::Menu::create();
        menu->setPosition(0, 0);
        menu->addChild(item);
        runScene({menu});
        return item;
    }

    int presses = 0;
    int holds = 0;
    int taps = 0;
};

} // namespace

TEST_F(LongPressMenuItemTest, HoldingPastTheDelayReportsEveryFrameAndTheTapOnceAtRelease)
{
    MWLongPressMenuItemSprite* item = makeItem(0.3f);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, {200, 200});
    EXPECT_EQ(presses, 1);
    // At 60 frames a second, 16 frames are about 0.27 s, and 0.3 s is reached at the 18th.
    for (int i = 0; i < 16; ++i)
        frame();
    EXPECT_FALSE(item->IsHolding()) << "under 0.3 s held";
    int more = 0;
    // Summed frame times may fall just short of 0.3, so the exact frame is left open. The cap of
    // 10 ends the loop if holding never begins.
    while (!item->IsHolding() && more < 10) {
        frame();
        ++more;
    }
    EXPECT_LE(more, 3) << "holding begins when 0.3 s of frames have been counted";
    EXPECT_TRUE(item->IsHolding());
    EXPECT_EQ(holds, 0) << "the first hold report comes a frame later";
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(holds, 5);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, {200, 200});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(item->IsHolding());
    frame();
    EXPECT_EQ(holds, 5) << "nothing after the release";
}

TEST_F(LongPressMenuItemTest, AShortPressIsATapAndADisabledItemDoesNotCountItsHold)
{
    MWLongPressMenuItemSprite* item = makeItem(0.3f);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, {200, 200});
    frame();
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesEnd, {200, 200});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(holds, 0);

    item->selected(); // pressed, then disabled while the update still runs
    // The 30 frames that follow would outlast the delay at 60 a second, so a held time of 0 shows
    // that a disabled item does not count.
    item->setEnabled(false);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FLOAT_EQ(item->GetHeldTime(), 0.0f);
    EXPECT_FALSE(item->IsHolding());
    item->unselected();
}
