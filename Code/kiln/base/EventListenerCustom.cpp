#include "kiln/base/EventListenerCustom.h"

#include "kiln/base/EventCustom.h"

namespace kiln {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* listener = new EventListenerCustom();
    return autoreleasedIfInitialised(listener, listener->init(eventName, callback));
}

EventListenerCustom::EventListenerCustom() = default;

EventListenerCustom::~EventListenerCustom() = default;

bool EventListenerCustom::init(const ListenerID& listenerID, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    // Any event filed under this name arrives here; only a custom event can
    // be read as one (a listener named like a built-in id hears other kinds).
    auto onEvent = [this](Event* event) {
        if (_onCustomEvent && event->getType() == Event::Type::CUSTOM)
            _onCustomEvent(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerID, onEvent);
}

bool EventListenerCustom::checkAvailable()
{
    return _onEvent && _onCustomEvent;
}

EventListenerCustom* EventListenerCustom::clone()
{
    return create(getListenerID(), _onCustomEvent);
}

} // namespace kiln
