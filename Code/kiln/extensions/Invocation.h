#pragma once
// One entry of a control's target-action table: a member function of a
// target, called with the sending control and the event.
#include "kiln/base/Ref.h"

namespace kiln::extension {

// The control events, single bits; a set of events is their bitwise or.
// Dispatched lowest bit first.
enum class ControlEventType : int {
    TOUCH_DOWN = 1,
    DRAG_INSIDE = 1 << 1,
    DRAG_OUTSIDE = 1 << 2,
    DRAG_ENTER = 1 << 3,
    DRAG_EXIT = 1 << 4,
    TOUCH_UP_INSIDE = 1 << 5,
    TOUCH_UP_OUTSIDE = 1 << 6,
    TOUCH_CANCEL = 1 << 7,
    VALUE_CHANGED = 1 << 8,
};

constexpr ControlEventType operator|(ControlEventType a, ControlEventType b)
{
    return static_cast<ControlEventType>(static_cast<int>(a) | static_cast<int>(b));
}

// A handler: a member function of the target taking the sender and the event.
using ControlHandler = void (Ref::*)(Ref* sender, ControlEventType event);

// Turns a member function of a Ref subclass into a ControlHandler.
template <typename T>
ControlHandler controlSelector(void (T::*handler)(Ref*, ControlEventType))
{
    return static_cast<ControlHandler>(handler);
}

class Invocation : public Ref {
public:
    // Autoreleased. The target is not retained.
    static Invocation* create(Ref* target, ControlHandler action, ControlEventType controlEvent);

    // Calls the handler on the target; nothing when either is null.
    void invoke(Ref* sender);

    virtual ControlHandler getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target; }
    virtual ControlEventType getControlEvent() const { return _controlEvent; }

private:
    Invocation(Ref* target, ControlHandler action, ControlEventType controlEvent);

    ControlHandler _action;
    Ref* _target;
    ControlEventType _controlEvent;
};

} // namespace kiln::extension
