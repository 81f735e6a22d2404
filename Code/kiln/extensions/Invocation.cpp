/*
 * Stores a target, a member function and an event, and calls that function on demand with the
 * sender and the stored event.
 */
#include "kiln/extensions/Invocation.h"

namespace kiln::extension {

Invocation::Invocation(Ref* target, ControlHandler action, ControlEventType controlEvent)
    : _action(action)
    , _target(target)
    , _controlEvent(controlEvent)
{
}

Invocation* Invocation::create(Ref* target, ControlHandler action, ControlEventType controlEvent)
{
    auto* invocation = new Invocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

void Invocation::invoke(Ref* sender)
{
    // The null check cannot detect a destroyed target, so whoever owns the entry must drop it
    // first.
    if (_target && _action)
        (_target->*_action)(sender, _controlEvent);
}

} // namespace kiln::extension
