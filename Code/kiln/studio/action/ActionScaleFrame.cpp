/*
 * Builds an eased tween that takes a widget to the keyframe's two scales.
 */
#include "kiln/studio/action/ActionScaleFrame.h"

#include "kiln/2d/ActionPropertyInterval.h"

namespace kilnstudio {

kiln::ActionInterval* ActionScaleFrame::getAction(float duration)
{
    return applyEasing(kiln::ScaleTo::create(duration, _scaleX, _scaleY));
}

} // namespace kilnstudio
