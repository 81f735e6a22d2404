// The village map's scroll layer: tap against drag, glide, double tap,
// centring and the hard clamp at the edges.
#include <gtest/gtest.h>

#include <cmath>

#include "Events/ORVEventDispatcher.h"
#include "UI/ScrollLayer.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/base/Touch.h"

namespace {

// The window is 960 x 640 points; the map below is 2000 x 1500, anchored at
// its lower-left corner.
class ScrollLayerTest : public uikittest::UikitFixture {
protected:
    // The order matters: the dispatcher has to exist before the listener is registered, and the
    // test clock is in place before the layer is created. The map starts at (-500, -400), with
    // room to move on each side: x may run from -1040 to 0 and y from -860 to 0.
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        ORVEventDispatcher::create();
        // Time stands still unless a test moves `_now`, which makes speeds and tap gaps exact.
        Stopwatch::SetClock([this] { return _now; });
        _scrolls = runOnEvent(kORVEventVillageScrollStarted, [this](const ORVEvent*) {
            ++_scrollEvents;
            return false;
        });
        _map = kiln::Node::create();
        _map->setContentSize(kiln::Size(2000, 1500));
        _map->setPosition(-500, -400);
        _layer = ScrollLayer::create(_map);
        ASSERT_NE(_layer, nullptr);
        runScene({_layer});
    }

    void TearDown() override
    {
        // The listener goes before the dispatcher it was registered with. The clock is put back
        // because its function holds `this`, which is about to be destroyed.
        delete _scrolls;
        for (kiln::Touch* touch : _touches)
            touch->release();
        Stopwatch::SetClock({});
        ORVEventDispatcher::destroy();
        uikittest::UikitFixture::TearDown();
    }

    // Touches in view coordinates (y downward), as the GL view reports them.
    kiln::Touch* down(float x, float y)
    {
        auto* touch = new kiln::Touch();
        // The fixture keeps the reference from `new` until `TearDown`, so a touch stays valid
        // however many later calls a test makes with it.
        _touches.push_back(touch);
        touch->setTouchInfo(0, x, y);
        EXPECT_TRUE(_layer->onTouchBegan(touch, nullptr));
        return touch;
    }
    void move(kiln::Touch* touch, float x, float y, double seconds = 1.0 / 60)
    {
        // The clock moves before the touch is reported, so the layer sees this step as having
        // taken `seconds`: distance / seconds is its speed.
        _now += seconds;
        touch->setTouchInfo(0, x, y);
        _layer->onTouchMoved(touch, nullptr);
    }
    void up(kiln::Touch* touch, double seconds = 0.0)
    {
        _now += seconds;
        _layer->onTouchEnded(touch, nullptr);
    }
    // Advances the clock and draws a frame in equal steps, so that what is timed by the stopwatch
    // and what is updated by frames keep pace.
    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            _now += 1.0 / 60;
            frame();
        }
    }

    double _now = 100.0;
    int _scrollEvents = 0;
    ORVEventListenerFunctional* _scrolls = nullptr;
    std::vector<kiln::Touch*> _touches;
    kiln::Node* _map = nullptr;
    ScrollLayer* _layer = nullptr;
};

} // namespace

// Each axis is measured by itself: (20, 20) is about 28 points away in a straight line and is
// still a tap, while 20.5 along one axis is a drag.
TEST_F(ScrollLayerTest, TwentyPointsIsATapAndMoreStartsOneDrag)
{
    struct Case {
        float dx, dy;
        int state;
    };
    for (const Case& c : {Case{20, 20, ScrollLayer::kIdle}, Case{-20, -20, ScrollLayer::kIdle},
                          Case{20.5f, 0, ScrollLayer::kDragging}, Case{0, -20.5f, ScrollLayer::kDragging}}) {
        kiln::Touch* touch = down(400, 300);
        move(touch, 400 + c.dx, 300 + c.dy);
        EXPECT_EQ(_layer->GetState(), c.state) << c.dx << "," << c.dy;
        // Holding for a second before lifting keeps one case from gliding into the next or pairing
        // up with it as a double tap.
        up(touch, 1.0);
    }
    EXPECT_EQ(_scrollEvents, 2);

    // A long drag posts its event once, and the map follows the whole
    // displacement (view y runs downward).
    const kiln::Vec2 start = _map->getPosition();
    kiln::Touch* touch = down(400, 300);
    // The first two steps, 10 and 20 points, are still within a tap; the third starts the drag.
    // The map must end 100 points along all the same, so the points before the start are not lost.
    for (int i = 1; i <= 10; ++i)
        move(touch, 400 + 10 * i, 300 + 5 * i);
    EXPECT_EQ(_scrollEvents, 3);
    EXPECT_FLOAT_EQ(_map->getPositionX(), start.x + 100);
    EXPECT_FLOAT_EQ(_map->getPositionY(), start.y - 50);
}

// The speed comes from the latest move, not from the average over the touch, and what the finger
// does just before lifting decides between gliding and staying.
TEST_F(ScrollLayerTest, AFlickGlidesOnAndAStillFingerDoesNot)
{
    kiln::Touch* touch = down(400, 300);
    move(touch, 370, 300, 0.1);
    move(touch, 360, 300, 0.02); // 10 points in 0.02 s: 500 points a second leftward
    EXPECT_FLOAT_EQ(_layer->GetVelocity().x, -500.0f);
    const float released = _map->getPositionX();
    up(touch, 0.01);
    EXPECT_EQ(_layer->GetState(), ScrollLayer::kAnimating);
    run(0.7);
    EXPECT_EQ(_layer->GetState(), ScrollLayer::kIdle);
    // The glide covers 0.21 s worth of the release speed: 500 * 0.21 = 105 points.
    EXPECT_NEAR(_map->getPositionX(), released - 500 * 0.21f, 0.5f);

    bool ended = false;
    _layer->SetScrollEndedCallback([&] { ended = true; });
    touch = down(400, 300);
    move(touch, 370, 300, 0.1);
    const float held = _map->getPositionX();
    // The finger rests 0.05 s before lifting, against 0.01 s above. Without a glide the scroll
    // ends at the release itself, so the callback has run by the next line, and the state stays at
    // dragging.
    up(touch, 0.05);
    EXPECT_TRUE(ended);
    EXPECT_EQ(_layer->GetState(), ScrollLayer::kDragging);
    run(0.7);
    EXPECT_FLOAT_EQ(_map->getPositionX(), held);
}

// A new touch takes the map over in the middle of its glide. The callback must stay silent, as
// this glide was cut off and did not end.
TEST_F(ScrollLayerTest, ATouchDuringAGlideStopsItWhereItIs)
{
    bool ended = false;
    _layer->SetScrollEndedCallback([&] { ended = true; });
    kiln::Touch* touch = down(400, 300);
    move(touch, 370, 300, 0.1);
    move(touch, 340, 300, 0.02);
    up(touch, 0.01);
    run(0.1);
    const float stopped = _map->getPositionX();
    kiln::Touch* second = down(100, 100);
    EXPECT_EQ(_layer->GetState(), ScrollLayer::kIdle);
    run(0.7);
    EXPECT_FLOAT_EQ(_map->getPositionX(), stopped);
    EXPECT_FALSE(ended);
    up(second, 0.0);
}

TEST_F(ScrollLayerTest, DraggingStopsHardAtTheEdges)
{
    kiln::Touch* touch = down(400, 300);
    // Unclamped, the map would go to (400, 500). The second move goes far the other way within the
    // same touch and must stop at the opposite limits.
    move(touch, 400 + 900, 300 - 900);
    // Left edge at the screen's left, bottom edge at the screen's bottom.
    EXPECT_FLOAT_EQ(_map->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(_map->getPositionY(), 0.0f);
    move(touch, 400 - 5000, 300 + 5000);
    EXPECT_FLOAT_EQ(_map->getPositionX(), 960.0f - 2000.0f);
    EXPECT_FLOAT_EQ(_map->getPositionY(), 640.0f - 1500.0f);
}

TEST_F(ScrollLayerTest, AnAreaNarrowerThanTheScreenSitsCentredOnThatAxis)
{
    // Bounds 600 wide (narrower than 960) and 1000 high, centred at (1000, 750).
    _layer->SetScrollBounds(kiln::Vec2(700, 250), kiln::Size(600, 1000));
    // The area's position is where its centre stands on the screen: 960 / 2 = 480. The drag moves
    // 100 points sideways and 50 upward, and only the upward part may show, since 1000 points of
    // height leave room to scroll within 640.
    EXPECT_FLOAT_EQ(_layer->GetAreaPosition().x, 480.0f);
    const float y = _layer->GetAreaPosition().y;
    kiln::Touch* touch = down(400, 300);
    move(touch, 500, 250);
    EXPECT_FLOAT_EQ(_layer->GetAreaPosition().x, 480.0f);
    EXPECT_FLOAT_EQ(_layer->GetAreaPosition().y, y + 50); // view y runs downward
}

TEST_F(ScrollLayerTest, DoubleTapCentresOnTheTappedPointButNeverTheFirstTap)
{
    // The very first tap cannot be a second tap.
    up(down(300, 200), 0.1);
    EXPECT_EQ(_layer->GetState(), ScrollLayer::kIdle);

    struct Case {
        double gap;
        float dx;
        bool centres;
    };
    for (const Case& c : {Case{0.3, 10, true}, Case{0.45, 0, false}, Case{0.2, 11, false}}) {
        _map->setPosition(-500, -400);
        // Five seconds separate this case's first tap from the last tap of the case before, so
        // those two cannot form a pair.
        _now += 5.0;
        up(down(300, 200), 0.05);
        // The release already took 0.05 s, so the second press comes exactly `gap` seconds after
        // the first press.
        _now += c.gap - 0.05;
        kiln::Touch* second = down(300 + c.dx, 200);
        // Taken before the release, which may set the map moving. For the centring case it is
        // (810, 840) on the map, which needs the map at (-330, -520), well inside its limits, so
        // clamping plays no part.
        const kiln::Vec2 tapped = _map->convertToNodeSpace(second->getLocation());
        up(second, 0.0);
        EXPECT_EQ(_layer->GetState() == ScrollLayer::kAnimating, c.centres) << c.gap << " " << c.dx;
        if (!c.centres)
            continue;
        run(0.7);
        const kiln::Vec2 atCentre = _map->convertToNodeSpace(kiln::Vec2(480, 320));
        EXPECT_NEAR(atCentre.x, tapped.x, 0.5f);
        EXPECT_NEAR(atCentre.y, tapped.y, 0.5f);
    }
}

TEST_F(ScrollLayerTest, CentringNearTheEdgeStopsWhereTheEdgeMeetsTheScreen)
{
    // Centring (10, 10) in full would put the map at (470, 310) and bare the space beyond its
    // lower-left corner, so it stops at (0, 0).
    _layer->scrollToCenterOnPoint(kiln::Vec2(10, 10), 0.6f);
    run(0.7);
    EXPECT_EQ(_layer->GetState(), ScrollLayer::kIdle);
    EXPECT_FLOAT_EQ(_map->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(_map->getPositionY(), 0.0f);
}

TEST_F(ScrollLayerTest, SettingBoundsOverEmptySpaceMovesTheMapAtOnce)
{
    _map->setPosition(300, 200); // empty space on the left and at the bottom
    // No frame runs between this call and the checks, so the correction cannot be an animation.
    _layer->SetScrollBounds(kiln::Vec2(0, 0), kiln::Size(2000, 1500));
    EXPECT_FLOAT_EQ(_map->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(_map->getPositionY(), 0.0f);
}
