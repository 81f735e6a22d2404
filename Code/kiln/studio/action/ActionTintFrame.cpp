/*
 * Builds an eased tween that takes a widget's tint to the keyframe's colour, channel by channel.
 */
#include "kiln/studio/action/ActionTintFrame.h"

#include "kiln/2d/ActionPropertyInterval.h"

namespace kilnstudio {

kiln::ActionInterval* ActionTintFrame::getAction(float duration)
{
    return applyEasing(kiln::TintTo::create(duration, _color.r, _color.g, _color.b));
}

} // namespace kilnstudio
