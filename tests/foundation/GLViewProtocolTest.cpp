// The GL view's arithmetic and touch intake, without a GL context: scales,
// viewport and visible area under each resolution policy, and platform
// touches turned into engine touches with slot ids.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/GLViewProtocol.h"

using namespace kiln;

namespace {

// The overrides do nothing, so whatever a test measures comes from the base class's own arithmetic
// and bookkeeping.
class BareView : public GLViewProtocol {
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// One row is a policy and the state expected after it is applied. The NO_BORDER row works out like
// this: the larger of 1000/500 and 500/500 gives scale 2, the viewport becomes 1000 x 1000, and
// centring it gives y = (500 - 1000) / 2 = -250. The frame then shows 500 / 2 = 250 design units
// of height, starting at (500 - 250) / 2 = 125.
struct PolicyCase {
    ResolutionPolicy policy;
    float scaleX;
    float scaleY;
    // In frame pixels. The origin may be negative when the scaled design is larger than the frame.
    Rect viewPort;
    // The design size after the call, which may differ from the 500 x 500 passed in: FIXED_HEIGHT
    // widens it to 1000 / 1 = 1000, and FIXED_WIDTH cuts the height to 500 / 2 = 250.
    Size design;
    // In design units, like the origin below, so it is the viewport clipped to the frame and
    // divided by the scale.
    Size visibleSize;
    Vec2 visibleOrigin;
};

// A 1000 x 500 frame showing a 500 x 500 design.
const PolicyCase kPolicyCases[] = {
    {ResolutionPolicy::EXACT_FIT, 2, 1, {0, 0, 1000, 500}, {500, 500}, {500, 500}, {0, 0}},
    {ResolutionPolicy::NO_BORDER, 2, 2, {0, -250, 1000, 1000}, {500, 500}, {500, 250}, {0, 125}},
    {ResolutionPolicy::SHOW_ALL, 1, 1, {250, 0, 500, 500}, {500, 500}, {500, 500}, {0, 0}},
    {ResolutionPolicy::FIXED_HEIGHT, 1, 1, {0, 0, 1000, 500}, {1000, 500}, {1000, 500}, {0, 0}},
    {ResolutionPolicy::FIXED_WIDTH, 2, 2, {0, 0, 1000, 500}, {500, 250}, {500, 250}, {0, 0}},
    {ResolutionPolicy::UNSET, 2, 1, {0, 0, 1000, 500}, {500, 500}, {500, 500}, {0, 0}},
};

// One touch event as a listener saw it.
struct Seen {
    EventTouch::EventCode code;
    // Slot ids as the touches report them, not the platform's ids. Entry i belongs to the point at
    // entry i.
    std::vector<int> ids;
    std::vector<Vec2> points;
};

} // namespace

TEST(GLViewProtocolTest, EachPolicyScalesTheDesignOntoTheFrame)
{
    for (const PolicyCase& c : kPolicyCases) {
        const std::string what = "policy " + std::to_string(static_cast<int>(c.policy));
        // A new view for each row keeps one policy's design size or viewport from leaking into the
        // next.
        BareView view;
        view.setFrameSize(1000, 500);
        view.setDesignResolutionSize(500, 500, c.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX) << what;
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY) << what;
        EXPECT_EQ(view.getViewPortRect(), c.viewPort) << what;
        EXPECT_EQ(view.getDesignResolutionSize(), c.design) << what;
        EXPECT_EQ(view.getVisibleSize(), c.visibleSize) << what;
        EXPECT_EQ(view.getVisibleOrigin(), c.visibleOrigin) << what;
        // The rectangle must agree with the origin and size checked separately above.
        EXPECT_EQ(view.getVisibleRect(), Rect(c.visibleOrigin.x, c.visibleOrigin.y, c.visibleSize.width,
                                              c.visibleSize.height))
            << what;
    }
}

TEST(GLViewProtocolTest, AZeroDesignSizeChangesNothing)
{
    BareView view;
    view.setFrameSize(1000, 500);
    view.setDesignResolutionSize(500, 500, ResolutionPolicy::SHOW_ALL);
    // Each of these two calls zeroes one axis and also names another policy, so a call that stored
    // even part of its arguments before refusing would show up in the checks below.
    view.setDesignResolutionSize(0, 768, ResolutionPolicy::NO_BORDER);
    view.setDesignResolutionSize(1024, 0, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(500, 500));
    EXPECT_EQ(view.getViewPortRect(), Rect(250, 0, 500, 500));
}

TEST(GLViewProtocolTest, ADesignSetBeforeTheFrameIsOnlyStored)
{
    BareView view;
    view.setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(960, 640));
    // With no frame there is nothing to divide by, so the scale keeps its starting value and the
    // viewport stays empty.
    EXPECT_FLOAT_EQ(view.getScaleX(), 1);
    EXPECT_EQ(view.getViewPortRect(), Rect::ZERO);

    // Setting the frame makes the design equal to it, without rescaling.
    view.setFrameSize(480, 320);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(480, 320));
    EXPECT_EQ(view.getViewPortRect(), Rect::ZERO);
}

// Each test gets a view with a known mapping and a listener that logs every touch event. With the
// viewport at x = 250 and scale 1, a platform point (x, y) should be seen as (x - 250, y).
class GLViewTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 1000 x 500 frame showing 500 x 500: viewport at (250, 0), scale 1.
        _view.setFrameSize(1000, 500);
        _view.setDesignResolutionSize(500, 500, ResolutionPolicy::SHOW_ALL);

        // The director is created for each test and purged in TearDown, so listeners registered by
        // one test don't hear the touches of another.
        Director::createInstance();
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->setEnabled(true);
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds one callback per event kind. The inner lambda copies the code, because the
        // parameter is gone by the time the callback runs.
        auto record = [this](EventTouch::EventCode code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                // Ids and points are copied out at once. The same Touch object changes as the
                // finger moves, so keeping the pointers would make old entries show later
                // positions.
                Seen seen{code, {}, {}};
                for (Touch* touch : touches) {
                    seen.ids.push_back(touch->getID());
                    seen.points.push_back(touch->getLocationInView());
                }
                _seen.push_back(seen);
            };
        };
        listener->onTouchesBegan = record(EventTouch::EventCode::BEGAN);
        listener->onTouchesMoved = record(EventTouch::EventCode::MOVED);
        listener->onTouchesEnded = record(EventTouch::EventCode::ENDED);
        listener->onTouchesCancelled = record(EventTouch::EventCode::CANCELLED);
        // Priority 1 leaves room for a test to add a second listener at a different priority.
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        // Lifts whatever is still down, so no touch outlives the test.
        std::vector<intptr_t> all;
        // Covers the platform ids below 64 that tests may leave down. The larger ids used here,
        // 77, 78 and 1000, are either never begun or ended by their own test.
        for (intptr_t id = 0; id < 64; ++id)
            all.push_back(id);
        std::vector<float> zeros(all.size());
        _view.handleTouchesCancel(static_cast<int>(all.size()), all.data(), zeros.data(), zeros.data());
        // Must come after the cancel above, which still dispatches through this director's
        // dispatcher to the recorder.
        Director::getInstance()->purgeDirector();
    }

    // Sends one batch to the chosen handler. The vectors are taken by value because the handlers
    // want non-const arrays. All three must have the same length, since the count comes from the
    // ids alone.
    void touches(void (GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), std::vector<intptr_t> ids,
                 std::vector<float> xs, std::vector<float> ys)
    {
        (_view.*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    BareView _view;
    std::vector<Seen> _seen;
};

TEST_F(GLViewTouchTest, PointsLandInTheDesignArea)
{
    // The platform id 1000 is far outside the slot range, yet the touch is reported as slot 0. The
    // x coordinate becomes (300 - 250) / 1 = 50.
    touches(&GLViewProtocol::handleTouchesBegin, {1000}, {300}, {100});
    ASSERT_EQ(_seen.size(), 1u);
    EXPECT_EQ(_seen[0].code, EventTouch::EventCode::BEGAN);
    EXPECT_EQ(_seen[0].ids, std::vector<int>{0});
    EXPECT_EQ(_seen[0].points[0], Vec2(50, 100));

    touches(&GLViewProtocol::handleTouchesMove, {1000}, {320}, {90});
    touches(&GLViewProtocol::handleTouchesEnd, {1000}, {330}, {80});
    ASSERT_EQ(_seen.size(), 3u);
    EXPECT_EQ(_seen[1].code, EventTouch::EventCode::MOVED);
    EXPECT_EQ(_seen[1].points[0], Vec2(70, 90));
    EXPECT_EQ(_seen[2].code, EventTouch::EventCode::ENDED);
    EXPECT_EQ(_seen[2].points[0], Vec2(80, 80));
}

TEST_F(GLViewTouchTest, FiveFingersAtMostAndTheSixthIsIgnoredForLife)
{
    // All six go down in one call, and the five accepted ones arrive together in one event, in the
    // order given.
    touches(&GLViewProtocol::handleTouchesBegin, {11, 12, 13, 14, 15, 16}, {250, 260, 270, 280, 290, 300},
            {0, 0, 0, 0, 0, 0});
    ASSERT_EQ(_seen.size(), 1u);
    EXPECT_EQ(_seen[0].ids, (std::vector<int>{0, 1, 2, 3, 4}));

    // The sixth's moves and end are ignored too.
    touches(&GLViewProtocol::handleTouchesMove, {16}, {0}, {0});
    touches(&GLViewProtocol::handleTouchesEnd, {16}, {0}, {0});
    EXPECT_EQ(_seen.size(), 1u);

    // A batch that mixes an ignored finger with a live one still delivers the live one: 16 is
    // dropped and 13, the third to go down, is reported as slot 2.
    touches(&GLViewProtocol::handleTouchesMove, {16, 13}, {0, 275}, {0, 5});
    ASSERT_EQ(_seen.size(), 2u);
    EXPECT_EQ(_seen[1].ids, std::vector<int>{2});
}

TEST_F(GLViewTouchTest, ALiftedSlotIsReusedLowestFirst)
{
    touches(&GLViewProtocol::handleTouchesBegin, {21, 22}, {250, 260}, {0, 0});
    touches(&GLViewProtocol::handleTouchesEnd, {21}, {250}, {0});
    // Slot 1 is still held by 22, so the slot freed by 21 is the lowest one available.
    touches(&GLViewProtocol::handleTouchesBegin, {23}, {270}, {0});
    ASSERT_EQ(_seen.size(), 3u);
    EXPECT_EQ(_seen[2].ids, std::vector<int>{0});
    EXPECT_EQ(_seen[2].points[0], Vec2(20, 0)) << "a fresh touch, not the lifted one";
}

TEST_F(GLViewTouchTest, RepeatedOrUnknownIdsDispatchNothing)
{
    touches(&GLViewProtocol::handleTouchesBegin, {31}, {250}, {0});
    // A second begin for an id that is already down is dropped, even though the position differs.
    touches(&GLViewProtocol::handleTouchesBegin, {31}, {260}, {0});
    touches(&GLViewProtocol::handleTouchesMove, {77, 78}, {0, 0}, {0, 0});
    touches(&GLViewProtocol::handleTouchesEnd, {77}, {0}, {0});
    touches(&GLViewProtocol::handleTouchesCancel, {78}, {0}, {0});
    ASSERT_EQ(_seen.size(), 1u);

    // The earlier stray calls must not have disturbed 31: it is still down and cancels at (255 -
    // 250, 4).
    touches(&GLViewProtocol::handleTouchesCancel, {31}, {255}, {4});
    ASSERT_EQ(_seen.size(), 2u);
    EXPECT_EQ(_seen[1].code, EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(_seen[1].points[0], Vec2(5, 4));
}

TEST_F(GLViewTouchTest, AListenerThatKeepsATouchKeepsItAlive)
{
    Touch* kept = nullptr;
    auto* keeper = EventListenerTouchAllAtOnce::create();
    keeper->onTouchesBegan = [&kept](const std::vector<Touch*>& touches, Event*) {
        kept = touches.front();
        // This reference is the one that must keep the touch usable after the view has let go of
        // it.
        kept->retain();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keeper, 2);

    touches(&GLViewProtocol::handleTouchesBegin, {41}, {300}, {10});
    touches(&GLViewProtocol::handleTouchesEnd, {41}, {310}, {20});
    ASSERT_NE(kept, nullptr);
    // The kept touch still holds the position given by the end event, 310 - 250 = 60, as well as
    // its starting point, 300 - 250 = 50.
    EXPECT_EQ(kept->getLocationInView(), Vec2(60, 20));
    EXPECT_EQ(kept->getStartLocationInView(), Vec2(50, 10));
    // Exactly the test's own reference remains, so the view dropped its share when the finger
    // lifted. The release below then frees the touch.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(GLViewTouchTest, CancellingAllTouchesEndsEachWhereItStandsAndFreesItsId)
{
    touches(&GLViewProtocol::handleTouchesBegin, {51, 52}, {300, 400}, {10, 20});
    touches(&GLViewProtocol::handleTouchesMove, {52}, {410}, {30});
    // No coordinates are passed, so each touch is cancelled at its last known place: 51 never
    // moved and stays at (50, 10), while 52 is at (410 - 250, 30).
    _view.cancelAllTouches();
    ASSERT_EQ(_seen.size(), 3u);
    EXPECT_EQ(_seen[2].code, EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(_seen[2].ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(_seen[2].points, (std::vector<Vec2>{Vec2(50, 10), Vec2(160, 30)}));

    _view.cancelAllTouches();
    EXPECT_EQ(_seen.size(), 3u) << "nothing is left to cancel";
    // Were 52 still on record as down, this begin would count as a repeat and dispatch nothing.
    touches(&GLViewProtocol::handleTouchesBegin, {52}, {250}, {0});
    ASSERT_EQ(_seen.size(), 4u) << "the id begins afresh";
    EXPECT_EQ(_seen[3].code, EventTouch::EventCode::BEGAN);
}
