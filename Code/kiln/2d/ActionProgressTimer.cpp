/*
 * Moves a progress timer's percentage in a straight line to a given value, beginning from what the
 * timer shows when the action starts, not when it is created.
 */
#include "kiln/2d/ActionProgressTimer.h"

#include "kiln/2d/ProgressTimer.h"
#include "kiln/base/Log.h"

namespace kiln {

ProgressTo* ProgressTo::create(float duration, float percentage)
{
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->_to = percentage;
    return autoreleased(action);
}

ProgressTo* ProgressTo::clone() const
{
    return create(_duration, _to);
}

ProgressTo* ProgressTo::reverse() const
{
    // Null also makes a Sequence, Spawn or RepeatForever holding this action irreversible.
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        _from = timer->getPercentage();
    else
        log("ProgressTo: the target is not a progress timer; nothing will change");
}

void ProgressTo::update(float t)
{
    // From 20 to 80, t = 0.5 sets 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_from + (_to - _from) * t);
}

} // namespace kiln
