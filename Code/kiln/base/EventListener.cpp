/*
 * Stores what a listener kind's init hands over and resets the dispatcher's flags, leaving fixed
 * priority and node binding untouched.
 */
#include "kiln/base/EventListener.h"

namespace kiln {

EventListener::EventListener() = default;

EventListener::~EventListener() = default;

bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

} // namespace kiln
