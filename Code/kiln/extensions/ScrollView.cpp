/*
 * Shows a movable, scalable container through a fixed window and drives it from touches: one
 * finger drags, two pinch. Drags and zooms change the container's position through
 * setContentOffset, which also informs the delegate. When a drag ends, its last step becomes the
 * speed of a glide that slows down tick by tick, and relocateContainer then springs the content
 * back inside its limits. Children and content size are passed on to the container, while the view
 * size belongs to the window. Drawing puts the children between two render commands that set the
 * scissor box and restore it.
 */
#include "kiln/extensions/ScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/extensions/HeldTouchListener.h"
#include "kiln/platform/Device.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/Renderer.h"

namespace kiln::extension {

namespace {

// The default container. Rows come and go all the time while a list
// scrolls; they arrive nearly in order, so an insertion sort (stable, like
// the node's own, and in place) keeps the children ordered without taking
// a buffer from the heap on every new row.
class Container : public Layer {
public:
    static Container* create() { return initAndAutorelease(new Container()); }

    void sortAllChildren() override
    {
        if (!_reorderChildDirty)
            return;
        for (size_t i = 1; i < _children.size(); ++i) {
            Node* child = _children[i];
            size_t j = i;
            // The child is held in a local because its slot is overwritten by the shifting. For z
            // orders 1, 2, 4, 3 only the last child moves, by one place.
            for (; j > 0 && nodeComparisonLess(child, _children[j - 1]); --j)
                _children[j] = _children[j - 1];
            _children[j] = child;
        }
        _reorderChildDirty = false;
    }

private:
    Container() = default;
};

} // namespace

ScrollView::ScrollView()
{
    // The callbacks are set once, since the commands are members that are queued again on each
    // visit.
    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    _afterDrawCommand.func = [this] { onAfterDraw(); };
}

ScrollView::~ScrollView()
{
    // An animated move of the container would call back into this view when
    // it ends, and the container may outlive it.
    if (_container)
        _container->stopAllActions();
}

ScrollView* ScrollView::create(Size viewSize, Node* container)
{
    return initAndAutorelease(new ScrollView(),
                              [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

ScrollView* ScrollView::create()
{
    return initAndAutorelease(new ScrollView());
}

bool ScrollView::init()
{
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container)
{
    if (!Layer::init())
        return false;
    _container = container;
    // The default container gets a zero anchor, so that its position is its lower-left corner, as
    // the offset limits assume. A container given by the caller keeps its own anchor.
    if (!_container) {
        _container = Container::create();
        _container->ignoreAnchorPointForPosition(false);
        _container->setAnchorPoint(Vec2::ZERO);
    }
    setViewSize(viewSize);
    setTouchEnabled(true);
    _touches.reserve(5);
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(0, 0);
    _touchLength = 0.0f;
    // Has to come after _container is set: addChild recognises the container by that pointer and
    // attaches it to the view itself.
    addChild(_container);
    _minScale = _maxScale = 1.0f;
    return true;
}

void ScrollView::setViewSize(Size size)
{
    _viewSize = size;
    // Calls the base directly, because this class's setContentSize sizes the container instead of
    // the window.
    Node::setContentSize(size);
}

void ScrollView::setTouchEnabled(bool enabled)
{
    // Removing the old listener first keeps a repeated call with true from registering two.
    _eventDispatcher->removeEventListener(_touchListener);
    _touchListener = nullptr;
    _touchEnabled = enabled;
    if (enabled) {
        // Each handler holds the view: a delegate may close the popup that
        // owns it from inside the call.
        auto* listener = createHeldTouchListener(this);
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _touchListener = listener;
    } else {
        // With the listener gone, the ends of touches still held would not arrive to clear them.
        forgetTouches();
    }
}

void ScrollView::forgetTouches()
{
    _dragging = false;
    _touchMoved = false;
    _touches.clear();
}

void ScrollView::onExit()
{
    // The ends of the touches held would never come back to this view.
    forgetTouches();
    Layer::onExit();
}

// ---- Offset and zoom ----

Vec2 ScrollView::getContentOffset() const
{
    return _container->getPosition();
}

Vec2 ScrollView::minContainerOffset() const
{
    // The offset at which the content's upper right corner meets the window's. A 500 wide content
    // in a 200 wide view gives -300; a 100 wide one gives +100, which lies above the maximum of 0,
    // so code that clamps must choose which limit wins.
    const Size& size = _container->getContentSize();
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const
{
    // At zero the container's lower-left corner lies on the window's.
    return Vec2::ZERO;
}

void ScrollView::updateInset()
{
    if (!_container)
        return;
    // The slack is a share of the view's size, by which a bouncing glide may pass the real limits
    // before it is stopped.
    const Vec2 slack(_viewSize.width * kInsetRatio, _viewSize.height * kInsetRatio);
    _maxInset = maxContainerOffset() + slack;
    _minInset = minContainerOffset() - slack;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated)
{
    // This path returns before the clamp below, so the target should already lie within the
    // limits; relocateContainer passes one that it has clamped.
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // A bouncing view may be dragged past its edges, and relocateContainer brings it back later.
    if (!_bounceable) {
        const Vec2 minOffset = minContainerOffset();
        const Vec2 maxOffset = maxContainerOffset();
        // The minimum wins when the content is smaller than the view.
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    _container->setPosition(offset);
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration)
{
    auto* move = MoveTo::create(duration, offset);
    auto* done = CallFuncN::create([this](Node* node) { stoppedAnimatedScroll(node); });
    _container->runAction(Sequence::create(move, done, nullptr));
    // The move action sets the container's position without going through setContentOffset, so the
    // delegate gets its reports from this per-frame callback.
    schedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float)
{
    // During a drag setContentOffset does the reporting, so these reports end.
    if (_dragging) {
        unschedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
        return;
    }
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::stoppedAnimatedScroll(Node*)
{
    // Runs after the move in the sequence; the last report therefore carries the final offset.
    unschedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

float ScrollView::getZoomScale() const
{
    return _container->getScale();
}

void ScrollView::setZoomScale(float scale)
{
    // Held to the limits first: a view with no zoom range (the default,
    // every list of the game) keeps its scale under a pinch.
    scale = std::max(_minScale, std::min(_maxScale, scale));
    if (_container->getScale() == scale)
        return;
    Vec2 centre;
    // Outside a pinch the zoom is centred on the middle of the window. A zero _touchLength marks
    // that case.
    if (_touchLength == 0.0f)
        centre = convertToWorldSpace(Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f));
    else
        centre = _touchPoint;
    // The content point under the centre is remembered, the scale changed, and the container
    // shifted back by the distance that point moved. With the view at the world origin, centre 100
    // and container at -50, going from scale 1 to 2 moves content point 150 from 100 to 250; the
    // shift of -150 gives position -200, and the point is at 100 again.
    const Vec2 oldCentre = _container->convertToNodeSpace(centre);
    _container->setScale(scale);
    const Vec2 newCentre = _container->convertToWorldSpace(oldCentre);
    // The delegate hears of the zoom before the position is corrected; the scroll report that
    // follows comes with the corrected offset.
    if (_delegate)
        _delegate->scrollViewDidZoom(this);
    setContentOffset(_container->getPosition() + (centre - newCentre), false);
}

void ScrollView::updateTweenAction(float value, const std::string&)
{
    setZoomScale(value);
}

// ---- Glide and spring back ----

void ScrollView::deaccelerateScrolling(float)
{
    // A new finger on the view catches the content and ends the glide.
    if (_dragging) {
        unschedule(scheduleSelector(&ScrollView::deaccelerateScrolling));
        return;
    }
    _container->setPosition(_container->getPosition() + _scrollDistance);
    // With bouncing the glide may run on into the slack; without it, it ends at the content's real
    // edge.
    const Vec2 maxLimit = _bounceable ? _maxInset : maxContainerOffset();
    const Vec2 minLimit = _bounceable ? _minInset : minContainerOffset();
    const float newX = _container->getPosition().x;
    const float newY = _container->getPosition().y;
    _scrollDistance = _scrollDistance * kDeaccelerateRate;
    // The position is already set; the call is needed for the clamp of a view that does not bounce
    // and for the delegate's report. newX and newY were read before that clamp, so an overshoot
    // still ends the glide below.
    setContentOffset(Vec2(newX, newY), false);

    // Ends when both axes have become slow, or as soon as either one reaches a limit.
    if ((std::fabs(_scrollDistance.x) <= kDeaccelerateMinDistance &&
         std::fabs(_scrollDistance.y) <= kDeaccelerateMinDistance) ||
        newY >= maxLimit.y || newY <= minLimit.y || newX >= maxLimit.x || newX <= minLimit.x) {
        unschedule(scheduleSelector(&ScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated)
{
    const Vec2 minOffset = minContainerOffset();
    const Vec2 maxOffset = maxContainerOffset();
    const Vec2 old = _container->getPosition();
    float newX = old.x;
    float newY = old.y;
    // An axis outside the scroll direction keeps its offset. The maximum is applied last, so
    // content narrower than the view rests at its left edge: 100 in 200 gives 0.
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL)
        newX = std::min(std::max(old.x, minOffset.x), maxOffset.x);
    // Here the minimum is applied last, so content lower than the view rests at its top: 100 in
    // 200 gives 100.
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL)
        newY = std::max(std::min(old.y, maxOffset.y), minOffset.y);
    // Content already in place causes no report and starts no animation.
    if (newX != old.x || newY != old.y)
        setContentOffset(Vec2(newX, newY), animated);
}

// ---- Children and size ----

void ScrollView::setContentSize(const Size& size)
{
    if (!_container)
        return;
    _container->setContentSize(size);
    // The glide limits depend on the container's size and would be stale without this.
    updateInset();
}

const Size& ScrollView::getContentSize() const
{
    return _container ? _container->getContentSize() : _contentSize;
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    // Ordinary children go into the container so that they scroll with it; the container itself,
    // or any child while there is none, is attached to the view.
    if (child && child != _container && _container)
        _container->addChild(child, localZOrder, tag);
    else
        Layer::addChild(child, localZOrder, tag);
}

// ---- Drawing ----

Rect ScrollView::getViewRect() const
{
    // Gathers position and scales up to the root but no rotation, because a scissor box is
    // parallel to the screen's axes.
    Vec2 screenPos = convertToWorldSpace(Vec2::ZERO);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (const Node* p = _parent; p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored view extends to the left of its origin. At world x 300 with width 200 and scale
    // -1 the box starts at 100 and is 200 wide.
    if (scaleX < 0) {
        screenPos.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        screenPos.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(screenPos.x, screenPos.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    // This queues a command and does not touch GL yet. The clip surrounds the children because
    // their commands are added between this one and the one from afterDraw.
    beforeDraw();
    visitChildrenAndDraw(renderer, dirty);
    afterDraw();
    endVisit();
}

void ScrollView::beforeDraw()
{
    _beforeDrawCommand.init(_globalZOrder);
    Director::getInstance()->getRenderer()->addCommand(&_beforeDrawCommand);
}

void ScrollView::afterDraw()
{
    _afterDrawCommand.init(_globalZOrder);
    Director::getInstance()->getRenderer()->addCommand(&_afterDrawCommand);
}

void ScrollView::onBeforeDraw()
{
    if (!_clippingToBounds)
        return;
    // Cleared on each draw, since onAfterDraw uses it to decide between restoring an enclosing box
    // and switching the test off.
    _scissorRestored = false;
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (!glView)
        return;
    const Rect frame = getViewRect();
    if (glView->isScissorEnabled()) {
        _scissorRestored = true;
        _parentScissorRect = glView->getScissorRect();
        // Inside an enclosing clip only the overlap shows; with no overlap
        // the enclosing box stays.
        if (frame.intersectsRect(_parentScissorRect)) {
            // The overlap runs from the larger minimum to the smaller maximum: 50 to 200 inside 0
            // to 100 leaves 50 to 100, a width of 50.
            const float x = std::max(frame.getMinX(), _parentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), _parentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
            glView->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::onAfterDraw()
{
    if (!_clippingToBounds)
        return;
    GLView* glView = Director::getInstance()->getOpenGLView();
    // An enclosing clip has more to draw after this view, so its box is put back instead of the
    // test being switched off.
    if (_scissorRestored) {
        if (glView)
            glView->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                       _parentScissorRect.size.width, _parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// ---- Touches ----

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible())
        return false;
    const Rect frame = getViewRect();
    // Once a drag has passed its threshold no further finger is taken, so a scroll does not turn
    // into a pinch midway. Up to three touches can be held, but with three neither branch of
    // onTouchMoved applies.
    if (_touches.size() > 2 || _touchMoved || !frame.containsPoint(touch->getLocation()))
        return false;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        _touches.push_back(touch);

    // The first finger starts a drag with no speed left over from the last one. Setting _dragging
    // also makes a running glide end itself on its next tick.
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0.0f;
    } else if (_touches.size() == 2) {
        _touchPoint = (convertTouchToNodeSpace(_touches[0]) + convertTouchToNodeSpace(_touches[1])) * 0.5f;
        // Measured in the container's own coordinates, as onTouchMoved does, so that the two
        // lengths can be compared.
        _touchLength = _container->convertTouchToNodeSpace(_touches[0])
                           .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Stays off when one of the two fingers lifts, so the remaining finger does not suddenly
        // drag the content.
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        return;

    if (_touches.size() == 1 && _dragging) {
        const Vec2 newPoint = convertTouchToNodeSpace(touch);
        Vec2 moveDistance = newPoint - _touchPoint;
        const Vec2 minOffset = minContainerOffset();
        const Vec2 maxOffset = maxContainerOffset();
        const Vec2 position = _container->getPosition();
        const bool outsideY = position.y < minOffset.y || position.y > maxOffset.y;
        const bool outsideX = position.x < minOffset.x || position.x > maxOffset.x;

        // Taken before the damping, so that the threshold measures the finger's way and not the
        // content's.
        float dis = 0.0f;
        switch (_direction) {
        case Direction::VERTICAL:
            dis = moveDistance.y;
            if (outsideY)
                moveDistance.y *= kBoundsDamping;
            break;
        case Direction::HORIZONTAL:
            dis = moveDistance.x;
            if (outsideX)
                moveDistance.x *= kBoundsDamping;
            break;
        default:
            dis = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);
            if (outsideY)
                moveDistance.y *= kBoundsDamping;
            if (outsideX)
                moveDistance.x *= kBoundsDamping;
            break;
        }

        // Until the finger has moved far enough in real inches, the touch may still be a tap. Ten
        // points at a view scale of 2 on 160 dpi are 0.125 inches. The early return leaves
        // _touchPoint unchanged, so small steps add up towards the threshold.
        if (!_touchMoved) {
            GLView* glView = Director::getInstance()->getOpenGLView();
            const float scale = glView ? (glView->getScaleX() + glView->getScaleY()) / 2 : 1.0f;
            const float inches = std::fabs(dis * scale / static_cast<float>(Device::getDPI()));
            if (inches < kMoveInches)
                return;
            // The content does not jump by the threshold.
            moveDistance = Vec2::ZERO;
        }

        _touchPoint = newPoint;
        _touchMoved = true;

        if (_dragging) {
            switch (_direction) {
            case Direction::VERTICAL:
                moveDistance.x = 0;
                break;
            case Direction::HORIZONTAL:
                moveDistance.y = 0;
                break;
            default:
                break;
            }
            // Kept as the starting speed of the glide, in units per tick, should the finger lift
            // next.
            _scrollDistance = moveDistance;
            setContentOffset(_container->getPosition() + moveDistance, false);
        }
    } else if (_touches.size() == 2 && !_dragging) {
        // The starting length is not updated, because this measure shrinks as the container grows.
        // From scale 1, fingers going from 100 to 150 apart give 1.5; at 200 apart the length
        // reads 133.3, and 1.5 * 133.3 / 100 gives 2. The zoom limits still apply.
        const float length = _container->convertTouchToNodeSpace(_touches[0])
                                 .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Two fingers that began on the same point have no starting length to divide by.
        if (_touchLength != 0.0f)
            setZoomScale(_container->getScale() * length / _touchLength);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    auto found = std::find(_touches.begin(), _touches.end(), touch);
    if (found != _touches.end()) {
        // Has to be tested before the touch is erased, while the count is still 1. A tap that did
        // not pass the threshold starts no glide. _dragging is cleared below, before the first
        // tick, which would otherwise end the glide at once.
        if (_touches.size() == 1 && _touchMoved)
            schedule(scheduleSelector(&ScrollView::deaccelerateScrolling));
        _touches.erase(found);
    }
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    auto found = std::find(_touches.begin(), _touches.end(), touch);
    // Unlike an ended touch, a cancelled one starts no glide, so the content stays where the drag
    // left it.
    if (found != _touches.end())
        _touches.erase(found);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

} // namespace kiln::extension
