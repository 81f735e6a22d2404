#include "kiln/studio/action/ActionMoveFrame.h"

#include "kiln/2d/ActionPropertyInterval.h"

namespace kilnstudio {

kiln::ActionInterval* ActionMoveFrame::getAction(float duration)
{
    return applyEasing(kiln::MoveTo::create(duration, _position));
}

} // namespace kilnstudio
