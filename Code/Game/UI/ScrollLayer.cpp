/*
 * Turns forwarded touches into movement of the content node, and keeps the scroll area over the
 * screen. A touch starts idle, becomes a drag past a threshold, and on release may become a glide;
 * a double tap or a direct call starts a centring move instead. While an animation runs, update
 * clamps the position each frame, and AnimationEnded closes it. Positions pass through
 * GetAreaPosition and SetAreaPosition, which translate between the content's own position and that
 * of the bounds, when bounds are set.
 */
#include "UI/ScrollLayer.h"

#include <cmath>

#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"

ScrollLayer::ScrollLayer(kiln::Node* content)
    : mpContent(content)
{
}

ScrollLayer* ScrollLayer::create(kiln::Node* content)
{
    auto* layer = new ScrollLayer(content);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ScrollLayer::init()
{
    if (!kiln::Layer::init())
        return false;
    if (mpContent)
        addChild(mpContent, 0);
    return true;
}

void ScrollLayer::SetScrollBounds(const kiln::Vec2& origin, const kiln::Size& size)
{
    mBoundsOrigin = origin;
    mBoundsSize = size;
    mBoundsSet = true;
    // The new bounds may already leave part of the screen uncovered, so the content is corrected
    // at once.
    ClampToVisibleArea();
}

// Vector from the content's position to the centre of the bounds, which are measured from the
// content's lower left corner at scale 1. With content 2000 wide, anchor 0.5 and bounds from x
// 100, 1600 wide, x is 100 + 800 - 1000 = -100.
kiln::Vec2 ScrollLayer::GetContentOffset() const
{
    if (!mBoundsSet || !mpContent)
        return kiln::Vec2::ZERO;
    const kiln::Vec2 anchor = mpContent->getAnchorPoint();
    const kiln::Size size = mpContent->getContentSize();
    return kiln::Vec2(mBoundsOrigin.x + mBoundsSize.width / 2 - anchor.x * size.width,
                      mBoundsOrigin.y + mBoundsSize.height / 2 - anchor.y * size.height);
}

kiln::Vec2 ScrollLayer::GetAreaPosition() const
{
    return mpContent ? mpContent->getPosition() + GetContentOffset() : kiln::Vec2::ZERO;
}

kiln::Size ScrollLayer::GetAreaSize() const
{
    if (mBoundsSet)
        return mBoundsSize;
    return mpContent ? mpContent->getContentSize() : kiln::Size::ZERO;
}

// Goes with GetContentOffset: with bounds set, the area's position is their centre, hence one half
// on both axes.
kiln::Vec2 ScrollLayer::GetAreaAnchor() const
{
    if (mBoundsSet)
        return kiln::Vec2(0.5f, 0.5f);
    return mpContent ? mpContent->getAnchorPoint() : kiln::Vec2::ZERO;
}

void ScrollLayer::SetAreaPosition(const kiln::Vec2& position)
{
    if (mpContent)
        mpContent->setPosition(position - GetContentOffset());
}

void ScrollLayer::ClampToVisibleArea()
{
    if (!mpContent)
        return;
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 o = director->getVisibleOrigin();
    const kiln::Size v = director->getVisibleSize();
    const kiln::Vec2 m(o.x + v.width, o.y + v.height);
    const kiln::Size s = GetAreaSize();
    const kiln::Vec2 a = GetAreaAnchor();
    kiln::Vec2 p = GetAreaPosition();

    // One axis at a time: an area narrower than the screen sits centred (from
    // 0, not from the visible origin), otherwise its edges may not come inside.
    auto clampAxis = [](float& pos, float size, float anchor, float origin, float far, float visible) {
        if (visible >= size) {
            pos = (far - origin) / 2;
            return;
        }
        // Example: with a screen from 0 to 800 and an area 2000 wide at anchor 0.5, position 1050
        // puts the left edge at 50, so it goes back to 1000. At -300 the right edge is at 700, so
        // the position becomes -200.
        const float lo = pos - size * anchor;
        const float hi = lo + size;
        if (hi < far)
            pos += far - hi;
        else if (lo > origin)
            pos += origin - lo;
    };
    clampAxis(p.y, s.height, a.y, o.y, m.y, v.height);
    clampAxis(p.x, s.width, a.x, o.x, m.x, v.width);
    SetAreaPosition(p);
}

bool ScrollLayer::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    mCurrentTouchBeginTime = Stopwatch::Now();
    mState = kIdle;
    mDragStartPosition = GetAreaPosition();
    // Catches a moving map under the finger. The stopped sequence never reaches AnimationEnded, so
    // the state and the scheduled update are reset here by hand.
    if (mpContent)
        mpContent->stopAllActions();
    unscheduleUpdate();
    return true;
}

void ScrollLayer::onTouchMoved(kiln::Touch* touch, kiln::Event*)
{
    const kiln::Vec2 d = touch->getLocation() - touch->getStartLocation();
    if (mState == kIdle) {
        // Tested per axis, so a move of (15, 15) is still a tap while (21, 0) starts a drag.
        if (std::fabs(d.x) <= kDragThreshold && std::fabs(d.y) <= kDragThreshold)
            return;
        mDragStopwatch.Restart();
        mState = kDragging;
        dispatchEvent(new ORVEvent("VillageScrollStarted", kORVEventVillageScrollStarted));
    }
    if (mState != kDragging)
        return;
    const float t = mDragStopwatch.GetElapsedSeconds();
    const float dt = t - mLastMoveTime;
    // On the first move of a later drag, mLastMoveTime still holds the previous drag's time, so dt
    // can be negative; the test gives zero speed then and avoids dividing by almost nothing.
    mVelocity = dt < 0.00001f ? kiln::Vec2::ZERO : touch->getDelta() * (1.0f / dt);
    mLastMoveTime = t;
    // Placed from the drag's start and not from the last position, so clamping at an edge adds up
    // no error as the finger comes back.
    SetAreaPosition(mDragStartPosition + d);
    ClampToVisibleArea();
    if (mOnScrolled)
        mOnScrolled();
}

void ScrollLayer::onTouchEnded(kiln::Touch* touch, kiln::Event*)
{
    const double now = Stopwatch::Now();
    const kiln::Vec2 start = touch->getStartLocationInView();
    // The time runs from the start of the previous touch to the end of this one, so both taps
    // together must fit into 0.4 seconds.
    if (mState == kIdle && mHasPreviousTouch && static_cast<float>(now - mPreviousTouchBeginTime) < kDoubleTapTime
        && start.distance(mPreviousTouchStartPoint) <= kDoubleTapDistance && mpContent) {
        scrollToCenterOnPoint(mpContent->convertToNodeSpace(touch->getLocation()), kGlideDuration);
    }
    mPreviousTouchBeginTime = mCurrentTouchBeginTime;
    mPreviousTouchStartPoint = start;
    mHasPreviousTouch = true;

    if (mState == kIdle)
        return;
    // The finger was still moving when it lifted. At 500 points a second the glide covers 500 *
    // 0.21 = 105 points; the scroll-ended callback then waits for AnimationEnded.
    if (mState == kDragging && mDragStopwatch.GetElapsedSeconds() - mLastMoveTime < kStillMovingTime) {
        const kiln::Vec2 displacement = mVelocity * kGlideTravel;
        mState = kAnimating;
        mpContent->runAction(kiln::Sequence::create(
            kiln::EaseCubicActionOut::create(kiln::MoveBy::create(kGlideDuration, displacement)),
            kiln::CallFunc::create([this] { AnimationEnded(); }), nullptr));
        scheduleUpdate();
        return;
    }
    if (mState == kDragging && mScrollEnded)
        mScrollEnded();
}

void ScrollLayer::onTouchCancelled(kiln::Touch*, kiln::Event*)
{
}

void ScrollLayer::scrollToCenterOnPoint(kiln::Vec2 point, float duration)
{
    if (!mpContent)
        return;
    mpContent->stopAllActions();
    unscheduleUpdate();
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 o = director->getVisibleOrigin();
    const kiln::Size v = director->getVisibleSize();
    const kiln::Vec2 centre = mpContent->convertToNodeSpace(kiln::Vec2(o.x + v.width / 2, o.y + v.height / 2));
    // Both points are in the content's space, and the content moves against the difference: with
    // the screen's centre at x 900 and the target at 1000, it shifts by -100. Near an edge, update
    // holds it back.
    const kiln::Vec2 delta = centre - point;
    mState = kAnimating;
    mpContent->runAction(kiln::Sequence::create(
        kiln::EaseCubicActionInOut::create(kiln::MoveBy::create(duration, delta)),
        kiln::CallFunc::create([this] { AnimationEnded(); }), nullptr));
    scheduleUpdate();
}

void ScrollLayer::update(float dt)
{
    kiln::Layer::update(dt);
    ClampToVisibleArea();
}

void ScrollLayer::AnimationEnded()
{
    unscheduleUpdate();
    update(0.0f);
    // Idle is set before the callback, so a scroll started from within it keeps its animating
    // state.
    mState = kIdle;
    if (mScrollEnded)
        mScrollEnded();
}
