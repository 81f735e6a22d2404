#pragma once
// Hears the custom events of one name; the name is its listener id.
#include <functional>
#include <string>

#include "kiln/base/EventListener.h"

namespace kiln {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    // Null only if init fails, which it does not. A listener made with an
    // empty callback is not available, so adding it does nothing.
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    ~EventListenerCustom() override;

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    EventListenerCustom();
    bool init(const ListenerID& listenerID, const std::function<void(EventCustom*)>& callback);

    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace kiln
