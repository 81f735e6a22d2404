#pragma once
// The touches of one platform report and what happened to them.
//
// The GL view fills the list and dispatches the event; the touches are only
// borrowed (the view owns them).
#include <cstdint>
#include <vector>

#include "kiln/base/Event.h"

namespace kiln {

class Touch;

class EventTouch : public Event {
public:
    // The platform reports at most this many fingers at once.
    static constexpr int MAX_TOUCHES = 5;

    enum class EventCode : int32_t {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    EventTouch();
    ~EventTouch() override;

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }

    // The touches in report order; the sender appends to it directly.
    std::vector<Touch*>& getTouches() { return _touches; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace kiln
