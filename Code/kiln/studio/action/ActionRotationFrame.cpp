#include "kiln/studio/action/ActionRotationFrame.h"

#include "kiln/2d/ActionPropertyInterval.h"

namespace kilnstudio {

kiln::ActionInterval* ActionRotationFrame::getAction(float duration)
{
    return applyEasing(kiln::RotateTo::create(duration, _rotation));
}

kiln::ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* from)
{
    auto* previous = dynamic_cast<ActionRotationFrame*>(from);
    if (!previous)
        return getAction(duration);
    return applyEasing(kiln::RotateBy::create(duration, _rotation - previous->_rotation));
}

} // namespace kilnstudio
