#pragma once
// Hears key presses and releases. Create it, then assign the callbacks.
#include <functional>

#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListener.h"

namespace kiln {

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    ~EventListenerKeyboard() override;

    // Available when at least one of the two callbacks is set.
    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard();
    bool init();
};

} // namespace kiln
