/*
 * Sets up the two touch listener kinds, each under its own id so that they are filed apart. Both
 * hand the base an empty event callback and differ in what makes them available and in what a
 * clone carries over.
 */
#include "kiln/base/EventListenerTouch.h"

namespace kiln {

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__kl_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__kl_touch_all_at_once";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    return autoreleasedIfInitialised(listener, listener->init());
}

EventListenerTouchOneByOne::EventListenerTouchOneByOne() = default;

EventListenerTouchOneByOne::~EventListenerTouchOneByOne() = default;

bool EventListenerTouchOneByOne::init()
{
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // Only a true answer from this callback claims a touch, so without it the other three would
    // have nothing to follow.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    EventListenerTouchOneByOne* copy = create();
    if (copy) {
        copy->onTouchBegan = onTouchBegan;
        copy->onTouchMoved = onTouchMoved;
        copy->onTouchEnded = onTouchEnded;
        copy->onTouchCancelled = onTouchCancelled;
        // Copies the pointers, not the touches: if this listener holds two claims, the copy starts
        // with the same two, and later changes to either list leave the other alone.
        copy->_claimedTouches = _claimedTouches;
        copy->_needSwallow = _needSwallow;
    }
    return copy;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new EventListenerTouchAllAtOnce();
    return autoreleasedIfInitialised(listener, listener->init());
}

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce() = default;

EventListenerTouchAllAtOnce::~EventListenerTouchAllAtOnce() = default;

bool EventListenerTouchAllAtOnce::init()
{
    return EventListener::init(Type::TOUCH_ALL_IN_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // Any one callback will do, because this kind claims nothing and a later phase does not depend
    // on the began callback.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    EventListenerTouchAllAtOnce* copy = create();
    if (copy) {
        copy->onTouchesBegan = onTouchesBegan;
        copy->onTouchesMoved = onTouchesMoved;
        copy->onTouchesEnded = onTouchesEnded;
        copy->onTouchesCancelled = onTouchesCancelled;
    }
    return copy;
}

} // namespace kiln
