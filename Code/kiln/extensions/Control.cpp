#include "kiln/extensions/Control.h"

#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/extensions/HeldTouchListener.h"
#include "kiln/extensions/RefHold.h"

namespace kiln::extension {

namespace {

constexpr int kEventCount = 9;

} // namespace

Control::Control() = default;

Control::~Control() = default;

Control* Control::create()
{
    return initAndAutorelease(new Control());
}

bool Control::init()
{
    if (!Layer::init())
        return false;
    _state = State::NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    // Each handler holds the control: a popup may close from its own button.
    auto* listener = createHeldTouchListener(this);
    listener->setSwallowTouches(true);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Control::setEnabled(bool enabled)
{
    _enabled = enabled;
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    needsLayout();
}

bool Control::hasVisibleParents() const
{
    for (const Node* p = _parent; p; p = p->getParent()) {
        if (!p->isVisible())
            return false;
    }
    return true;
}

Vec2 Control::getTouchLocation(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    Vec2 location = touch->getLocation();
    if (_parent)
        location = _parent->convertToNodeSpace(location);
    return getBoundingBox().containsPoint(location);
}

void Control::setOpacityModifyRGB(bool value)
{
    _isOpacityModifyRGB = value;
    for (Node* child : _children)
        child->setOpacityModifyRGB(value);
}

const Vector<Invocation*>& Control::dispatchListForControlEvent(EventType controlEvent)
{
    return _dispatchTable[static_cast<int>(controlEvent)];
}

void Control::sendActionsForControlEvents(EventType controlEvents)
{
    RefHold hold(this);
    for (int i = 0; i < kEventCount; ++i) {
        const int bit = 1 << i;
        if ((static_cast<int>(controlEvents) & bit) == 0)
            continue;
        // A copy holds the entries through the calls; an entry removed by an
        // earlier handler is skipped, one added waits for the next dispatch.
        const Vector<Invocation*> entries = _dispatchTable[bit];
        for (Invocation* invocation : entries) {
            if (_dispatchTable[bit].contains(invocation))
                invocation->invoke(this);
        }
    }
}

void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, EventType controlEvents)
{
    for (int i = 0; i < kEventCount; ++i) {
        const int bit = 1 << i;
        if (static_cast<int>(controlEvents) & bit)
            addTargetWithActionForControlEvent(target, action, static_cast<EventType>(bit));
    }
}

void Control::addTargetWithActionForControlEvent(Ref* target, Handler action, EventType controlEvent)
{
    _dispatchTable[static_cast<int>(controlEvent)].pushBack(Invocation::create(target, action, controlEvent));
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType controlEvents)
{
    for (int i = 0; i < kEventCount; ++i) {
        const int bit = 1 << i;
        if (static_cast<int>(controlEvents) & bit)
            removeTargetWithActionForControlEvent(target, action, static_cast<EventType>(bit));
    }
}

void Control::removeTargetWithActionForControlEvent(Ref* target, Handler action, EventType controlEvent)
{
    Vector<Invocation*>& list = _dispatchTable[static_cast<int>(controlEvent)];
    if (!target && !action) {
        list.clear();
        return;
    }
    Vector<Invocation*> matching;
    for (Invocation* invocation : list) {
        if ((!target || target == invocation->getTarget()) && (!action || action == invocation->getAction()))
            matching.pushBack(invocation);
    }
    for (Invocation* invocation : matching)
        list.eraseObject(invocation);
}

bool Control::onTouchBegan(Touch*, Event*)
{
    return false;
}

void Control::onTouchMoved(Touch*, Event*) {}

void Control::onTouchEnded(Touch*, Event*) {}

void Control::onTouchCancelled(Touch*, Event*) {}

} // namespace kiln::extension
