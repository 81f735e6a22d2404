/*
 * Instant effects that act through update. Stepping passes straight to update with 1, and a
 * Sequence calls update directly. CallFunc goes one hop further, through the virtual execute,
 * which CallFuncN overrides to hand over the target. Clones and reverses are new autoreleased
 * actions.
 */
#include "kiln/2d/ActionInstant.h"

#include "kiln/2d/Node.h"

namespace kiln {

// ActionInstant

bool ActionInstant::isDone() const
{
    // True even before the first step. Sequence relies on this to leave an instant part alone once
    // it has acted, though later frames still reach it.
    return true;
}

void ActionInstant::step(float)
{
    update(1.0f);
}

// ToggleVisibility

ToggleVisibility* ToggleVisibility::create()
{
    return autoreleased(new ToggleVisibility());
}

ToggleVisibility* ToggleVisibility::clone() const
{
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const
{
    // Two toggles cancel out, so a toggle is its own reverse.
    return create();
}

void ToggleVisibility::update(float)
{
    if (_target)
        _target->setVisible(!_target->isVisible());
}

// RemoveSelf

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    return autoreleased(new RemoveSelf(cleanup));
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(_cleanup);
}

RemoveSelf* RemoveSelf::reverse() const
{
    // The reverse removes again; it does not put the node back.
    return create(_cleanup);
}

void RemoveSelf::update(float)
{
    if (_target)
        _target->removeFromParentAndCleanup(_cleanup);
}

// CallFunc

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new CallFunc();
    action->_function = function;
    return autoreleased(action);
}

CallFunc* CallFunc::clone() const
{
    return create(_function);
}

CallFunc* CallFunc::reverse() const
{
    return clone();
}

void CallFunc::update(float)
{
    execute();
}

void CallFunc::execute()
{
    if (_function)
        _function();
}

// CallFuncN

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new CallFuncN();
    action->_functionN = function;
    return autoreleased(action);
}

CallFuncN* CallFuncN::clone() const
{
    return create(_functionN);
}

void CallFuncN::execute()
{
    if (_functionN)
        _functionN(_target);
}

} // namespace kiln
