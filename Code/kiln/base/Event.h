#pragma once
// The base of every event handed to the event dispatcher.
//
// Events are usually made on the stack of whoever dispatches them and live only
// for that call; the dispatcher never retains them.
#include <cstdint>

#include "kiln/base/Ref.h"

namespace kiln {

class Node;

class Event : public Ref {
public:
    // Each kind reaches the listeners of one listener id (see EventDispatcher).
    enum class Type : int32_t {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3, // no event class: nothing on this platform sends one
        FOCUS = 4,
        CUSTOM = 5,
    };

    explicit Event(Type type);
    ~Event() override;

    Type getType() const { return _type; }

    // Keeps the event from the listeners after the one now being called.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }

    // The node bound to the listener now being called; null for listeners
    // with a fixed priority. Set by the dispatcher before each call.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

private:
    // Starts each outermost dispatch with the stop cleared, so that an event
    // kept and sent again (the director's per-frame notices) reaches every
    // listener each time.
    friend class EventDispatcher;

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace kiln
