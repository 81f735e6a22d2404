// The scroll view: the move threshold, the pull past the bounds, the glide
// and the spring back, frame by frame (touches fed through the GL view); and
// its clipping, read back from the frame: alone, nested in another scroll
// view, and inside a stencil clipping node.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ExtensionFixture.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/extensions/ScrollView.h"
#include "kiln/platform/Device.h"

namespace {

using kiln::Color4F;
using kiln::Size;
using kiln::Vec2;
using kiln::extension::ScrollView;
using kiln::extension::ScrollViewDelegate;
using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
using testsupport::SolidRectNode;

class Scrolls : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    std::vector<Vec2> offsets;
    int zooms = 0;
};

class ScrollViewTest : public testsupport::ExtensionFixture {
protected:
    // A vertical view of 200 x 200 at (100, 100) over content of the size.
    ScrollView* verticalView(Size content)
    {
        ScrollView* view = ScrollView::create(Size(200, 200));
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setContentSize(content);
        view->setPosition(100, 100);
        view->setDelegate(&_scrolls);
        return view;
    }

    float threshold() const
    {
        const float scale = (_glView->getScaleX() + _glView->getScaleY()) / 2;
        return ScrollView::kMoveInches * static_cast<float>(kiln::Device::getDPI()) / scale;
    }

    // Presses at (200, 150), passes the threshold, then moves by the steps.
    void drag(const std::vector<float>& steps)
    {
        float y = 150;
        begin(Vec2(200, y));
        y += threshold() + 1;
        move(Vec2(200, y));
        for (float step : steps) {
            y += step;
            move(Vec2(200, y));
        }
        _liftAt = y;
    }
    void lift() { end(Vec2(200, _liftAt)); }

    Scrolls _scrolls;
    float _liftAt = 0;
};

TEST_F(ScrollViewTest, MovesBelowTheThresholdNeverScroll)
{
    ScrollView* view = verticalView(Size(200, 1000));
    runScene({view});
    const Vec2 start = view->getContentOffset();
    begin(Vec2(200, 150));
    for (float f : {0.3f, 0.6f, 0.9f, 0.6f})
        move(Vec2(200, 150 + threshold() * f));
    end(Vec2(200, 150 + threshold() * 0.6f));
    EXPECT_EQ(view->getContentOffset(), start);
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_TRUE(_scrolls.offsets.empty());
    frame();
    EXPECT_EQ(view->getContentOffset(), start) << "no glide either";
}

TEST_F(ScrollViewTest, PullingPastTheBoundsFollowsAtAThirdOfThePace)
{
    // Content 400 high: offsets -200 (top shown) to 0 (bottom shown).
    ScrollView* view = verticalView(Size(200, 400));
    runScene({view});
    drag({10, 10, 10});
    // The first 10 moved the content while it was inside its bounds; the next
    // ones move it at 0.35 of the finger.
    EXPECT_NEAR(view->getContentOffset().y, 10 + 3.5f + 3.5f, 1e-4);
    drag({});
    lift();
}

TEST_F(ScrollViewTest, AFlickGlidesWithAPerFrameDecayThenSettles)
{
    ScrollView* view = verticalView(Size(200, 2000));
    view->setContentOffset(Vec2(0, -1000));
    runScene({view});
    drag({10});
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -990);
    lift();
    std::vector<float> ys;
    for (int i = 0; i < 80; ++i) {
        frame();
        ys.push_back(view->getContentOffset().y);
    }
    // Frame by frame: 10, 9.5, 9.025, ...
    auto first = std::find_if(ys.begin(), ys.end(), [](float y) { return y != -990; });
    ASSERT_NE(first, ys.end());
    EXPECT_NEAR(*first, -980, 1e-3);
    EXPECT_NEAR(*(first + 1), -970.5, 1e-3);
    EXPECT_NEAR(*(first + 2), -961.475, 1e-3);
    // It stops once a step is 1 or less: 45 steps, 200 (1 - 0.95^45) in all.
    EXPECT_NEAR(ys.back(), -990 + 200 * (1 - std::pow(0.95, 45)), 1e-2);
}

TEST_F(ScrollViewTest, ReleasedPastTheBoundsItSpringsBackInAFifthOfASecondOrLess)
{
    ScrollView* view = verticalView(Size(200, 400));
    runScene({view});
    // Pulled up by 10 + 0.35 x 100, then released with a tiny last step, so
    // the glide ends at once and the spring back starts.
    drag({10, 100, 0.5f});
    EXPECT_GT(view->getContentOffset().y, 40);
    lift();
    // The glide stops at its first frame; the move back takes 0.15 s.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_GT(view->getContentOffset().y, 0) << "still on the way back after 0.1 s";
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_NEAR(view->getContentOffset().y, 0, 1e-3) << "settled after 0.2 s";
    EXPECT_NEAR(_scrolls.offsets.back().y, 0, 1e-3) << "the delegate hears the end";
}

TEST_F(ScrollViewTest, AViewDroppedDuringAnAnimatedMoveIsNotCalledBack)
{
    ScrollView* view = verticalView(Size(200, 400));
    kiln::Node* container = view->getContainer();
    container->retain();
    view->retain();
    runScene({view});
    view->setContentOffset(Vec2(0, -100), true);
    frame();
    // Dropped without cleanup while its content is still moving.
    view->removeFromParentAndCleanup(false);
    view->release();
    for (int i = 0; i < 15; ++i)
        frame();
    container->release();
}

TEST_F(ScrollViewTest, ContentShorterThanTheViewSettlesAtTheTop)
{
    ScrollView* view = verticalView(Size(200, 100));
    runScene({view});
    drag({-30, -2});
    lift();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 100) << "its top edge at the view's top";
}

TEST_F(ScrollViewTest, WithoutBounceOffsetsAreClampedTheMinimumWinning)
{
    ScrollView* view = ScrollView::create(Size(200, 200));
    view->setContentSize(Size(100, 400));
    view->setBounceable(false);
    view->setContentOffset(Vec2(50, 30));
    EXPECT_EQ(view->getContentOffset(), Vec2(100, 0));
    view->setContentOffset(Vec2(-500, -500));
    EXPECT_EQ(view->getContentOffset(), Vec2(100, -200));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotClaimedAndAThirdChangesNothing)
{
    ScrollView* view = verticalView(Size(200, 1000));
    view->setScale(0.5f);
    runScene({view});
    // Scaled about its centre (200, 200): the view spans (150..250, 150..250).
    begin(Vec2(120, 120), 9);
    EXPECT_TRUE(view->getTouches().empty());
    end(Vec2(120, 120), 9);
    begin(Vec2(200, 200), 1);
    begin(Vec2(210, 210), 2);
    begin(Vec2(220, 220), 3);
    EXPECT_EQ(view->getTouches().size(), 3u);
    EXPECT_FALSE(view->isDragging()) << "two fingers pinch";
    for (intptr_t id : {1, 2, 3})
        end(Vec2(200, 200), id);
    EXPECT_TRUE(view->getTouches().empty());
}

TEST_F(ScrollViewTest, ZoomKeepsTheViewCentreInPlaceWithinTheLimits)
{
    ScrollView* view = verticalView(Size(400, 400));
    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    runScene({view});
    // The view's centre shows the container's (100, 100).
    view->setZoomScale(3.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f) << "held to the limit";
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100)) << "(100, 100) stays under the centre";
    EXPECT_EQ(_scrolls.zooms, 1);
    EXPECT_EQ(_scrolls.offsets.back(), Vec2(-100, -100));
    view->setZoomScale(2.0f);
    EXPECT_EQ(_scrolls.zooms, 1) << "no change, no call";
}

TEST_F(ScrollViewTest, WithNoZoomRangeAPinchLeavesTheContentAsItIs)
{
    // A list that never set a zoom range: two fingers drawn apart or together
    // neither shrink the content away nor tell the delegate of a zoom.
    for (float spread : {60.0f, 2.0f}) {
        ScrollView* view = verticalView(Size(200, 1000));
        runScene({view});
        begin(Vec2(190, 190), 1);
        begin(Vec2(210, 210), 2);
        move(Vec2(210 + spread, 210 + spread), 2);
        EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f) << "spread " << spread;
        EXPECT_EQ(_scrolls.zooms, 0) << "spread " << spread;
        end(Vec2(190, 190), 1);
        end(Vec2(210 + spread, 210 + spread), 2);
    }
}

// ---- Clipping ----

ScrollView* paintedView(Vec2 at, const Color4F& colour)
{
    ScrollView* view = ScrollView::create(Size(200, 200));
    view->setPosition(at);
    view->addChild(SolidRectNode::create(Size(1000, 1000), colour));
    return view;
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView)
{
    runScene({paintedView(Vec2(100, 100), Color4F(1, 0, 0, 1))});
    expectPixelsOfNextFrame({
        {150, 150, kRed, "inside"},
        {310, 150, kBlack, "right of the view"},
        {150, 310, kBlack, "above the view"},
        {90, 150, kBlack, "left of it"},
    });
}

TEST_F(ScrollViewTest, NestedViewsClipToTheOverlapOfTheirBoxes)
{
    ScrollView* outer = paintedView(Vec2(100, 100), Color4F(1, 0, 0, 1));
    // Inner spans (250..450, 250..450) of the window: it overlaps the outer
    // view in (250..300, 250..300).
    ScrollView* inner = paintedView(Vec2(150, 150), Color4F(0, 1, 0, 1));
    outer->addChild(inner);
    SolidRectNode* after = SolidRectNode::create(Size(50, 50), Color4F(0, 0, 1, 1));
    after->setPosition(600, 400);
    runScene({outer, after});
    expectPixelsOfNextFrame({
        {275, 275, kGreen, "the overlap"},
        {350, 350, kBlack, "inner, outside the outer view"},
        {200, 200, kRed, "outer only"},
        {290, 320, kBlack, "inner, above the outer view"},
        {620, 420, kBlue, "drawn after both: no clip left behind"},
    });
}

TEST_F(ScrollViewTest, InsideAClippingNodeBothClipsApply)
{
    // The stencil covers (150..350, 150..350); the view (100..300, 100..300).
    SolidRectNode* stencil = SolidRectNode::create(Size(200, 200), Color4F(1, 1, 1, 1));
    stencil->setPosition(150, 150);
    kiln::ClippingNode* clipper = kiln::ClippingNode::create(stencil);
    clipper->addChild(paintedView(Vec2(100, 100), Color4F(1, 0, 0, 1)));
    runScene({clipper});
    expectPixelsOfNextFrame({
        {200, 200, kRed, "inside both"},
        {120, 120, kBlack, "in the view, outside the stencil"},
        {320, 320, kBlack, "in the stencil, outside the view"},
    });
}

TEST_F(ScrollViewTest, AViewWhollyOutsideAnEnclosingClipKeepsTheEnclosingOne)
{
    ScrollView* outer = paintedView(Vec2(100, 100), Color4F(1, 0, 0, 1));
    ScrollView* inner = paintedView(Vec2(500, 0), Color4F(0, 1, 0, 1));
    outer->addChild(inner);
    runScene({outer});
    expectPixelsOfNextFrame({
        {150, 150, kRed, "the outer view"},
        {650, 150, kBlack, "the inner view is not drawn outside the outer"},
    });
}

} // namespace
