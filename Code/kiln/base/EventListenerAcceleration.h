#pragma once
// Hears accelerometer samples.
#include <functional>

#include "kiln/base/EventAcceleration.h"
#include "kiln/base/EventListener.h"

namespace kiln {

class EventListenerAcceleration : public EventListener {
public:
    static const std::string LISTENER_ID;

    // The listener is available whatever the callback; an empty one is
    // simply never called.
    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);

    ~EventListenerAcceleration() override;

    // Always true.
    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

protected:
    EventListenerAcceleration();
    bool init(const std::function<void(Acceleration*, Event*)>& callback);

    std::function<void(Acceleration*, Event*)> _onAccelerationEvent;
};

} // namespace kiln
