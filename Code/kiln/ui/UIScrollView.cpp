/*
 * Scrolls content by moving one inner container behind a clipped view. Calls that add, remove or
 * look up children are forwarded to that container, and touches on the view or reported by a child
 * widget meet in the press, move and release handlers. Drags go through scrollChildren, which
 * stops at the limits; a release then starts either a bounce back to the view's edges or a slowing
 * glide, both carried on by update. A glide that ends may hand over to a bounce, and a new press
 * stops both.
 */
#include "kiln/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kiln/base/Touch.h"

namespace kiln::ui {

namespace {

constexpr float kAutoScrollMaxSpeed = 1000.0f;
constexpr float kAutoScrollAcceleration = -1000.0f;
constexpr float kBounceDuration = 0.2f;
// Seconds; a press no longer than this starts no glide, which also keeps the speed division away
// from a zero time.
constexpr float kMinSlidTime = 0.016f;
const Vec2 kScrollUp(0.0f, 1.0f);
const Vec2 kScrollDown(0.0f, -1.0f);
const Vec2 kScrollLeft(-1.0f, 0.0f);
const Vec2 kScrollRight(1.0f, 0.0f);

} // namespace

ScrollView* ScrollView::create()
{
    return initAndAutorelease(new (std::nothrow) ScrollView());
}

Ref* ScrollView::createInstance()
{
    return create();
}

bool ScrollView::init()
{
    // _innerContainer comes from initRenderer and has to exist by the time this returns, as the
    // lines below use it.
    if (!Layout::init())
        return false;
    setClippingEnabled(true);
    _innerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    _innerContainer = Layout::create();
    // Goes to the base class because this class's own addChild would try to put the container
    // inside itself.
    Layout::addChild(_innerContainer, 1, 1);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // Glide, bounce and the press timer all advance in update, so without this a release would
    // move nothing.
    scheduleUpdate();
}

// Children live in the inner container ------------------------------------------

void ScrollView::addChild(Node* child)
{
    if (child)
        addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

// Empties the container but leaves it in place, so children can be added again afterwards.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

std::vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer->getChildren();
}

const std::vector<Node*>& ScrollView::getChildren() const
{
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

ssize_t ScrollView::getChildrenCount() const
{
    return _innerContainer->getChildrenCount();
}

Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer->getChildByTag(tag);
}

Widget* ScrollView::getChildByName(const std::string& name)
{
    return _innerContainer->getChildByName(name);
}

void ScrollView::setLayoutType(Type type)
{
    _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const
{
    return _innerContainer->getLayoutType();
}

// The view itself arranges nothing, as the layout type is held by the inner container; clearing
// the flag marks the pass as done.
void ScrollView::doLayout()
{
    _doLayoutDirty = false;
}

// Size and moving -----------------------------------------------------------------

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    _topBoundary = _size.height;
    _rightBoundary = _size.width;
    const float thirdHeight = _size.height / 3.0f;
    const float thirdWidth = _size.width / 3.0f;
    // With bounce on, content can be dragged until its edge is a third of the way into the view:
    // at a height of 300 the top edge stops at 200 and the bottom edge at 100.
    _bounceTopBoundary = _size.height - thirdHeight;
    _bounceBottomBoundary = thirdHeight;
    _bounceLeftBoundary = thirdWidth;
    _bounceRightBoundary = _size.width - thirdWidth;
    const Size inner = _innerContainer->getSize();
    _innerContainer->setSize(Size(std::max(inner.width, _size.width), std::max(inner.height, _size.height)));
    // Returns to the top of the content: a view 300 high and a container 900 high give y = -600.
    // The earlier scroll position is lost.
    _innerContainer->setPosition(Vec2(0.0f, _size.height - _innerContainer->getSize().height));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getSize();
}

// Sizes smaller than the view are raised to it. The shift goes through scrollChildren, so a resize
// can also send scroll events and is bound by the same limits.
void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size old = _innerContainer->getSize();
    _innerContainer->setSize(Size(std::max(size.width, _size.width), std::max(size.height, _size.height)));
    const Size now = _innerContainer->getSize();
    switch (_direction) {
    // With a bottom-left anchor, growing from 600 to 900 raises the top edge by 300, and the shift
    // of -300 brings it back to where it was.
    case Direction::VERTICAL: scrollChildren(0.0f, old.height - now.height); break;
    case Direction::HORIZONTAL:
        if (_innerContainer->getRightBoundary() <= _size.width)
            scrollChildren(old.width - now.width, 0.0f);
        break;
    case Direction::BOTH: {
        const float dy = old.height - now.height;
        const float dx = _innerContainer->getRightBoundary() <= _size.width ? old.width - now.width : 0.0f;
        scrollChildren(dx, dy);
        break;
    }
    default: break;
    }
    const Vec2 anchor = _innerContainer->getAnchorPoint();
    if (_innerContainer->getLeftBoundary() > 0.0f)
        _innerContainer->setPosition(Vec2(anchor.x * now.width, _innerContainer->getPosition().y));
    // The anchor turns the wanted edge into a position: a container 400 wide with anchor 0.5 in a
    // view 300 wide gets x = 300 - 0.5 * 400 = 100, which puts its right edge at 300.
    if (_innerContainer->getRightBoundary() < _size.width)
        _innerContainer->setPosition(
            Vec2(_size.width - (1.0f - anchor.x) * now.width, _innerContainer->getPosition().y));
    if (_innerContainer->getPosition().y > 0.0f)
        _innerContainer->setPosition(Vec2(_innerContainer->getPosition().x, anchor.y * now.height));
    if (_innerContainer->getTopBoundary() < _size.height)
        _innerContainer->setPosition(
            Vec2(_innerContainer->getPosition().x, _size.height - (1.0f - anchor.y) * now.height));
}

void ScrollView::moveChildren(float offsetX, float offsetY)
{
    _moveChildPoint = _innerContainer->getPosition() + Vec2(offsetX, offsetY);
    _innerContainer->setPosition(_moveChildPoint);
}

// Moves the container by the offset, cut short at a limit, and returns false once a limit is
// reached. update uses that result to end a glide, while a drag ignores it. SCROLLING is sent
// before the move.
bool ScrollView::scrollChildren(float touchOffsetX, float touchOffsetY)
{
    scrollEvent(EventType::SCROLLING);
    const float topLimit = _bounceEnabled ? _bounceTopBoundary : _topBoundary;
    const float bottomLimit = _bounceEnabled ? _bounceBottomBoundary : _bottomBoundary;
    const float leftLimit = _bounceEnabled ? _bounceLeftBoundary : _leftBoundary;
    const float rightLimit = _bounceEnabled ? _bounceRightBoundary : _rightBoundary;
    bool scrollEnabled = true;
    switch (_direction) {
    case Direction::VERTICAL: {
        float realOffset = touchOffsetY;
        const float bottom = _innerContainer->getBottomBoundary();
        const float top = _innerContainer->getTopBoundary();
        // With a limit of 0, a bottom edge at -20 and an offset of 50 would end at 30, so the move
        // is cut to 20. With a bounce limit of 100 the full 50 is used.
        if (bottom + touchOffsetY >= bottomLimit) {
            realOffset = bottomLimit - bottom;
            scrollEvent(EventType::SCROLL_TO_BOTTOM);
            scrollEnabled = false;
        }
        if (top + touchOffsetY <= topLimit) {
            realOffset = topLimit - top;
            scrollEvent(EventType::SCROLL_TO_TOP);
            scrollEnabled = false;
        }
        moveChildren(0.0f, realOffset);
        break;
    }
    case Direction::HORIZONTAL: {
        float realOffset = touchOffsetX;
        const float right = _innerContainer->getRightBoundary();
        const float left = _innerContainer->getLeftBoundary();
        if (right + touchOffsetX <= rightLimit) {
            realOffset = rightLimit - right;
            scrollEvent(EventType::SCROLL_TO_RIGHT);
            scrollEnabled = false;
        }
        if (left + touchOffsetX >= leftLimit) {
            realOffset = leftLimit - left;
            scrollEvent(EventType::SCROLL_TO_LEFT);
            scrollEnabled = false;
        }
        moveChildren(realOffset, 0.0f);
        break;
    }
    case Direction::BOTH: {
        float realX = touchOffsetX;
        float realY = touchOffsetY;
        // The sign of the offset picks the edge to test, so an edge moving away from its limit
        // sends no event. An axis stopped at its limit does not hold back the other.
        if (touchOffsetX > 0.0f) {
            const float left = _innerContainer->getLeftBoundary();
            if (left + touchOffsetX >= leftLimit) {
                realX = leftLimit - left;
                scrollEvent(EventType::SCROLL_TO_LEFT);
                scrollEnabled = false;
            }
        } else if (touchOffsetX < 0.0f) {
            const float right = _innerContainer->getRightBoundary();
            if (right + touchOffsetX <= rightLimit) {
                realX = rightLimit - right;
                scrollEvent(EventType::SCROLL_TO_RIGHT);
                scrollEnabled = false;
            }
        }
        if (touchOffsetY > 0.0f) {
            const float bottom = _innerContainer->getBottomBoundary();
            if (bottom + touchOffsetY >= bottomLimit) {
                realY = bottomLimit - bottom;
                scrollEvent(EventType::SCROLL_TO_BOTTOM);
                scrollEnabled = false;
            }
        } else if (touchOffsetY < 0.0f) {
            const float top = _innerContainer->getTopBoundary();
            if (top + touchOffsetY <= topLimit) {
                realY = topLimit - top;
                scrollEvent(EventType::SCROLL_TO_TOP);
                scrollEnabled = false;
            }
        }
        if (touchOffsetX != 0.0f || touchOffsetY != 0.0f)
            moveChildren(realX, realY);
        break;
    }
    default: break;
    }
    return scrollEnabled;
}

// Moves the container back until its edge lies on the view's edge, so it tests the plain
// boundaries and not the bounce ones. False means an edge has arrived and the bounce is over.
bool ScrollView::bounceScrollChildren(float touchOffsetX, float touchOffsetY)
{
    bool scrollEnabled = true;
    float dx = touchOffsetX;
    float dy = touchOffsetY;
    if (dx > 0.0f) {
        const float right = _innerContainer->getRightBoundary();
        if (right + dx >= _rightBoundary) {
            dx = _rightBoundary - right;
            scrollEvent(EventType::BOUNCE_RIGHT);
            scrollEnabled = false;
        }
    } else if (dx < 0.0f) {
        const float left = _innerContainer->getLeftBoundary();
        if (left + dx <= _leftBoundary) {
            dx = _leftBoundary - left;
            scrollEvent(EventType::BOUNCE_LEFT);
            scrollEnabled = false;
        }
    }
    if (dy > 0.0f) {
        const float top = _innerContainer->getTopBoundary();
        if (top + dy >= _topBoundary) {
            dy = _topBoundary - top;
            scrollEvent(EventType::BOUNCE_TOP);
            scrollEnabled = false;
        }
    } else if (dy < 0.0f) {
        const float bottom = _innerContainer->getBottomBoundary();
        if (bottom + dy <= _bottomBoundary) {
            dy = _bottomBoundary - bottom;
            scrollEvent(EventType::BOUNCE_BOTTOM);
            scrollEnabled = false;
        }
    }
    if (touchOffsetX != 0.0f || touchOffsetY != 0.0f)
        moveChildren(dx, dy);
    return scrollEnabled;
}

// Sets the four flags from the edges that lie strictly inside the view; an edge exactly on its
// boundary needs no bounce.
void ScrollView::checkBounceBoundary()
{
    const float bottom = _innerContainer->getBottomBoundary();
    _bottomBounceNeeded = bottom > _bottomBoundary;
    if (_bottomBounceNeeded)
        scrollEvent(EventType::SCROLL_TO_BOTTOM);
    const float top = _innerContainer->getTopBoundary();
    _topBounceNeeded = top < _topBoundary;
    if (_topBounceNeeded)
        scrollEvent(EventType::SCROLL_TO_TOP);
    const float right = _innerContainer->getRightBoundary();
    _rightBounceNeeded = right < _rightBoundary;
    if (_rightBounceNeeded)
        scrollEvent(EventType::SCROLL_TO_RIGHT);
    const float left = _innerContainer->getLeftBoundary();
    _leftBounceNeeded = left > _leftBoundary;
    if (_leftBounceNeeded)
        scrollEvent(EventType::SCROLL_TO_LEFT);
}

bool ScrollView::checkNeedBounce()
{
    if (!_bounceEnabled)
        return false;
    checkBounceBoundary();
    if (!_topBounceNeeded && !_bottomBounceNeeded && !_leftBounceNeeded && !_rightBounceNeeded)
        return false;
    const float left = _innerContainer->getLeftBoundary();
    const float right = _innerContainer->getRightBoundary();
    const float top = _innerContainer->getTopBoundary();
    const float bottom = _innerContainer->getBottomBoundary();
    // v runs from the displaced edge or corner to its place on the view. Corners are tested first
    // so that a gap on two sides closes along one diagonal.
    Vec2 v;
    if (_topBounceNeeded && _leftBounceNeeded)
        v = Vec2(0.0f, _size.height) - Vec2(left, top);
    else if (_topBounceNeeded && _rightBounceNeeded)
        v = Vec2(_size.width, _size.height) - Vec2(right, top);
    else if (_bottomBounceNeeded && _leftBounceNeeded)
        v = Vec2::ZERO - Vec2(left, bottom);
    else if (_bottomBounceNeeded && _rightBounceNeeded)
        v = Vec2(_size.width, 0.0f) - Vec2(right, bottom);
    else if (_topBounceNeeded)
        v = Vec2(0.0f, _size.height) - Vec2(0.0f, top);
    else if (_bottomBounceNeeded)
        v = Vec2::ZERO - Vec2(0.0f, bottom);
    else if (_leftBounceNeeded)
        v = Vec2::ZERO - Vec2(left, 0.0f);
    else
        v = Vec2(_size.width, 0.0f) - Vec2(right, 0.0f);
    // A top edge at 240 in a view 300 high gives v = (0, 60), a speed of 300 per second and a
    // direction straight up.
    _bounceOriginalSpeed = v.length() / kBounceDuration;
    _bounceDir = v.getNormalized();
    _bouncing = true;
    return true;
}

void ScrollView::stopAutoScroll()
{
    _autoScroll = false;
    _autoScrollAddUpTime = 0.0f;
    _autoScrollOriginalSpeed = 0.0f;
}

// Can leave the content out of place when a press cuts the bounce short; the release checks the
// edges again.
void ScrollView::stopBounce()
{
    _bouncing = false;
    _bounceOriginalSpeed = 0.0f;
    _leftBounceNeeded = _rightBounceNeeded = _topBounceNeeded = _bottomBounceNeeded = false;
}

void ScrollView::startAutoScroll(const Vec2& direction, float speed)
{
    _autoScrollDir = direction;
    _isAutoScrollSpeedAttenuated = true;
    _autoScrollOriginalSpeed = speed;
    _autoScroll = true;
    _autoScrollAcceleration = kAutoScrollAcceleration;
    _autoScrollAddUpTime = 0.0f;
}

void ScrollView::update(float dt)
{
    if (_autoScroll) {
        const float t0 = _autoScrollAddUpTime;
        _autoScrollAddUpTime += dt;
        // Speed at the end of this frame; at zero or below the glide ends without a last step, so
        // it does not run backwards.
        const float speed = _autoScrollOriginalSpeed + _autoScrollAcceleration * _autoScrollAddUpTime;
        if (speed <= 0.0f) {
            stopAutoScroll();
            checkNeedBounce();
        } else {
            // Uses the speed halfway through the frame, which is exact for a steady slowdown: from
            // 1000 with t0 = 0 and dt = 0.1 that is 950 * 0.1 = 95.
            const float distance =
                (_autoScrollOriginalSpeed + _autoScrollAcceleration * (2.0f * t0 + dt) * 0.5f) * dt;
            if (!scrollChildren(distance * _autoScrollDir.x, distance * _autoScrollDir.y)) {
                stopAutoScroll();
                checkNeedBounce();
            }
        }
    }
    // Comes after the glide, so a bounce started just above takes its first step in the same
    // frame.
    if (_bouncing) {
        if (_bounceOriginalSpeed <= 0.0f)
            stopBounce();
        const float step = dt * _bounceOriginalSpeed;
        if (!bounceScrollChildren(_bounceDir.x * step, _bounceDir.y * step))
            stopBounce();
    }
    // Time is counted here and not from a clock, so a press that ends before the next update has a
    // time of zero and starts no glide.
    if (_bePressed)
        _slidTime += dt;
}

// Touches -------------------------------------------------------------------------

void ScrollView::handlePressLogic(const Vec2& touchPoint)
{
    _touchBeganPoint = convertToNodeSpace(touchPoint);
    // Both points start equal so that the first move measures from the press.
    _touchMovingPoint = _touchBeganPoint;
    if (_autoScroll)
        stopAutoScroll();
    if (_bouncing)
        stopBounce();
    _slidTime = 0.0f;
    _bePressed = true;
}

void ScrollView::handleMoveLogic(const Vec2& touchPoint)
{
    _touchMovedPoint = convertToNodeSpace(touchPoint);
    const Vec2 delta = _touchMovedPoint - _touchMovingPoint;
    _touchMovingPoint = _touchMovedPoint;
    switch (_direction) {
    case Direction::VERTICAL: scrollChildren(0.0f, delta.y); break;
    case Direction::HORIZONTAL: scrollChildren(delta.x, 0.0f); break;
    case Direction::BOTH: scrollChildren(delta.x, delta.y); break;
    default: break;
    }
}

void ScrollView::handleReleaseLogic(const Vec2& touchPoint)
{
    _touchEndedPoint = convertToNodeSpace(touchPoint);
    endRecordSlidAction();
    _bePressed = false;
}

void ScrollView::endRecordSlidAction()
{
    // The bounce check comes first, so content out of place returns even with inertia off.
    if (checkNeedBounce() || !_inertiaScrollEnabled)
        return;
    if (_slidTime <= kMinSlidTime)
        return;
    float totalDis = 0.0f;
    Vec2 dir;
    switch (_direction) {
    case Direction::VERTICAL:
        totalDis = _touchEndedPoint.y - _touchBeganPoint.y;
        dir = totalDis < 0.0f ? kScrollDown : kScrollUp;
        break;
    case Direction::HORIZONTAL:
        totalDis = _touchEndedPoint.x - _touchBeganPoint.x;
        dir = totalDis < 0.0f ? kScrollLeft : kScrollRight;
        break;
    case Direction::BOTH: {
        const Vec2 sub = _touchEndedPoint - _touchBeganPoint;
        totalDis = sub.length();
        dir = sub.getNormalized();
        break;
    }
    default: break;
    }
    // Average speed over the whole press: 120 units in 0.2 s give 600 per second, which glides for
    // 0.6 s and about 180 units. A press without movement gives 0, and the next update ends that
    // glide at once.
    const float speed = std::min(std::fabs(totalDis) / _slidTime, kAutoScrollMaxSpeed);
    startAutoScroll(dir, speed);
    _slidTime = 0.0f;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    // The base class runs first because _hitted and the touch position are read after it. Without
    // a hit the scroll state is left alone.
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (_hitted)
        handlePressLogic(_touchBeganPosition);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(_touchMovePosition);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(_touchEndPosition);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void ScrollView::checkChildInfo(int handleState, Widget* sender, const Vec2& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

void ScrollView::interceptTouchEvent(int handleState, Widget* sender, const Vec2& touchPoint)
{
    switch (static_cast<TouchEventType>(handleState)) {
    case TouchEventType::BEGAN: handlePressLogic(touchPoint); break;
    case TouchEventType::MOVED:
        // Until the finger is farther from the press than the offset, the child keeps its
        // highlight and the content stands still. _touchMovingPoint is not updated meanwhile, so
        // the first move handled also covers the distance held back.
        if ((sender->getTouchBeganPosition() - touchPoint).length() > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            handleMoveLogic(touchPoint);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED: handleReleaseLogic(touchPoint); break;
    }
}

void ScrollView::scrollEvent(EventType type)
{
    // A handler may drop the last reference to the view; the extra one lasts until both handlers
    // have run.
    retain();
    if (_scrollViewEventListener && _scrollViewEventSelector)
        (_scrollViewEventListener->*_scrollViewEventSelector)(this, static_cast<int>(type));
    if (_eventCallback)
        _eventCallback(this, type);
    release();
}

// Cloning -------------------------------------------------------------------------

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

void ScrollView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (!model)
        return;
    Layout::copySpecialProperties(widget);
    // Raised to this view's own size if that is larger. On a fresh clone the handlers are not set
    // yet, so scroll events from the resize reach nobody.
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->_direction);
    _bounceEnabled = model->_bounceEnabled;
    _inertiaScrollEnabled = model->_inertiaScrollEnabled;
    _scrollViewEventListener = model->_scrollViewEventListener;
    _scrollViewEventSelector = model->_scrollViewEventSelector;
    _eventCallback = model->_eventCallback;
}

} // namespace kiln::ui
