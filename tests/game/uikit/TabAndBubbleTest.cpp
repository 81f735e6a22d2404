// Popup tabs (icon shift, touch to callback) and speech bubbles (minimum
// size, stretched pieces, inner centre).
#include <gtest/gtest.h>

#include "UI/PopupTab.h"
#include "UI/SpeechBubble.h"
#include "game/uikit/FlatFrames.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/platform/GLView.h"

namespace {

// Runs popup tabs and speech bubbles against flat frames of known size, so expected positions and
// sizes follow by plain arithmetic. SetUp registers the frames after the base fixture is up, and
// each test then builds its nodes from those names. The tab test also puts its tab in a running
// scene and sends touches through the GL view, while the bubble test only reads sizes and needs no
// scene.
class TabAndBubbleTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        uikittest::addFlatFrame("tab.png", 100, 60);
        uikittest::addFlatFrame("tab_icon.png", 20, 20);
        uikittest::addFlatFrame("tutorial_cloud_01.png", 20, 20);
        uikittest::addFlatFrame("tutorial_cloud_02.png", 10, 20);
        uikittest::addFlatFrame("tutorial_cloud_03.png", 10, 10);
        uikittest::addFlatFrame("tutorial_cloud_04.png", 30, 35);
    }

    // Takes the handler as a member pointer so that a touch can begin at one point and end at
    // another. Points are given y up and flipped here, because the view counts y from the top.
    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }
};

} // namespace

TEST_F(TabAndBubbleTest, ATabShiftsItsIconWhenSelectedAndReportsATouchThatEndsAnywhere)
{
    PopupTab* tab = PopupTab::create("tab.png");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(PopupTab::create("no_such_tab.png"), nullptr);
    tab->SetSelected(true);
    // The tab is already selected, yet the new icon starts at 0.36 of the 100 wide tab. Only a
    // real change from false to true brings it to 40.
    tab->SetIcon("tab_icon.png");
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionX(), 36.0f) << "a new icon stands at 0.36";
    tab->SetSelected(true);
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionX(), 36.0f) << "no change, no move";
    tab->SetSelected(false);
    tab->SetSelected(true);
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionX(), 40.0f);

    int chosen = -1;
    tab->miTabIndex = 3;
    tab->setPosition(200, 200);
    runScene({tab});
    tab->SetTouchEnabled(true);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, {200, 200});
    touch(&kiln::GLViewProtocol::handleTouchesEnd, {600, 500});
    EXPECT_EQ(chosen, -1) << "without a callback nothing happens";
    tab->mSelectionCallback = [&](int index) { chosen = index; };
    touch(&kiln::GLViewProtocol::handleTouchesBegin, {200, 200});
    touch(&kiln::GLViewProtocol::handleTouchesEnd, {600, 500});
    EXPECT_EQ(chosen, 3);
    chosen = -1;
    touch(&kiln::GLViewProtocol::handleTouchesBegin, {500, 500});
    touch(&kiln::GLViewProtocol::handleTouchesEnd, {500, 500});
    EXPECT_EQ(chosen, -1) << "a touch off the tab is not taken";
    tab->SetTouchEnabled(false);
}

TEST_F(TabAndBubbleTest, ABubbleIsAtLeastItsFramesAndItsCentreStretchesWithTheContent)
{
    EXPECT_EQ(SpeechBubble::create(kiln::Size(10, 10), 3), nullptr);
    SpeechBubble* empty = SpeechBubble::create(kiln::Size(0, 0), 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), kiln::Size(73, 65)) << "73 x 56 raised to 20 + 35 + 10 high";

    SpeechBubble* wide = SpeechBubble::create(kiln::Size(427, 44), 1);
    // The bubble adds 73 x 56 around its content: 427 + 73 = 500 and 44 + 56 = 100, above the
    // minimum height of 65.
    EXPECT_EQ(wide->getContentSize(), kiln::Size(500, 100));
    // The 10 x 10 centre piece fills what the 30 x 35 and 20 x 20 pieces leave: 450 x 45, so the
    // scales are 45 and 4.5 and the centre lies at (255, 57.5).
    const float sx = (500.0f - 30 - 20) / 10;
    const float sy = (100.0f - 35 - 20) / 10;
    const kiln::Vec2 centre = wide->GetInnerCenter();
    EXPECT_FLOAT_EQ(centre.x, 30 + sx * 10 * 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 35 + sy * 10 * 0.5f);
}
