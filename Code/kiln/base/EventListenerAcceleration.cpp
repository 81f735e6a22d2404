/*
 * Adapts a typed acceleration callback to the base's generic event callback. A lambda built in
 * init checks the event type, casts the event and passes on its sample; create and clone both go
 * through that init.
 */
#include "kiln/base/EventListenerAcceleration.h"

namespace kiln {

const std::string EventListenerAcceleration::LISTENER_ID = "__kl_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback)
{
    auto* listener = new EventListenerAcceleration();
    return autoreleasedIfInitialised(listener, listener->init(callback));
}

EventListenerAcceleration::EventListenerAcceleration() = default;

EventListenerAcceleration::~EventListenerAcceleration() = default;

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback)
{
    // The lambda captures the listener, not the callback, so it reads the member at call time.
    // That lets the member be assigned after the base init, and it ties the lambda to this one
    // object.
    auto onEvent = [this](Event* event) {
        // A custom event named like this listener's id carries no sample; an
        // empty callback would throw.
        if (event->getType() != Event::Type::ACCELERATION || !_onAccelerationEvent)
            return;
        _onAccelerationEvent(static_cast<EventAcceleration*>(event)->getAcceleration(), event);
    };
    if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, onEvent))
        return false;
    _onAccelerationEvent = callback;
    return true;
}

bool EventListenerAcceleration::checkAvailable()
{
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    return create(_onAccelerationEvent);
}

} // namespace kiln
