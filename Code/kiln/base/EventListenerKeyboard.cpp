/*
 * Turns a generic event into a call of the press or release callback. Both are public members
 * assigned after create, so the lambda stored by init looks them up each time an event arrives.
 */
#include "kiln/base/EventListenerKeyboard.h"

namespace kiln {

const std::string EventListenerKeyboard::LISTENER_ID = "__kl_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new EventListenerKeyboard();
    return autoreleasedIfInitialised(listener, listener->init());
}

EventListenerKeyboard::EventListenerKeyboard() = default;

EventListenerKeyboard::~EventListenerKeyboard() = default;

bool EventListenerKeyboard::init()
{
    auto onEvent = [this](Event* event) {
        // A custom event named like this listener's id must not be read as a key.
        if (event->getType() != Event::Type::KEYBOARD)
            return;
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        // Bound by reference to avoid copying the function; either may be empty, since one
        // callback is enough to be available.
        const auto& callback = keyEvent->isPressed() ? onKeyPressed : onKeyReleased;
        if (callback)
            callback(keyEvent->getKeyCode(), event);
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, onEvent);
}

bool EventListenerKeyboard::checkAvailable()
{
    return onKeyPressed || onKeyReleased;
}

// Goes through create so that the copy's lambda captures the copy; sharing the stored lambda would
// call this listener's callbacks instead.
EventListenerKeyboard* EventListenerKeyboard::clone()
{
    EventListenerKeyboard* copy = create();
    if (copy) {
        copy->onKeyPressed = onKeyPressed;
        copy->onKeyReleased = onKeyReleased;
    }
    return copy;
}

} // namespace kiln
